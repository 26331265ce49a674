// The memo editor (the memo component with editing on), driven by cases kept as data:
// the text before, the keys pressed, the text after and the cursor after. In the case
// texts "\n" stands for the CR LF line break of the stored text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "support/temp_directory.h"
#include "tui/block_file_text.h"
#include "tui/memo_key_notation.h"
#include "tui/memo_view.h"

namespace zr::tui {
namespace {

using testing::KeyStep;
using testing::ParseKeys;

using testing::Readable;
using testing::Stored;

// The cases fill these by position, so the order of the members matters: {72, false, true, 99, 6}
// is margin 72, no indent, wrapping on, 99 lines and a buffer of 6 bytes.
struct EditorOptions {
  // The widest line that wrapping leaves: at 20, a line of 20 characters stays whole and a blank
  // typed after it starts the next line.
  int margin = 72;
  bool autoIndent = false;
  // With wrapping off the margin does not count, but a line still ends at 127 characters: the
  // 128th goes to a new line and kLineTooLong is reported.
  bool wordWrap = true;
  // Enter is refused at this limit, but a wrap may go past it: with a limit of 2, typing " cc"
  // after "bbbbbb" at margin 6 still makes a third line, and the error is reported just once.
  int lineLimit = 99;
  // Counts the closing byte 26 too: with 6 bytes, "abcd" takes one more character, and the next
  // two are refused with an error each.
  size_t bufferSize = 40000;
};

MemoSettings EditorSettings(const EditorOptions& o) {
  MemoSettings s;
  s.area = {3, 2, 77, 12};
  // Tab stops are 4 columns apart: Tab after "ab" inserts two blanks, and the next character goes
  // to column 4.
  s.tabWidth = 4;
  s.rightMargin = o.margin;
  s.autoIndent = o.autoIndent;
  s.wordWrap = o.wordWrap;
  s.lineLimit = o.lineLimit;
  s.bufferSize = o.bufferSize;
  return s;
}

// Carries out the steps on `view`; returns the error numbers reported.
std::vector<int> Press(MemoView& view, const std::string& keys, std::vector<int>& errors) {
  // The handler stays set after the return and refers to `errors`, so that vector must exist for
  // as long as keys are sent to the view.
  view.SetErrorHandler([&](int number) { errors.push_back(number); });
  // The steps go through ApplyStep because the cases also use block commands such as <copy-block>;
  // the tests that pass step.key to HandleKey use plain keys alone.
  for (const KeyStep& step : ParseKeys(keys)) testing::ApplyStep(view, step);
  return errors;
}

struct EditorCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::string before;
  std::string keys;
  std::string after;
  int cursorLine, cursorColumn;  // 0-based
  EditorOptions options = {};
  // The error numbers in the order they are reported; an empty list means that no error may occur.
  std::vector<int> errors = {};
  // A block covers whole lines with their break: begin and end marked on the first line of
  // "one\ntwo\n" give "one\n". Hiding the block keeps it, so its text is expected here even though
  // deleting it then does nothing.
  std::string block = "";
};

// The leading :: is needed for the gtest names: inside zr, plain `testing` finds the project's own
// namespace first.
class MemoEditorCaseTest : public ::testing::TestWithParam<EditorCase> {};

TEST_P(MemoEditorCaseTest, EditsTheText) {
  const EditorCase& c = GetParam();
  // The view edits this buffer in place, so it is declared before the view and outlives it.
  std::vector<uint8_t> text = Stored(c.before);
  MemoView view(text, EditorSettings(c.options), nullptr, kEditingOn);
  std::vector<int> errors;
  Press(view, c.keys, errors);
  // TextBytes leaves out the closing 26, which is found only in the caller's buffer.
  EXPECT_EQ(Readable(view.TextBytes()), c.after);
  // The caller's buffer holds the same text, closed by exactly one 26.
  std::vector<uint8_t> closed = Stored(c.after);
  closed.push_back(26);
  EXPECT_EQ(text, closed);
  EXPECT_EQ(view.CursorLine(), c.cursorLine);
  EXPECT_EQ(view.CursorColumn(), c.cursorColumn);
  EXPECT_EQ(errors, c.errors);
  EXPECT_EQ(Readable(view.BlockBytes()), c.block);
  // A refused command, such as Enter at the line limit, must not mark the text as modified.
  EXPECT_EQ(view.Modified(), c.before != c.after);
}

// Only the margin is given; the other members keep their defaults.
constexpr EditorOptions kMargin20{20};
constexpr EditorOptions kIndent{72, true};
constexpr EditorOptions kIndent20{20, true};

// Breaks made by wrapping differ from those in the text before, though both are written "\n" here.
// When "xx " is typed before "aaaa bbbb cccc dddd" at margin 20, "dddd" no longer fits. It joins
// "eeee ffff" if wrapping had made the break, but gets a line of its own before a break that was
// already in the text. Joining lines wraps again as well: "aaaa bbbb cccc" and "dddd eeee" give 23
// characters, so "eeee" moves on.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoEditorCaseTest,
    ::testing::Values(
        EditorCase{"TypingInserts", "world", "hello ", "hello world", 0, 6},
        EditorCase{"TypingAtTheEnd", "", "hello", "hello", 0, 5},
        EditorCase{"WrapAtMargin72", "",
                   "wrapping wrapping wrapping wrapping wrapping wrapping wrapping wrapping "
                   "wrapping wrapping",
                   "wrapping wrapping wrapping wrapping wrapping wrapping wrapping wrapping\n"
                   "wrapping wrapping",
                   1, 17},
        EditorCase{"WrapAtMargin20", "", "the quick brown fox jumps over the lazy dog",
                   "the quick brown fox\njumps over the lazy\ndog", 2, 3, kMargin20},
        EditorCase{"TypingInAWrappedParagraphFlowsItOn", "",
                   "aaaa bbbb cccc dddd eeee ffff<c-home>xx ", "xx aaaa bbbb cccc\ndddd eeee ffff",
                   0, 3, kMargin20},
        EditorCase{"TypingBeforeAHardBreakStartsANewLine", "aaaa bbbb cccc dddd\neeee", "<home>xx ",
                   "xx aaaa bbbb cccc\ndddd\neeee", 0, 3, kMargin20},
        EditorCase{"BlankTypedPastTheMarginStartsTheNextLine", "12345678901234567890", "<end> x",
                   "12345678901234567890\nx", 1, 1, kMargin20},
        EditorCase{"WordLongerThanTheLineIsCutAtTheMargin", "", "abcdefghijklmnopqrstuvwxy",
                   "abcdefghijklmnopqrst\nuvwxy", 1, 5, kMargin20},
        EditorCase{"WrapKeepsTheIndent", "", "  aaaa bbbb cccc dddd", "  aaaa bbbb cccc\n  dddd", 1,
                   6, kIndent20},
        EditorCase{"AutoIndentOnEnter", "  indented", "<end><enter>next", "  indented\n  next", 1,
                   6, kIndent},
        EditorCase{"NoIndentWhenOff", "  indented", "<end><enter>next", "  indented\nnext", 1, 4},
        EditorCase{"CtrlOITurnsIndentOn", "  x", "<end><c-o>i<enter>y", "  x\n  y", 1, 3},
        EditorCase{"CtrlOWTurnsWrapOff", "", "<c-o>waaaaa bbbbb ccccc ddddd",
                   "aaaaa bbbbb ccccc ddddd", 0, 23, kMargin20},
        EditorCase{"WithoutWrapALineStopsAtTheWidestLine",
                   "",
                   "<c-o>w" + std::string(128, 'a'),
                   std::string(127, 'a') + "\na",
                   1,
                   1,
                   {},
                   {memo_error::kLineTooLong}},
        EditorCase{"EnterSplitsTheLine", "abcdef", "<right><right><right><enter>", "abc\ndef", 1,
                   0},
        EditorCase{"BackspaceJoinsLines", "abc\ndef", "<down><home><bs>", "abcdef", 0, 3},
        EditorCase{"BackspaceJoinRewrapsALongLine", "aaaa bbbb cccc\ndddd eeee", "<down><home><bs>",
                   "aaaa bbbb ccccdddd\neeee", 0, 14, kMargin20},
        EditorCase{"BackspaceDeletesLeft", "abc", "<end><bs>", "ab", 0, 2},
        EditorCase{"BackspaceAtTheStartDoesNothing", "abc", "<bs>", "abc", 0, 0},
        EditorCase{"DelAtLineEndJoins", "abc\ndef", "<end><del>", "abcdef", 0, 3},
        EditorCase{"CtrlGDeletesUnderTheCursor", "abc", "<c-g>", "bc", 0, 0},
        EditorCase{"OverwriteReplaces", "abcdef", "<ins>XY", "XYcdef", 0, 2},
        EditorCase{"OverwriteAtTheLineEndAppends", "ab\ncd", "<c-v><end>xy", "abxy\ncd", 0, 4},
        EditorCase{"OverwriteEnterGoesToTheNextLine", "ab\ncd", "<ins><enter>X", "ab\nXd", 1, 1},
        EditorCase{"CtrlYDeletesTheLine", "one\ntwo\nthree", "<down><c-y>", "one\nthree", 1, 0},
        EditorCase{"CtrlTDeletesAWord", "one two three", "<c-t>", "two three", 0, 0},
        EditorCase{"CtrlQYDeletesToTheLineEnd", "one two\nx", "<right><right><right><c-q>y",
                   "one\nx", 0, 3},
        EditorCase{"TabInsertsBlanksToTheTabStop", "ab", "<end><tab>x", "ab  x", 0, 5},
        EditorCase{"CtrlPTypesAControlCharacter", "", "<c-p><c-a>b",
                   "\x01"
                   "b",
                   0, 2},
        // Byte 26 closes the text: Ctrl-P cannot type it into the middle.
        EditorCase{"CtrlPRefusesTheEndOfTextByte", "ab", "<c-p><c-z>c", "cab", 0, 1},
        EditorCase{"CtrlBReformatsTheParagraph", "aaa bbb\nccc ddd eee fff ggg hhh\niii\n\nnext",
                   "<down><c-b>", "aaa bbb ccc ddd eee\nfff ggg hhh iii\n\nnext", 2, 0, kMargin20},
        EditorCase{"CtrlBOnABlankLineTakesTheNextParagraph", "\none\ntwo", "<c-b>", "\none two", 1,
                   7, kMargin20},
        EditorCase{"CtrlBUnmarksTheBlock", "one\ntwo", "<begin><end-block><c-b>", "one two", 0, 7},
        EditorCase{"EnterAtTheLineLimitIsRefused",
                   "a\nb\nc",
                   "<c-end><enter>",
                   "a\nb\nc",
                   2,
                   1,
                   {72, false, true, 3},
                   {3}},
        EditorCase{"WrapPastTheLineLimitIsToldOnce",
                   "a\nbbbbbb",
                   "<c-end> cc",
                   "a\nbbbbbb\ncc",
                   2,
                   2,
                   {6, false, true, 2},
                   {memo_error::kLineLimitExceeded}},
        EditorCase{"FullBufferRefusesTyping",
                   "abcd",
                   "<end>xyz",
                   "abcdx",
                   0,
                   5,
                   {72, false, true, 99, 6},
                   {1, 1}},
        EditorCase{"MarkedBlockIsCopied",
                   "one\ntwo\n",
                   "<begin><end-block><c-end><copy-block>",
                   "one\ntwo\none\n",
                   2,
                   0,
                   {},
                   {},
                   "one\n"},
        EditorCase{"MarkedBlockIsMovedToTheCursor",
                   "one\ntwo\nthree\n",
                   "<begin><end-block><c-end><move-block>",
                   "two\nthree\none\n",
                   2,
                   0,
                   {},
                   {},
                   "one\n"},
        EditorCase{"BlockIsNotMovedIntoItself",
                   "one\ntwo\n",
                   "<begin><down><end-block><up><right><move-block>",
                   "one\ntwo\n",
                   0,
                   1,
                   {},
                   {},
                   "one\ntwo\n"},
        EditorCase{"MarkedBlockIsDeleted", "one\ntwo\nthree", "<down><begin><end-block><del-block>",
                   "one\nthree", 1, 0},
        EditorCase{"HiddenBlockIsNotDeleted",
                   "one\ntwo",
                   "<begin><end-block><hide><del-block>",
                   "one\ntwo",
                   0,
                   0,
                   {},
                   {},
                   "one\n"},
        EditorCase{"TypingBeforeTheBlockMovesIt",
                   "one\ntwo",
                   "<down><begin><end-block><up>x",
                   "xone\ntwo",
                   0,
                   1,
                   {},
                   {},
                   "two"}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return info.param.name; });

