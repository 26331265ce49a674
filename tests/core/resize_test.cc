// Whole-program tests of a terminal resized under the running program: the screens whose
// height follows the screen (the menu's help line, the reader's text window, the editor,
// quick scan, pick lists) take the rows there are, growing and shrinking, with what is open
// staying open; below 80 x 25 the screen waits, and comes back as it was. Started at any
// size the program looks the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/day_number.h"
#include "base_outside.h"
#include "fields/text.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::AltKey;
using tui::KeyCode;

constexpr const char* kBbsHelp = "BBS Operations (ie, IMPORT, EXPORT, ADD)";

// Whether row `row` of `screen` starts with `text`.
bool RowStartsWith(const tui::CellScreen& screen, int row, std::string_view text) {
  return screen.RowText(row).rfind(text, 0) == 0;
}

// A base of `count` messages, each of `lines` text lines ("Line 1" ...).
void FillBase(const ProgramHarness& harness, int count, int lines) {
  BaseOutside outside(harness, ProgramSetup{}.now);
  for (int m = 1; m <= count; ++m) {
    base::MessageRecord message = Message("Subject " + std::to_string(m), base::Today());
    message.Number = std::to_string(1000000 + m);
    std::vector<uint8_t> text;
    for (int line = 1; line <= lines; ++line) {
      const std::string row = "Line " + std::to_string(line) + "\r\n";
      text.insert(text.end(), row.begin(), row.end());
    }
    text.push_back(26);
    message.SetText(std::move(text));
    EXPECT_NE(outside.Base().Add(message), 0);
  }
}

// The main menu: its help line stays on the bottom row at every size, and the bar on top.
TEST(ResizeTest, TheMenuHelpLineFollowsTheBottomRow) {
  ProgramHarness harness;
  ProgramSetup setup;
  setup.keys = {tui::kRight, tui::kLeft, tui::kRight, tui::kLeft, tui::kEsc};
  setup.resizes = {{1, 80, 40}, {2, 120, 50}, {3, 80, 30}, {4, 80, 25}};
  const ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.screensBeforeKey.size(), 5u);
  const int rows[] = {25, 40, 50, 30, 25};
  for (size_t i = 0; i < 5; ++i) {
    const tui::CellScreen& shown = run.screensBeforeKey[i];
    EXPECT_EQ(shown.Rows(), rows[i]) << i;
    EXPECT_EQ(shown.Columns(), 80) << i;
    EXPECT_NE(shown.RowText(2).find("BBS"), std::string::npos) << i;
    const bool onBbs = i % 2 == 0;
    if (onBbs) {
      EXPECT_TRUE(RowStartsWith(shown, rows[i], kBbsHelp)) << i;
    }
    // Nothing is left behind where the bottom row was.
    for (int row = 4; row < rows[i]; ++row)
      EXPECT_EQ(shown.RowText(row).find("Operations"), std::string::npos) << i << " row " << row;
  }
}

// Started at 80 x 40, the program draws as on any screen: the help line on row 40.
TEST(ResizeTest, StartedOnATallTerminalTheMenuUsesItsRows) {
  ProgramHarness harness;
  ProgramSetup setup;
  setup.rows = 40;
  setup.keys = {tui::kEsc};
  const ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.screensBeforeKey.size(), 1u);
  EXPECT_EQ(run.screensBeforeKey[0].Rows(), 40);
  EXPECT_TRUE(RowStartsWith(run.screensBeforeKey[0], 40, kBbsHelp));
}

// Below 80 x 25 the screen waits with its rows; back above, it takes the new rows and
// shows what it showed.
TEST(ResizeTest, BelowTheMinimumTheScreenWaitsAndComesBack) {
  ProgramHarness harness;
  ProgramSetup setup;
  setup.rows = 30;
  setup.keys = {'b', 'x', tui::kEsc, tui::kEsc};  // the 'x' under the notice is dropped
  setup.resizes = {{1, 70, 20}, {2, 100, 33}};
  const ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.screensBeforeKey.size(), 4u);
  EXPECT_EQ(run.screensBeforeKey[1].Rows(), 30);
  const tui::CellScreen& back = run.screensBeforeKey[2];
  EXPECT_EQ(back.Rows(), 33);
  EXPECT_NE(back.RowText(4).find("Export"), std::string::npos);  // the BBS submenu stays open
  EXPECT_TRUE(RowStartsWith(back, 33, "Export Mail for Uploading"));
}

// The reader's text takes every row above the status line: more lines on a taller screen,
// fewer on a shorter one, the status line always on the bottom row.
TEST(ResizeTest, TheReaderTextWindowTakesTheRows) {
  ProgramHarness harness;
  FillBase(harness, 1, 60);
  ProgramSetup setup;
  setup.keys = {'r', tui::kDown, tui::kDown, tui::kDown, AltKey('X'), tui::kEsc};
  setup.resizes = {{2, 80, 40}, {3, 80, 30}};
  const ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_GE(run.screensBeforeKey.size(), 5u);
  const struct {
    size_t key;
    int rows;
  } cases[] = {{1, 25}, {2, 40}, {3, 30}};
  for (const auto& c : cases) {
    const tui::CellScreen& shown = run.screensBeforeKey[c.key];
    ASSERT_EQ(shown.Rows(), c.rows);
    EXPECT_EQ(shown.TextAt(3, 10, 6), "Line 1") << c.rows;
    // The last text row holds the line that fits there.
    const int last = c.rows - 1;
    EXPECT_EQ(fields::TrimBlanks(shown.TextAt(3, last, 8)), "Line " + std::to_string(last - 9))
        << c.rows;
    EXPECT_TRUE(RowStartsWith(shown, c.rows, " Line: ")) << c.rows;
  }
}

