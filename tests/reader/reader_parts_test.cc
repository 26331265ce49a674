// Small parts of the reader: initials for quoting, the toggle cycles, the quick scan
// line, and the reader's key bindings on top of the viewer's table.
#include <gtest/gtest.h>

#include "reader/header_screen.h"
#include "reader/quick_scan.h"
#include "reader/reader.h"
#include "reader/reader_keys.h"
#include "reader/reader_menu.h"
#include "reader_fixture.h"
#include "tui/ui.h"

namespace zr::reader {
namespace {

TEST(QuoteInitialsTest, FromNames) {
  EXPECT_EQ(QuoteInitialsOf("JOHN SMITH"), "JS");
  EXPECT_EQ(QuoteInitialsOf("SYSOP"), "SS");
  EXPECT_EQ(QuoteInitialsOf("ANN MARIE LEE"), "AM");
  EXPECT_EQ(QuoteInitialsOf("X"), "XX");
  EXPECT_EQ(QuoteInitialsOf(""), "  ");
}

struct StepCase {
  bool example;
  int64_t value;
  int direction;
  int64_t next;
};

class ToggleStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ToggleStepTest, Cycles) {
  const StepCase& c = GetParam();
  SetExampleToggles(c.example);
  EXPECT_EQ(FlagToggleStep(c.value, c.direction), c.next);
  SetExampleToggles(false);
}

INSTANTIATE_TEST_SUITE_P(Steps, ToggleStepTest,
                         ::testing::Values(StepCase{false, 0, +1, 1}, StepCase{false, 1, +1, 0},
                                           StepCase{false, 0, -1, 1}, StepCase{false, 1, -1, 0},
                                           StepCase{true, 0, +1, 1}, StepCase{true, 1, +1, 2},
                                           StepCase{true, 2, +1, 0}, StepCase{true, 0, -1, 2},
                                           StepCase{true, 2, -1, 1},
                                           // A stored 3 steps on by one.
                                           StepCase{false, 3, -1, 2}));

TEST(QuickScanLineTest, FieldsPaddedAndCut) {
  base::MessageRecord m;
  m.BbsId = "MYBBS";
  m.Conference = "GENERALCHATTER";
  m.Subject = "A subject that is rather long";
  m.From = "JOHN SMITH";
  m.To = "YOU";
  const std::string line = QuickScanLine(m);
  ASSERT_EQ(line.size(), 74u);
  EXPECT_EQ(line.substr(0, 9), "MYBBS    ");
  EXPECT_EQ(line.substr(9, 10), "GENERALCHA");
  EXPECT_EQ(line.substr(19, 1), " ");
  EXPECT_EQ(line.substr(20, 17), "A subject that is");
  EXPECT_EQ(line.substr(38, 17), "JOHN SMITH       ");
  EXPECT_EQ(line.substr(56, 18), "YOU               ");
}

struct PieceColorCase {
  int firstColumn, lastColumn;
  int item;
};

class QuickScanPaintTest : public testing::ReaderTest,
                           public ::testing::WithParamInterface<PieceColorCase> {};

// Later pieces overwrite the overlap of earlier ones, so each column range has one colour.
TEST_P(QuickScanPaintTest, OtherLinesInFieldColours) {
  const PieceColorCase& c = GetParam();
  testing::NumberedColors colors;
  std::string line;
  for (int i = 0; i < 74; ++i) line += static_cast<char>('A' + i % 26);
  PaintQuickScanLine(line, 6, false);
  const tui::CellScreen& cells = tui::Screen();
  for (int column = c.firstColumn; column <= c.lastColumn; ++column) {
    EXPECT_EQ(cells.Get(column, 6).attr, c.item) << "column " << column;
    EXPECT_EQ(cells.Get(column, 6).ch, line[static_cast<size_t>(column - 3)]) << "column " << column;
  }
}

INSTANTIATE_TEST_SUITE_P(Pieces, QuickScanPaintTest,
                         ::testing::Values(PieceColorCase{3, 11, 23}, PieceColorCase{12, 22, 24},
                                           PieceColorCase{23, 40, 25}, PieceColorCase{41, 58, 26},
                                           PieceColorCase{59, 76, 27}));

TEST_F(QuickScanPaintTest, CursorLineInTheSelectedColour) {
  testing::NumberedColors colors;
  const std::string line(74, 'x');
  PaintQuickScanLine(line, 5, true);
  EXPECT_EQ(tui::Screen().TextAt(3, 5, 74), line);
  for (int column = 3; column <= 76; ++column) EXPECT_EQ(tui::Screen().Get(column, 5).attr, 20);
  EXPECT_NE(tui::Screen().Get(77, 5).attr, 20);
}

TEST(ReaderKeysTest, BindingsFitTheDefaultTableAndMapToCommands) {
  tui::KeyTable table = tui::KeyTable::Default();
  AddReaderKeys(table);
  EXPECT_LE(table.UsedBytes(), 330u);
  struct Expect {
    std::vector<uint8_t> keys;
    ReaderCommand command;
  };
  const Expect expected[] = {
      {{0, 77}, ReaderCommand::kNext},      {{0, 75}, ReaderCommand::kPrev},
      {{0, 19}, ReaderCommand::kReply},     {{0, 18}, ReaderCommand::kEnter},
      {{0, 16}, ReaderCommand::kQuickScan}, {{0, 33}, ReaderCommand::kFind},
      {{0, 46}, ReaderCommand::kClear},     {{0, 22}, ReaderCommand::kUnread},
      {{0, 21}, ReaderCommand::kYours},     {{0, 37}, ReaderCommand::kKill},
      {{0, 31}, ReaderCommand::kSave},      {{0, 30}, ReaderCommand::kAnother},
      {{0, 17}, ReaderCommand::kWhat},      {{0, 45}, ReaderCommand::kExit},
      {{11, 2}, ReaderCommand::kBlockBegin}, {{0, 65}, ReaderCommand::kBlockBegin},
      {{11, 11}, ReaderCommand::kBlockEnd}, {{0, 66}, ReaderCommand::kBlockEnd},
      {{11, 23}, ReaderCommand::kBlockWrite}, {{11, 8}, ReaderCommand::kHideBlock},
      {{0, 20}, ReaderCommand::kTagLines},  {{0, 44}, ReaderCommand::kZoom},
      {{0, 59}, ReaderCommand::kMenu},      {{0, 0xED}, ReaderCommand::kMenu},
      {{27}, ReaderCommand::kLeave},        {{0, 0xEE}, ReaderCommand::kLeave},
  };
  for (const Expect& e : expected) {
    const tui::KeyLookup found = table.Lookup(e.keys);
    ASSERT_EQ(found.match, tui::KeyMatch::kCommand);
    EXPECT_EQ(CommandOfViewerCode(found.command), e.command);
  }
  // The viewer's own keys stay.
  EXPECT_EQ(table.Lookup(std::vector<uint8_t>{0, 80}).command, tui::memo::kLineDown);
}

TEST(ReaderKeysTest, MenuCodesGiveTheSameCommands) {
  EXPECT_EQ(CommandOfMenuCode(kReaderNext), ReaderCommand::kNext);
  EXPECT_EQ(CommandOfMenuCode(kReaderBlockWrite), ReaderCommand::kBlockWrite);
  EXPECT_EQ(CommandOfMenuCode(kReaderExit), ReaderCommand::kExit);
  EXPECT_EQ(CommandOfMenuCode(kReaderWhat), ReaderCommand::kWhat);
  EXPECT_EQ(CommandOfMenuCode(99), ReaderCommand::kNone);
}

}  // namespace
}  // namespace zr::reader