TEST(MemoEditorTest, ReadOnlyViewIgnoresTyping) {
  // A const buffer will do here, since a view opened without kEditingOn does not write to it.
  const std::vector<uint8_t> text = Stored("abc\x1a");
  MemoView view(text, EditorSettings({}), nullptr);
  for (const KeyStep& step : ParseKeys("xy<enter><bs><c-y>")) view.HandleKey(step.key);
  EXPECT_EQ(Readable(view.TextBytes()), "abc");
  EXPECT_FALSE(view.Modified());
}

TEST(MemoEditorTest, TextAfterAnEarlierEndByteIsDropped) {
  std::vector<uint8_t> text = Stored("abc\x1azzz");
  MemoView view(text, EditorSettings({}), nullptr, kEditingOn);
  // The cut is made when the view is opened, before any key, and does not count as a modification.
  EXPECT_EQ(text, Stored("abc\x1a"));
  EXPECT_FALSE(view.Modified());
}

TEST(MemoEditorTest, StatusLineShowsTheModes) {
  std::vector<uint8_t> text = Stored("hello");
  MemoView view(text, EditorSettings({}), nullptr, kEditingOn);
  for (const KeyStep& step : ParseKeys("<end><ins><c-o>i")) view.HandleKey(step.key);
  EXPECT_EQ(view.StatusText(),
            " Line: 1      Column: 6    100%  Insert: Off  Indent: On               ");
}

