// The memo viewer, driven by cases kept as data: a text, the keys pressed (in a small
// notation), and the view expected afterwards (visible rows, cursor, marked block).
#include "tui/memo_view.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/file.h"
#include "support/temp_directory.h"
#include "tui/memo_key_notation.h"

namespace zr::tui {
namespace {

// The view under test: 10 columns by 4 rows at column 3, row 2, on a 20 x 8 screen.
constexpr Rect kArea{3, 2, 12, 5};
// The three attributes differ, so a cell's attribute alone tells which colouring rule was applied
// to it.
constexpr uint8_t kText = 0x07, kControl = 0x0C, kBlock = 0x70;

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Base settings for the tests here; a test that needs a line limit or a status line changes its
// own copy. The tab width of 4 puts the letters of "a\tb\tc" in view columns 0, 4 and 8.
MemoSettings TestSettings() {
  MemoSettings s;
  s.area = kArea;
  s.textAttr = kText;
  s.controlAttr = kControl;
  s.blockAttr = kBlock;
  s.tabWidth = 4;
  return s;
}

using testing::KeyStep;
using testing::ParseKeys;

// Runs the steps; returns the commands the view handed back.
std::vector<MemoCommand> Press(MemoView& view, const std::string& keys) {
  std::vector<MemoCommand> returned;
  for (const KeyStep& step : ParseKeys(keys)) {
    // Operations yield no command, and neither does a key that hands none back, so only real
    // commands are collected, in key order. A returned command doesn't stop the run: the remaining
    // steps are still played.
    if (const auto code = testing::ApplyStep(view, step)) returned.push_back(*code);
  }
  return returned;
}

// The view's rows as text, trailing blanks removed.
std::vector<std::string> VisibleRows(const CellScreen& screen) {
  std::vector<std::string> rows;
  // The area's edges are inclusive, so rows 2 to 5 give the four strings each case lists.
  for (int row = kArea.top; row <= kArea.bottom; ++row) {
    std::string text = screen.TextAt(kArea.left, row, kArea.Width());
    // On an all-blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
    // string is erased and the row compares equal to "".
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

// Filled by position in the table below, so the order of the fields matters. A case that leaves
// out the last one expects no marked bytes.
struct ViewCase {
  // Becomes part of the test's name, so it must be unique in the table and use only characters
  // GoogleTest accepts there.
  const char* name;
  std::string text;
  std::string keys;
  std::vector<std::string> rows;  // the four rows of the view
  // Cells count from 1 and include the area's offset: the view's first cell is (3, 2), so (5, 3)
  // is the third cell of its second row.
  int cursorColumn, cursorRow;    // screen cell
  std::string block = "";         // the marked bytes
};

class MemoViewCaseTest : public ::testing::TestWithParam<ViewCase> {};

// Plays all the keys before drawing once, so a case judges only the final state: rows, cursor cell
// and block bytes. Intermediate scrolling shows up only through where the view ends.
TEST_P(MemoViewCaseTest, ShowsTheExpectedView) {
  const ViewCase& c = GetParam();
  const std::vector<uint8_t> text = Bytes(c.text);
  MemoView view(text, TestSettings(), nullptr);
  // The returned commands are dropped here; ReturnedCommandsComeBack checks those.
  Press(view, c.keys);
  CellScreen screen(20, 8);
  view.Draw(screen);
  EXPECT_EQ(VisibleRows(screen), c.rows);
  EXPECT_EQ(screen.CursorColumn(), c.cursorColumn);
  EXPECT_EQ(screen.CursorRow(), c.cursorRow);
  const std::vector<uint8_t> block = view.BlockBytes();
  EXPECT_EQ(std::string(block.begin(), block.end()), c.block);
}

// The break before the end byte leaves an empty seventh line. Going to the text end therefore
// shows "four", "five", "six" and a blank row, with the cursor in the first column of that row.
const std::string kSix = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\n\x1a";
// No break follows L9, so there are exactly ten lines and the text end lies after "L9", at cell
// column 5.
const std::string kTen = "L0\r\nL1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7\r\nL8\r\nL9\x1a";

// Expected scrolling follows from the 10 by 4 view. In LongLineScrollsSideways the cursor goes to
// column 15, after the last of 15 characters; for it to stand in the tenth cell the view starts at
// column 6, which leaves "6789ABCDE" and the cursor at cell 3 + 9 = 12. A page is four lines, so
// one page down from L0 puts L4 on top, while three pages stop with L9 on the bottom row.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoViewCaseTest,
    ::testing::Values(
        ViewCase{"EmptyText", "", "", {"", "", "", ""}, 3, 2},
        ViewCase{"OnlyEndOfText", "\x1a", "<down><right>", {"", "", "", ""}, 3, 2},
        ViewCase{"ThreeLinesDownTwice",
                 "ab\r\ncd\r\nef\x1a",
                 "<down><down>",
                 {"ab", "cd", "ef", ""},
                 3,
                 4},
        ViewCase{"DownStopsAtLastLine",
                 "ab\r\ncd\x1a",
                 "<down><down><down>",
                 {"ab", "cd", "", ""},
                 3,
                 3},
        ViewCase{"TextEndsAtByte26", "ab\r\ncd\x1azz\r\nyy", "<c-end>", {"ab", "cd", "", ""}, 5, 3},
        ViewCase{"NoByte26UsesWholeBuffer", "ab\r\ncd", "<c-end>", {"ab", "cd", "", ""}, 5, 3},
        ViewCase{"LoneLineFeedAndCarriageReturnBreakLines",
                 "a\nb\rc\x1a",
                 "",
                 {"a", "b", "c", ""},
                 3,
                 2},
        ViewCase{"WantedColumnSurvivesShortLine",
                 "abcdef\r\nab\r\nabcdef\x1a",
                 "<end><down><down>",
                 {"abcdef", "ab", "abcdef", ""},
                 9,
                 4},
        ViewCase{"ShortLineClampsColumn",
                 "abcdef\r\nab\x1a",
                 "<end><down>",
                 {"abcdef", "ab", "", ""},
                 5,
                 3},
        ViewCase{"RightWrapsToNextLine",
                 "ab\r\ncd\x1a",
                 "<right><right><right>",
                 {"ab", "cd", "", ""},
                 3,
                 3},
        ViewCase{
            "LeftWrapsToLineAbove", "ab\r\ncd\x1a", "<down><left>", {"ab", "cd", "", ""}, 5, 2},
        ViewCase{"LeftAtStartStays", "ab\x1a", "<left><c-s>", {"ab", "", "", ""}, 3, 2},
        ViewCase{"WordStarKeysMove",
                 "abc\r\ndef\x1a",
                 "<c-x><c-d><c-d><c-e><c-s>",
                 {"abc", "def", "", ""},
                 4,
                 2},
        ViewCase{"TabExpandsToTabStops", "a\tb\tc\x1a", "<end>", {"a   b   c", "", "", ""}, 12, 2},
        ViewCase{"CursorOnTabMovesOverItsCells",
                 "a\tb\x1a",
                 "<right><right>",
                 {"a   b", "", "", ""},
                 7,
                 2},
        ViewCase{"ControlBytesShowAsGlyphs",
                 "a\x01\x02\x1b"
                 "b\x1a",
                 "",
                 {"a\x01\x02\x1b"
                  "b",
                  "", "", ""},
                 3,
                 2},
        ViewCase{"LongLineScrollsSideways",
                 "0123456789ABCDE\x1a",
                 "<end>",
                 {"6789ABCDE", "", "", ""},
                 12,
                 2},
        ViewCase{"LongLineBackHome",
                 "0123456789ABCDE\x1a",
                 "<end><home>",
                 {"0123456789", "", "", ""},
                 3,
                 2},
        ViewCase{"TextEndScrollsDown", kSix, "<c-end>", {"four", "five", "six", ""}, 3, 5},
        ViewCase{
            "TextStartAfterEnd", kSix, "<c-end><c-home>", {"one", "two", "three", "four"}, 3, 2},
        ViewCase{"CtrlQCFromTheTable", kSix, "<c-q>c", {"four", "five", "six", ""}, 3, 5},
        ViewCase{"CtrlQRLowerCase", kSix, "<c-end><c-q>r", {"one", "two", "three", "four"}, 3, 2},
        ViewCase{"BrokenSequenceDoesNothing",
                 kSix,
                 "<c-q><down><down>",
                 {"one", "two", "three", "four"},
                 3,
                 3},
        ViewCase{"PageDown", kTen, "<pgdn>", {"L4", "L5", "L6", "L7"}, 3, 2},
        ViewCase{
            "PageDownTwiceStopsAtEnd", kTen, "<pgdn><pgdn><pgdn>", {"L6", "L7", "L8", "L9"}, 3, 5},
        ViewCase{"PageUpReturns", kTen, "<pgdn><pgdn><pgup><pgup>", {"L0", "L1", "L2", "L3"}, 3, 2},
        ViewCase{"ScrollDownKeepsCursorInside", kTen, "<c-z><c-z>", {"L2", "L3", "L4", "L5"}, 3, 2},
        ViewCase{
            "ScrollUpKeepsCursorInside", kTen, "<c-end><c-w><c-w>", {"L4", "L5", "L6", "L7"}, 5, 5},
        ViewCase{"WindowBottomAndTop", kTen, "<c-pgdn>", {"L0", "L1", "L2", "L3"}, 3, 5},
        ViewCase{
            "WindowTopAfterScroll", kTen, "<pgdn><c-pgdn><c-pgup>", {"L4", "L5", "L6", "L7"}, 3, 2},
        ViewCase{"WordRightCrossesLines",
                 "ab cd\r\nef\x1a",
                 "<c-right><c-right>",
                 {"ab cd", "ef", "", ""},
                 3,
                 3},
        ViewCase{"WordLeftBack",
                 "ab cd\r\nef\x1a",
                 "<c-end><c-left><c-left>",
                 {"ab cd", "ef", "", ""},
                 6,
                 2},
        ViewCase{"MouseClickPlacesCursor",
                 "abc\r\ndefg\x1a",
                 "<click:5,3>",
                 {"abc", "defg", "", ""},
                 5,
                 3},
        ViewCase{"MouseClickBeyondTextIgnored",
                 "abc\x1a",
                 "<click:5,4><click:1,2>",
                 {"abc", "", "", ""},
                 3,
                 2},
        ViewCase{"EditingKeysChangeNothing",
                 "abc\x1a",
                 "xy<enter><del><bs><tab><c-y><a-r>",
                 {"abc", "", "", ""},
                 3,
                 2},
        ViewCase{"BlockOfWholeLines",
                 "ab\r\ncd\r\nef\x1a",
                 "<down><begin><end-block>",
                 {"ab", "cd", "ef", ""},
                 3,
                 3,
                 "cd\r\n"},
        ViewCase{"BlockFromMidLine",
                 "ab\r\ncd\r\nef\x1a",
                 "<right><begin><down><end-block>",
                 {"ab", "cd", "ef", ""},
                 4,
                 3,
                 "b\r\ncd\r\n"},
        ViewCase{"BlockEndOnLastLineIsTextEnd",
                 "ab\r\ncd\x1a",
                 "<begin><down><end-block>",
                 {"ab", "cd", "", ""},
                 3,
                 3,
                 "ab\r\ncd"},
        ViewCase{"BlockEndBeforeBeginIsNoBlock",
                 "ab\r\ncd\r\nef\x1a",
                 "<end-block><down><down><begin>",
                 {"ab", "cd", "ef", ""},
                 3,
                 4,
                 ""},
        ViewCase{"GoToBlockEnds",
                 "ab\r\ncd\r\nef\x1a",
                 "<down><begin><end-block><c-home><c-q>k",
                 {"ab", "cd", "ef", ""},
                 3,
                 4,
                 "cd\r\n"},
        ViewCase{"GoToBlockBeginWithoutBlock",
                 "ab\r\ncd\x1a",
                 "<down><c-q>b",
                 {"ab", "cd", "", ""},
                 3,
                 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoViewTest, ReturnedCommandsComeBack) {
  const std::vector<uint8_t> text = Bytes("ab\x1a");
  KeyTable table = KeyTable::Default();
  // ASSERT ends the test if an entry is refused, because the command list expected below depends
  // on both entries.
  ASSERT_TRUE(table.Add(45, 2, CtrlKey('K'), 2));
  ASSERT_TRUE(table.Add(35, 1, kRight));
  MemoView view(text, TestSettings(), &table);
  // Escape and the right mouse button each give kExit. The entry whose second key is 2 must match
  // b, Ctrl-B and B alike, giving 45 three times. Right gives 35, and the plain a gives nothing,
  // so eleven keys produce six commands.
  EXPECT_EQ(Press(view, "<esc><mright><c-k>b<c-k><c-b><c-k>B<right>a"),
            (std::vector<MemoCommand>{memo::kExit, memo::kExit, 45, 45, 45, 35}));
  EXPECT_EQ(view.CursorOffset(), 0u);  // Right is the caller's now
}

TEST(MemoViewTest, ColoursOfTextControlAndBlock) {
  // The literal is split after \x01 because b is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  const std::vector<uint8_t> text = Bytes(
      "a\x01"
      "b\r\nc\x1a");
  MemoView view(text, TestSettings(), nullptr);
  CellScreen screen(20, 8);
  view.Draw(screen);
  EXPECT_EQ(screen.Get(3, 2), (Cell{'a', kText}));
  // A control byte is drawn as its own code and is told apart by its attribute.
  EXPECT_EQ(screen.Get(4, 2), (Cell{1, kControl}));
  EXPECT_EQ(screen.Get(6, 2), (Cell{' ', kText}));  // the rest of the row is cleared
  // Both marks are set on the first line, and the block then takes in that whole line, so the c on
  // the next line keeps the text colour.
  view.MarkBlockBegin();
  view.MarkBlockEnd();
  view.Draw(screen);
  EXPECT_EQ(screen.Get(3, 2), (Cell{'a', kBlock}));
  // Inside the block its colour takes precedence over the control colour.
  EXPECT_EQ(screen.Get(4, 2), (Cell{1, kBlock}));
  EXPECT_EQ(screen.Get(3, 3), (Cell{'c', kText}));
  // Hiding takes away the block's colour but not the block: HasBlock stays true while BlockShown
  // turns false.
  view.ToggleBlockHidden();
  view.Draw(screen);
  EXPECT_EQ(screen.Get(3, 2), (Cell{'a', kText}));
  EXPECT_TRUE(view.HasBlock());
  EXPECT_FALSE(view.BlockShown());
  // Outside the area nothing is touched.
  EXPECT_EQ(screen.Get(2, 2), Cell{});
  // Columns 2 and 13 border the area's columns 3 to 12, so drawing one cell too far on either side
  // would show here.
  EXPECT_EQ(screen.Get(13, 2), Cell{});
}

// Keys from a script, as the program's key reader would give them.
class ScriptKeys : public MemoKeySource {
 public:
  explicit ScriptKeys(std::vector<KeyCode> keys) : keys_(keys.begin(), keys.end()) {}
  KeyCode ReadKey() override {
    // Calling front on an empty deque is undefined, and a script that runs out means that the
    // reading loop went past the key meant to end it. Throwing makes the test fail at that point.
    if (keys_.empty()) throw std::runtime_error("script exhausted");
    // The key is copied out first because pop_front destroys the element.
    const KeyCode key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<KeyCode> keys_;
};

TEST(MemoViewTest, EditRunsUntilAReturnedCommandAndDraws) {
  const std::vector<uint8_t> text = Bytes(kTen);
  MemoView view(text, TestSettings(), nullptr);
  // The last kDown must stay unread. If Edit went on after kEsc, the cursor line would be 3
  // instead of 2.
  ScriptKeys keys({kDown, kDown, kEsc, kDown});
  CellScreen screen(20, 8);
  EXPECT_EQ(view.Edit(keys, screen), memo::kExit);
  EXPECT_EQ(view.CursorLine(), 2);
  EXPECT_EQ(screen.CursorRow(), 4);
}

// One line limit, a text and the error numbers expected from a single Edit run, in order; an empty
// list means that nothing may be reported.
struct LimitCase {
  int lineLimit;
  std::string text;
  std::vector<int> errors;
};

class MemoLineLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MemoLineLimitTest, ExceededLimitIsReportedOnEachEdit) {
  const LimitCase& c = GetParam();
  const std::vector<uint8_t> text = Bytes(c.text);
  MemoSettings settings = TestSettings();
  settings.lineLimit = c.lineLimit;
  MemoView view(text, settings, nullptr);
  std::vector<int> errors;
  // The handler is set after the view is built and before Edit, so the error has to be reported
  // later than construction. It captures the local list by reference, which is why the list is
  // declared first.
  view.SetErrorHandler([&](int number) { errors.push_back(number); });
  // Escape alone ends Edit at once, so the reported errors can't come from other keys.
  ScriptKeys keys({kEsc});
  CellScreen screen(20, 8);
  view.Edit(keys, screen);
  EXPECT_EQ(errors, c.errors);
  EXPECT_EQ(view.LineCount(), 3);  // every line stays visible
}

// The text has three lines. A limit of 2 is exceeded and reported once, a limit of 3 is just met
// and reports nothing, and 0 reports nothing either.
INSTANTIATE_TEST_SUITE_P(
    Limits, MemoLineLimitTest,
    ::testing::Values(LimitCase{2, "a\r\nb\r\nc\x1a", {memo_error::kLineLimitExceeded}},
                      LimitCase{3, "a\r\nb\r\nc\x1a", {}}, LimitCase{0, "a\r\nb\r\nc\x1a", {}}));

TEST(MemoViewTest, HelpKeyCallsTheHook) {
  const std::vector<uint8_t> text = Bytes("ab\x1a");
  MemoView view(text, TestSettings(), nullptr);
  int calls = 0;
  // Counting the calls, rather than setting a flag, also catches a hook that runs twice for one
  // key.
  view.SetHelpHook([&] { ++calls; });
  Press(view, "<f1>");
  EXPECT_EQ(calls, 1);
}

TEST(MemoViewTest, StatusLineOnTheBottomRow) {
  const std::vector<uint8_t> text = Bytes(kTen);
  MemoSettings settings = TestSettings();
  settings.statusLine = true;
  settings.statusAttr = 0x30;
  settings.insertMode = false;
  MemoView view(text, settings, nullptr);
  Press(view, "<down><down><down><down><right>");
  // The screen is 80 columns wide because the status line fills columns 1 to 71 of the bottom row,
  // outside the view's own area.
  CellScreen screen(80, 8);
  view.Draw(screen);
  EXPECT_EQ(screen.TextAt(1, 8, 60),
            " Line: 5      Column: 2     50%  Insert: Off  Indent: Off   ");
  EXPECT_EQ(screen.Get(1, 8).attr, 0x30);
  EXPECT_EQ(screen.TextAt(60, 8, 13), std::string(12, ' ') + " ");  // up to column 71
  EXPECT_EQ(screen.Get(71, 8).attr, 0x30);
  // Columns 71 and 72 both hold a blank, so only the attribute shows where the status line ends.
  EXPECT_EQ(screen.Get(72, 8).attr, 0x07);  // the clock's place is left alone

  settings.statusModes = false;  // a read-only view has no modes to show
  MemoView viewer(text, settings, nullptr);
  Press(viewer, "<down>");
  viewer.Draw(screen);
  // The screen still holds the first view's status line, so the 40 blanks also prove that the old
  // mode texts are overwritten. The 31 characters before them bring the row to column 71.
  EXPECT_EQ(screen.TextAt(1, 8, 71), " Line: 2      Column: 1     20%" + std::string(40, ' '));
}

// A text that fits the view whole is all in view, wherever the cursor stands.
TEST(MemoViewTest, StatusLineSaysAllOfAShortText) {
  // The final break adds an empty fourth line, so the text just fills the four rows. By cursor
  // line alone the figures would be 25% and 50%, but both draws must say 100%.
  const std::vector<uint8_t> text = Bytes("one\r\ntwo\r\nthree\r\n\x1a");
  MemoSettings settings = TestSettings();
  settings.statusLine = true;
  settings.statusModes = false;
  MemoView view(text, settings, nullptr);
  CellScreen screen(80, 8);
  view.Draw(screen);
  EXPECT_EQ(screen.TextAt(1, 8, 32), " Line: 1      Column: 1    100% ");
  Press(view, "<down>");
  view.Draw(screen);
  EXPECT_EQ(screen.TextAt(1, 8, 32), " Line: 2      Column: 1    100% ");
}

TEST(MemoViewTest, WriteBlockWritesTheMarkedBytes) {
  zr::testing::TempDirectory dir("zr-memo");
  const std::vector<uint8_t> text = Bytes("ab\r\ncd\r\nef\x1a");
  MemoView view(text, TestSettings(), nullptr);
  EXPECT_EQ(view.WriteBlock(dir / "none"), BlockWriteResult::kNothingMarked);
  // With nothing marked the call must not even create an empty file.
  EXPECT_FALSE(platform::IsRegularFile(dir / "none"));
  Press(view, "<down><begin><end-block>");
  // The earlier contents are longer than the block, so a write that failed to truncate the file
  // would leave a tail and break the comparison below.
  platform::WriteWholeFile(dir / "out", Bytes("old contents that are longer"));
  ASSERT_EQ(view.WriteBlock(dir / "out"), BlockWriteResult::kWritten);
  std::vector<uint8_t> written;
  ASSERT_EQ(platform::ReadWholeFile(dir / "out", written), 0);
  // The marked bytes are "cd\r\n", so the CR is dropped on the way to the file.
  EXPECT_EQ(written, Bytes("cd\n"));  // the user's file: LF line ends
  // The parent directory doesn't exist, so the file can't be created; this result is distinct from
  // a write that fails later.
  EXPECT_EQ(view.WriteBlock(dir / "missing/dir/out"), BlockWriteResult::kCreateFailed);
  // A hidden block counts as nothing marked, even though it still exists.
  view.ToggleBlockHidden();
  EXPECT_EQ(view.WriteBlock(dir / "hidden"), BlockWriteResult::kNothingMarked);
  EXPECT_FALSE(platform::IsRegularFile(dir / "hidden"));
}

TEST(MemoViewTest, WriteBlockReportsAFailingWrite) {
  const std::vector<uint8_t> text = Bytes("ab\x1a");
  MemoView view(text, TestSettings(), nullptr);
  view.MarkBlockBegin();
  // The block has to be non-empty, here "ab", so that there is something to write.
  view.MarkBlockEnd();
  // On Linux /dev/full can be opened but refuses writes with a no-space error, which reaches the
  // write failure rather than the create failure.
  EXPECT_EQ(view.WriteBlock("/dev/full"), BlockWriteResult::kWriteFailed);
}

TEST(MemoViewTest, BufferShrunkBehindTheViewIsNeverReadOutside) {
  std::vector<uint8_t> text = Bytes("abcdef\r\nghijkl\x1a");
  MemoView view(text, TestSettings(), nullptr);
  // Shrinks the caller's vector from 15 bytes to 2 after the view was built with both lines. The
  // view must go by the current size: the first row shows "ab", though its line was six characters
  // long.
  text.resize(2);
  CellScreen screen(20, 8);
  view.Draw(screen);
  EXPECT_EQ(VisibleRows(screen)[0], "ab");
  EXPECT_EQ(view.BlockBytes(), std::vector<uint8_t>{});
}

}  // namespace
}  // namespace zr::tui
