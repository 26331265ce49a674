// Small parts of the reader: initials for quoting, the toggle cycles, the quick scan
// line, and the reader's key bindings on top of the viewer's table.
#include <gtest/gtest.h>

#include "base_support/sample_record.h"
#include "reader/header_screen.h"
#include "reader/quick_scan.h"
#include "reader/reader.h"
#include "reader/reader_keys.h"
#include "reader/reader_menu.h"
#include "reader_fixture.h"
#include "screen/fatal_error.h"
#include "screen/program_exit.h"
#include "tui/ui.h"

namespace zr::reader {
namespace {

// The result is two characters: the initials of the first two words, further words ignored. A
// single word doubles its first letter, so "SYSOP" gives "SS", and an empty name gives two spaces.
TEST(QuoteInitialsTest, FromNames) {
  EXPECT_EQ(QuoteInitialsOf("JOHN SMITH"), "JS");
  EXPECT_EQ(QuoteInitialsOf("SYSOP"), "SS");
  EXPECT_EQ(QuoteInitialsOf("ANN MARIE LEE"), "AM");
  EXPECT_EQ(QuoteInitialsOf("X"), "XX");
  EXPECT_EQ(QuoteInitialsOf(""), "  ");
}

// `example` selects the three-state cycle used in search examples instead of the plain on/off one;
// `direction` is +1 or -1, and `next` is the value expected after one step.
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
  // The setting is shared by the whole program, so it is put back for later tests. EXPECT_EQ does
  // not stop the test, so this runs after a mismatch too.
  SetExampleToggles(false);
}

// Plain flags flip between 0 and 1 in both directions. In example mode the cycle is 0, 1, 2 and
// back to 0, and stepping back from 0 wraps to 2.
INSTANTIATE_TEST_SUITE_P(Steps, ToggleStepTest,
                         ::testing::Values(StepCase{false, 0, +1, 1}, StepCase{false, 1, +1, 0},
                                           StepCase{false, 0, -1, 1}, StepCase{false, 1, -1, 0},
                                           StepCase{true, 0, +1, 1}, StepCase{true, 1, +1, 2},
                                           StepCase{true, 2, +1, 0}, StepCase{true, 0, -1, 2},
                                           StepCase{true, 2, -1, 1},
                                           // A stored 3 steps on by one.
                                           StepCase{false, 3, -1, 2}));

TEST(QuickScanLineTest, FieldsPaddedAndCut) {
  const base::MessageRecord m = zr::testing::SampleRecord()
                                    .BbsId("MYBBS")
                                    .Conference("GENERALCHATTER")
                                    .Subject("A subject that is rather long")
                                    .From("JOHN SMITH")
                                    .To("YOU");
  const std::string line = QuickScanLine(m);
  // An ASSERT, because substr throws when its start lies past the end of a shorter line.
  ASSERT_EQ(line.size(), 74u);
  // Short fields are padded and long ones cut: "MYBBS" fills 9 characters, while the 14 of
  // "GENERALCHATTER" are cut to 10. The offsets 0, 9, 20, 38 and 56 appear on screen at columns 3,
  // 12, 23, 41 and 59.
  EXPECT_EQ(line.substr(0, 9), "MYBBS    ");
  EXPECT_EQ(line.substr(9, 10), "GENERALCHA");
  EXPECT_EQ(line.substr(19, 1), " ");
  EXPECT_EQ(line.substr(20, 17), "A subject that is");
  EXPECT_EQ(line.substr(38, 17), "JOHN SMITH       ");
  EXPECT_EQ(line.substr(56, 18), "YOU               ");
}

// A UTF-8 subject, From or To is shown as UTF-8 in its columns, in its colour; the same
// on the cursor line; a code page 437 field stays as it is.
TEST(QuickScanUtf8Test, Utf8FieldsShowAsUtf8) {
  // This test has no fixture, so it installs its own terminal and must uninstall it at the end.
  tui::InstallHeadless(25);
  testing::NumberedColors colors;
  // The From literal is split because "e" is a hex digit and would be taken into the escape before
  // it.
  const base::MessageRecord m =
      zr::testing::SampleRecord()
          .BbsId("MYBBS")
          .Conference("GENERAL")
          .Subject("Caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD \xC3\xA9t\xC3\xA9 fin")
          .From(
              "Ren\xC3\xA9"
              "e")
          .To("Jos\x82");  // code page 437
  const std::string line = QuickScanLine(m);
  for (bool selected : {false, true}) {
    PaintQuickScanLine(line, 6, selected);
    // The subject takes 12 columns, since the two Chinese characters are two wide. With the
    // cut-off lead byte shown as blank, six spaces fill its 18 columns up to From at column 41.
    const std::string shown = tui::Screen().RowUtf8(6);
    // 17 bytes hold "Caf\u00E9 \u4F60\u597D \u00E9t" and the lead byte of the next e acute.
    EXPECT_NE(shown.find("Caf\u00E9 \u4F60\u597D \u00E9t" + std::string(6, ' ') +
                         "Ren\u00E9"
                         "e "),
              std::string::npos)
        << shown;
    // Byte 0x82 alone is not valid UTF-8, so it is read as code page 437, where it is an e acute.
    EXPECT_NE(shown.find("Jos\u00E9 "), std::string::npos) << shown;
    // The cursor line has one colour throughout, so field colours are checked on the other line.
    // NumberedColors makes an attribute equal to its item number, which lets it be compared with
    // the constant directly.
    if (!selected) {
      EXPECT_EQ(tui::Screen().Get(23, 6).attr, screen::color::kScanSubject);
      EXPECT_EQ(tui::Screen().Get(41, 6).attr, screen::color::kScanFrom);
    }
  }
  tui::UninstallTerminal();
}

// Screen columns, counted from 1 with both ends included, and the colour item expected on them.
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
  // Neighbouring characters differ, so a piece painted one column off is noticed.
  for (int i = 0; i < 74; ++i) line += static_cast<char>('A' + i % 26);
  PaintQuickScanLine(line, 6, false);
  const tui::CellScreen& cells = tui::Screen();
  for (int column = c.firstColumn; column <= c.lastColumn; ++column) {
    EXPECT_EQ(cells.Get(column, 6).attr, c.item) << "column " << column;
    // The line starts at column 3: column 3 shows line[0], and column 76 shows line[73].
    EXPECT_EQ(cells.Get(column, 6).ch, line[static_cast<size_t>(column - 3)])
        << "column " << column;
  }
}