// Quick scan lists as many headers as the screen has rows for, its frame above the status
// rows, and goes on working after the resize.
TEST(ResizeTest, QuickScanTakesTheRows) {
  ProgramHarness harness;
  FillBase(harness, 60, 1);
  ProgramSetup setup;
  setup.keys = {'r', AltKey('Q'), tui::kDown, tui::kDown, tui::kEsc, AltKey('X'), tui::kEsc};
  setup.resizes = {{3, 80, 45}, {4, 80, 28}};
  const ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_GE(run.screensBeforeKey.size(), 5u);
  for (auto [key, rows] : {std::pair<size_t, int>{2, 25}, {3, 45}, {4, 28}}) {
    const tui::CellScreen& shown = run.screensBeforeKey[key];
    ASSERT_EQ(shown.Rows(), rows);
    const int lines = rows - 7;
    EXPECT_NE(shown.RowText(3).find("Quick Scan"), std::string::npos) << rows;
    EXPECT_NE(shown.RowText(3 + lines).find("Subject " + std::to_string(lines)), std::string::npos)
        << rows;
    EXPECT_EQ(shown.RowText(4 + lines).find("Subject"), std::string::npos) << rows;  // the frame
    EXPECT_EQ(shown.Get(2, rows - 3).ch, 192) << rows;  // the frame's lower-left corner
  }
}

// A pick list (BBS, Delete's "Select BBS") keeps its bottom five rows above the screen's.
TEST(ResizeTest, PickListsKeepTheirDistanceToTheBottom) {
  ProgramHarness harness;
  std::vector<uint8_t> list;
  for (int i = 1; i <= 90; ++i) {
    const std::string id = "BBS" + std::to_string(i);
    std::vector<uint8_t> record(12, 0);
    record[1] = 99;
    record[3] = static_cast<uint8_t>(id.size());
    std::copy(id.begin(), id.end(), record.begin() + 4);
    list.insert(list.end(), record.begin(), record.end());
  }
  harness.WriteFile("BBS.LST", list);
  ProgramSetup setup;
  setup.keys = {'b', 'd', tui::kDown, tui::kDown, tui::kEsc, tui::kEsc, tui::kEsc};
  setup.resizes = {{3, 80, 42}, {4, 80, 26}};
  const ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_GE(run.screensBeforeKey.size(), 5u);
  for (auto [key, rows] : {std::pair<size_t, int>{2, 25}, {3, 42}, {4, 26}}) {
    const tui::CellScreen& shown = run.screensBeforeKey[key];
    ASSERT_EQ(shown.Rows(), rows);
    EXPECT_NE(shown.RowText(10).find("Select BBS"), std::string::npos) << rows;
    EXPECT_EQ(shown.Get(10, rows - 5).ch, 192) << rows;  // the lower-left corner
    // Three identifiers a row: the last item row shows the ones that fit.
    const int itemRows = rows - 16;
    EXPECT_NE(shown.RowText(10 + itemRows).find("BBS" + std::to_string(3 * itemRows)),
              std::string::npos)
        << rows;
  }
  EXPECT_TRUE(harness.ReadFile("BBS.LST") == list);
}

// The editor of a reply takes the rows too; what was typed stays, and typing goes on.
TEST(ResizeTest, TheEditorTakesTheRows) {
  ProgramHarness harness;
  FillBase(harness, 1, 3);
  ProgramSetup setup;
  setup.keys = {'r', AltKey('R'), tui::kF10, 'a', 'b', 'c', tui::kEnter, 'd', tui::kHome};
  setup.resizes = {{6, 80, 38}, {7, 80, 27}};
  const ProgramRun run = harness.Run(setup);
  ASSERT_GE(run.screensBeforeKey.size(), 9u);
  for (auto [key, rows] : {std::pair<size_t, int>{5, 25}, {6, 38}, {7, 27}}) {
    const tui::CellScreen& shown = run.screensBeforeKey[key];
    ASSERT_EQ(shown.Rows(), rows);
    EXPECT_EQ(shown.TextAt(3, 10, 2), "ab") << rows;
    EXPECT_TRUE(RowStartsWith(shown, rows, " Line: ")) << rows << ": " << shown.RowText(rows);
  }
  EXPECT_EQ(run.screensBeforeKey[7].TextAt(3, 11, 1), " ");
  EXPECT_EQ(run.screensBeforeKey[8].TextAt(3, 11, 1), "d");
  EXPECT_EQ(run.screensBeforeKey[8].Rows(), 27);
}

}  // namespace
}  // namespace zr::core::testing