TEST(MemoEditorTest, ReplaceTextPutsTheCursorAtTheStart) {
  std::vector<uint8_t> text = Stored("old\nlines");
  MemoView view(text, EditorSettings({}), nullptr, kEditingOn);
  // Moves the cursor away from the start, so that the offset 0 checked below must come from
  // ReplaceText.
  view.HandleKey(kCtrlEnd);
  EXPECT_TRUE(view.ReplaceText(Stored("new")));
  // The new text was passed without a 26; the view adds it.
  EXPECT_EQ(text, Stored("new\x1a"));
  EXPECT_EQ(view.CursorOffset(), 0u);
  EXPECT_TRUE(view.Modified());
}

// These strings are compared byte for byte, so line breaks are written out as "\r\n", unlike in
// the editor cases above.
struct BlockFileCase {
  const char* name;
  std::string file;
  std::string text;
};

class BlockFileTextTest : public ::testing::TestWithParam<BlockFileCase> {};

TEST_P(BlockFileTextTest, BecomesCrLfText) {
  const std::string& file = GetParam().file;
  const std::vector<uint8_t> bytes(file.begin(), file.end());
  // LF, CR LF and a lone CR each become one CR LF, and the text ends before the first 26, with
  // none added at the end.
  const std::vector<uint8_t> text = BlockFileText(bytes);
  EXPECT_EQ(std::string(text.begin(), text.end()), GetParam().text);
}