// The ranges join without a gap over the 74 columns. A separator takes the colour of the field
// before it: the conference text ends at column 21, but its colour runs to 22.
INSTANTIATE_TEST_SUITE_P(Pieces, QuickScanPaintTest,
                         ::testing::Values(PieceColorCase{3, 11, 23}, PieceColorCase{12, 22, 24},
                                           PieceColorCase{23, 40, 25}, PieceColorCase{41, 58, 26},
                                           PieceColorCase{59, 76, 27}));

// A TEST_F on a parameterised fixture runs once and must not call GetParam().
TEST_F(QuickScanPaintTest, CursorLineInTheSelectedColour) {
  testing::NumberedColors colors;
  const std::string line(74, 'x');
  PaintQuickScanLine(line, 5, true);
  EXPECT_EQ(tui::Screen().TextAt(3, 5, 74), line);
  for (int column = 3; column <= 76; ++column) EXPECT_EQ(tui::Screen().Get(column, 5).attr, 20);
  // The bar ends with the line at column 76; the next column must keep another colour.
  EXPECT_NE(tui::Screen().Get(77, 5).attr, 20);
}

TEST(ReaderKeysTest, BindingsFitTheDefaultTableAndMapToCommands) {
  tui::KeyTable table = tui::KeyTable::Default();
  AddReaderKeys(table);
  // The default table and the reader's keys share one table, so a binding added to either counts
  // against this limit.
  EXPECT_LE(table.UsedBytes(), 330u);
  // `keys` is the byte sequence looked up. A leading 0 introduces a key without a character, as in
  // {0, 65} for F7; {11, 2} is two keys, Ctrl-K and then code 2.
  struct Expect {
    std::vector<uint8_t> keys;
    ReaderCommand command;
  };
  // Block begin, block end, menu and leave are each listed under two keys.
  const Expect expected[] = {
      {{0, 77}, ReaderCommand::kNext},
      {{0, 75}, ReaderCommand::kPrev},
      {{0, 19}, ReaderCommand::kReply},
      {{0, 18}, ReaderCommand::kEnter},
      {{0, 16}, ReaderCommand::kQuickScan},
      {{0, 33}, ReaderCommand::kFind},
      {{0, 46}, ReaderCommand::kClear},
      {{0, 22}, ReaderCommand::kUnread},
      {{0, 21}, ReaderCommand::kYours},
      {{0, 37}, ReaderCommand::kKill},
      {{0, 31}, ReaderCommand::kSave},
      {{0, 30}, ReaderCommand::kAnother},
      {{0, 17}, ReaderCommand::kWhat},
      {{0, 45}, ReaderCommand::kExit},
      {{11, 2}, ReaderCommand::kBlockBegin},
      {{0, 65}, ReaderCommand::kBlockBegin},
      {{11, 11}, ReaderCommand::kBlockEnd},
      {{0, 66}, ReaderCommand::kBlockEnd},
      {{11, 23}, ReaderCommand::kBlockWrite},
      {{11, 8}, ReaderCommand::kHideBlock},
      {{0, 20}, ReaderCommand::kTagLines},
      {{0, 44}, ReaderCommand::kZoom},
      {{0, 59}, ReaderCommand::kMenu},
      {{0, 0xED}, ReaderCommand::kMenu},
      {{27}, ReaderCommand::kLeave},
      {{0, 0xEE}, ReaderCommand::kLeave},
      {{0, 47}, ReaderCommand::kRawText},
      {{0, 0x35}, ReaderCommand::kTextSearch},
      {{0, 0xB5}, ReaderCommand::kTextSearchBack},
  };
  for (const Expect& e : expected) {
    const tui::KeyLookup found = table.Lookup(e.keys);
    // An ASSERT, because found.command means nothing when the sequence matched no command. A
    // sequence that is just the start of a longer one must fail as well.
    ASSERT_EQ(found.match, tui::KeyMatch::kCommand);
    EXPECT_EQ(CommandOfViewerCode(found.command), e.command);
  }
  // The viewer's own keys stay.
  EXPECT_EQ(table.Lookup(std::vector<uint8_t>{0, 80}).command, tui::memo::kLineDown);
}

