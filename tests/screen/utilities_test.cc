/*
 * Covers the small screen services: editor error messages, saved editor key tables, blanking of
 * the bottom row, keyboard flushing and the start-up values. Many of these work on program-wide
 * variables, so the tests first put those into a known or deliberately wrong state and then look
 * at what the call made of them.
 */
#include "screen/bottom_line.h"
#include "screen/editor_error.h"
#include "screen/editor_keys.h"
#include "screen/program_values.h"
#include "screen/startup.h"
#include "screen_fixture.h"
#include "tui/key_reader.h"
#include "tui/key_table.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

using testing::ScreenTest;

TEST_F(ScreenTest, EditorErrorTextsAndTheSilentLineLimitInTheViewer) {
  struct Case {
    int number;
    bool inViewer;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {1, false, {"Edit buffer is full"}},
      {2, false, {"Line too long, carriage return inserted"}},
      {3, true, {"Limit on number of lines has been reached"}},
      {4, false, {"Limit on number of lines has been exceeded"}},
      {4, true, {}},
      {0, false, {"Unknown error"}},
      {5, true, {"Unknown error"}},
  };
  for (const auto& c : cases) {
    // StatusTexts reads every picture kept so far, so the boxes of the previous case must go
    // first.
    clock_.shown.clear();
    InViewerFlag = c.inViewer;
    EditorErrorHandler(c.number);
    EXPECT_EQ(StatusTexts(), c.shown) << c.number << (c.inViewer ? " in the viewer" : "");
  }
}

TEST_F(ScreenTest, EditorKeyTablesNestAndStartFromTheStartUpTable) {
  // The tables are kept as copies, since CurrentMemoKeys gives access to the live table that the
  // calls below change.
  const tui::KeyTable startup = tui::CurrentMemoKeys();
  // The reader adds a key, then a composition inside it adds another.
  SaveEditorKeys();
  ASSERT_TRUE(tui::CurrentMemoKeys().Add(200, 1, tui::AltKey('R')));
  const tui::KeyTable reader = tui::CurrentMemoKeys();
  SaveEditorKeys();
  // Saving does two things: it stacks the current table and puts the start-up table in its place,
  // so the reader's extra key is not active in the composition.
  EXPECT_EQ(tui::CurrentMemoKeys(), startup);
  ASSERT_TRUE(tui::CurrentMemoKeys().Add(201, 1, tui::AltKey('Q')));
  EXPECT_EQ(SavedEditorKeyCount(), 2u);
  RestoreEditorKeys();
  EXPECT_EQ(tui::CurrentMemoKeys(), reader);
  RestoreEditorKeys();
  EXPECT_EQ(tui::CurrentMemoKeys(), startup);
  RestoreEditorKeys();  // nothing saved: no change
  EXPECT_EQ(tui::CurrentMemoKeys(), startup);
  EXPECT_EQ(SavedEditorKeyCount(), 0u);
}

TEST_F(ScreenTest, BlankClockAndBottomLine) {
  Start(50);
  PaintBackground();
  RememberedClockText() = "12:34:56";
  BlankClock();
  EXPECT_EQ(RememberedClockText(), "");
  // The clock takes the 8 columns 72 to 79 of the last row; column 71 must keep its pattern
  // letter.
  EXPECT_EQ(tui::Screen().TextAt(72, 50, 8), std::string(8, ' '));
  EXPECT_EQ(tui::Screen().Get(72, 50).attr, 2);
  EXPECT_EQ(tui::Screen().Get(79, 50).attr, 2);
  EXPECT_NE(tui::Screen().Get(71, 50).ch, ' ');
  BlankBottomLine();
  // The bottom line is the rest of that row, columns 1 to 71, and the row above stays untouched.
  EXPECT_EQ(tui::Screen().TextAt(1, 50, 71), std::string(71, ' '));
  EXPECT_EQ(tui::Screen().Get(1, 50).attr, 2);
  EXPECT_EQ(tui::Screen().Get(71, 50).attr, 2);
  EXPECT_NE(tui::Screen().Get(1, 49).ch, ' ');
}

TEST_F(ScreenTest, FlushKeyboardDropsEveryWaitingKey) {
  // Keys can wait in two places, pushed back in the tui layer or pending in the terminal, and both
  // must be emptied.
  tui::PushKey('a');
  terminal_->PushText("bc");
  FlushKeyboard();
  EXPECT_FALSE(tui::KeyPressed());
  EXPECT_EQ(terminal_->PendingKeys(), 0u);
}

TEST_F(ScreenTest, StartUpReadsNoZipAndSetsTheValues) {
  struct Case {
    std::vector<std::string> parameters;
    bool noZip;
  };
  // The switch must be the whole parameter once blanks and tabs around it are trimmed, in upper or
  // lower case.
  const Case cases[] = {
      {{}, false},           {{"/NOZIP"}, true},
      {{" /nozip\t"}, true}, {{"/MONO", "/NoZip"}, true},
      {{"/NOZIPX"}, false},  {{"x/NOZIP"}, false},
  };
  for (const auto& c : cases) {
    // Values other than the defaults show that starting really resets them.
    InViewerFlag = true;
    ReadingLevel = 4;
    EscapedFlag = true;
    StartScreenServices(c.parameters);
    EXPECT_EQ(NoZip, c.noZip) << ::testing::PrintToString(c.parameters);
    EXPECT_FALSE(InViewerFlag);
    EXPECT_FALSE(EscapedFlag);
    EXPECT_EQ(ReadingLevel, 1);
  }
  Start(43);
  EXPECT_EQ(ScreenRows, 43);
}

}  // namespace
}  // namespace zr::screen