// In the last case the literal is split because "\x1ab" would take the "b" into the hex escape.
INSTANTIATE_TEST_SUITE_P(Cases, BlockFileTextTest,
                         ::testing::Values(BlockFileCase{"LineFeeds", "a\nb\n", "a\r\nb\r\n"},
                                           BlockFileCase{"CrLf", "a\r\nb\r\n", "a\r\nb\r\n"},
                                           BlockFileCase{"TrailingEndByte", "a\r\n\x1a", "a\r\n"},
                                           BlockFileCase{"LoneCarriageReturn", "a\rb", "a\r\nb"},
                                           BlockFileCase{"CutAtTheFirstEndByte",
                                                         "a\x1a"
                                                         "b\n",
                                                         "a"}),
                         [](const ::testing::TestParamInfo<BlockFileCase>& info) {
                           return info.param.name;
                         });

class MemoBlockFileTest : public ::testing::Test {
 protected:
  // Returns the full path to hand to the view; a write that fails is recorded here, where its
  // cause is still clear.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = directory_ / name;
    EXPECT_EQ(platform::WriteWholeFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end())), 0);
    return path;
  }
  // gtest builds a new fixture object for each test, so no test sees another's files.
  zr::testing::TempDirectory directory_{"zr-memo-block"};
};

TEST_F(MemoBlockFileTest, ReadInsertsTheFileAtTheCursorUnmarked) {
  // Plain LF breaks and a closing 26: reading must convert the one and drop the other, or the 26
  // would end the text in the middle.
  const std::string path = Write("quote.txt", "first\nsecond\n\x1a");
  std::vector<uint8_t> text = Stored("top\nbottom");
  MemoView view(text, EditorSettings({}), nullptr, kEditingOn);
  // Goes to the start of "bottom", so the two lines of the file come in between and make four.
  view.HandleKey(kDown);
  EXPECT_EQ(view.ReadBlockFile(path), BlockReadResult::kRead);
  EXPECT_EQ(Readable(view.TextBytes()), "top\nfirst\nsecond\nbottom");
  EXPECT_FALSE(view.HasBlock());
  EXPECT_TRUE(view.Modified());
  EXPECT_EQ(view.LineCount(), 4);
}