TEST(ReaderKeysTest, MenuCodesGiveTheSameCommands) {
  struct Expect {
    uint16_t code;
    ReaderCommand command;
  };
  // Menu codes are numbered apart from the viewer's codes and have their own mapping. Codes 2 to
  // 21 give commands; 1 and 22, just outside that range, and the distant 99 must give kNone.
  const Expect expected[] = {
      {2, ReaderCommand::kNext},        {3, ReaderCommand::kPrev},
      {4, ReaderCommand::kReply},       {5, ReaderCommand::kClear},
      {6, ReaderCommand::kUnread},      {7, ReaderCommand::kYours},
      {8, ReaderCommand::kKill},        {9, ReaderCommand::kSave},
      {10, ReaderCommand::kAnother},    {11, ReaderCommand::kWhat},
      {12, ReaderCommand::kEnter},      {13, ReaderCommand::kFind},
      {14, ReaderCommand::kQuickScan},  {15, ReaderCommand::kExit},
      {16, ReaderCommand::kBlockBegin}, {17, ReaderCommand::kBlockEnd},
      {18, ReaderCommand::kBlockWrite}, {19, ReaderCommand::kRawText},
      {20, ReaderCommand::kTextSearch}, {21, ReaderCommand::kThread},
      {1, ReaderCommand::kNone},        {22, ReaderCommand::kNone},
      {99, ReaderCommand::kNone},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(CommandOfMenuCode(e.code), e.command) << "code " << e.code;
  }
}

struct FullTableCase {
  const char* name;
  // Also decides which binding fails: those present are replaced in place and need no room, so the
  // next one is the first that has to fit.
  size_t bindingsPresent;  // the reader's first bindings already in the full table
  const char* fatalText;
};

class ReaderKeysFullTableTest : public testing::ReaderTest,
                                public ::testing::WithParamInterface<FullTableCase> {};

// The first binding that neither replaces an entry nor fits ends the program with its text.
TEST_P(ReaderKeysFullTableTest, FirstBindingThatDoesNotFitIsFatal) {
  using tui::AltKey;
  using tui::CtrlKey;
  // A `second` of 0 means a binding of one key.
  struct Key {
    tui::KeyCode first, second;
  };
  // The order must be that in which AddReaderKeys adds them, since a case names its failing
  // binding by position: index 14 is Ctrl-K 2, block begin, and index 19 is Ctrl-K 8, hide block.
  const Key readerKeys[] = {
      {tui::kRight, 0}, {tui::kLeft, 0},    {AltKey('R'), 0}, {AltKey('E'), 0},   {AltKey('Q'), 0},
      {AltKey('F'), 0}, {AltKey('C'), 0},   {AltKey('U'), 0}, {AltKey('Y'), 0},   {AltKey('K'), 0},
      {AltKey('S'), 0}, {AltKey('A'), 0},   {AltKey('W'), 0}, {AltKey('X'), 0},   {CtrlKey('K'), 2},
      {tui::kF7, 0},    {CtrlKey('K'), 11}, {tui::kF8, 0},    {CtrlKey('K'), 23}, {CtrlKey('K'), 8},
      {AltKey('T'), 0}, {AltKey('Z'), 0},   {tui::kF1, 0},
  };
  // Starts empty rather than from the default table, so the case alone decides which reader keys
  // are present.
  tui::KeyTable table;
  for (size_t i = 0; i < GetParam().bindingsPresent; ++i) {
    const Key& k = readerKeys[i];
    // The command number is the same throughout; what counts here is the key sequence and its
    // length.
    ASSERT_TRUE(table.Add(1, k.second == 0 ? 1 : 2, k.first, k.second));
  }
  // Characters 128 and up are none of the reader's keys.
  for (tui::KeyCode ch = 128; ch < 256 && table.Add(1, 1, ch); ++ch) {
  }
  // The filling loop also ends after character 255, so this checks that the table really is full.
  ASSERT_GT(table.UsedBytes(), 326u);
  bool ended = false;
  // ProgramExit is caught inside the operation so that Run still checks the script. The Enter
  // answers the fatal error's wait for a key; without a fatal error it would be left over and fail
  // the test.
  Run(
      [&] {
        try {
          AddReaderKeys(table);
        } catch (const screen::ProgramExit&) {
          ended = true;
        }
      },
      {tui::kEnter});
  EXPECT_TRUE(ended);
  // The comparison is exact, and the texts differ in capitals, so they tell the groups of bindings
  // apart.
  EXPECT_EQ(screen::LastFatalText(), GetParam().fatalText);
}

// With 23 present, the whole of readerKeys is in the table and the failure falls on the mouse menu
// binding after it. The names become test name suffixes, so they must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReaderKeysFullTableTest,
    ::testing::Values(FullTableCase{"Next", 0, "Unable to Add Command to MEMO Table!"},
                      FullTableCase{"BlockBegin", 14, "unable to add keys to memo table!"},
                      FullTableCase{"HideBlock", 19, "unable to add keys to memo table!"},
                      FullTableCase{"TagLines", 20, "unable to add Command to MEMO Table!"},
                      FullTableCase{"Zoom", 21, "unable to add Command to MEMO Table!"},
                      FullTableCase{"Menu", 22, "Unable to Add Command to MEMO Table!"},
                      FullTableCase{"MouseMenu", 23, "Unable to Add Command to MEMO Table!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zr::reader