TEST_F(MemoBlockFileTest, ReadThatWouldOverflowLeavesTheTextAsItWas) {
  const std::string path = Write("big.txt", std::string(30000, 'x'));
  // 20000 bytes and the 30000 of the file exceed the buffer of 40000, though either would fit
  // alone.
  std::vector<uint8_t> text(20000, 'a');
  MemoView view(text, EditorSettings({}), nullptr, kEditingOn);
  std::vector<int> errors;
  view.SetErrorHandler([&](int number) { errors.push_back(number); });
  EXPECT_EQ(view.ReadBlockFile(path), BlockReadResult::kBufferFull);
  EXPECT_EQ(errors, std::vector<int>{memo_error::kBufferFull});
  std::vector<uint8_t> unchanged(20000, 'a');
  // Opening the view has added the closing 26; apart from that the buffer must be untouched, with
  // no part of the file read in.
  unchanged.push_back(26);
  EXPECT_EQ(text, unchanged);
  EXPECT_FALSE(view.Modified());
}

TEST_F(MemoBlockFileTest, MissingDirectoryAndMissingFileAreTold) {
  std::vector<uint8_t> text = Stored("x");
  MemoView view(text, EditorSettings({}), nullptr, kEditingOn);
  // A directory that does not exist gives a different result from a file missing in an existing
  // one.
  EXPECT_EQ(view.ReadBlockFile(directory_ / "nowhere/file.txt"), BlockReadResult::kInvalidPath);
  EXPECT_EQ(view.ReadBlockFile(directory_ / "missing.txt"), BlockReadResult::kNotFound);
  EXPECT_EQ(Readable(view.TextBytes()), "x");
}

}  // namespace
}  // namespace zr::tui
