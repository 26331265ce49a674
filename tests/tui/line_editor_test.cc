/*
 * Runs the line editor and the number entries on scripted keys and checks the text or value
 * returned, how the edit ended and what was drawn. The keys must be queued on the terminal before
 * the edit starts, because the call returns only when the edit ends. A test that looks at the
 * screen in the middle of an edit lets the script run out: the read then throws KeyScriptExhausted
 * and the drawn field stays in the grid to be checked.
 */
#include "tui/line_editor.h"

#include <string>
#include <vector>

#include "tui/number_entry.h"
#include "tui_fixture.h"

namespace zr::tui {
namespace {

// Three different values, so that an attribute check shows which of the colors a cell was drawn
// in.
constexpr LineEditColors kColors{0x1E, 0x4E, 0x1B};

KeyCode K(char c) {
  return KeyOfChar(static_cast<uint8_t>(c));
}

// The prompt takes the 6 cells from column 5, so the field starts at column 11; at the default
// width of 10 it ends at column 20. The column numbers in the tests rest on this.
LineEditOptions Options(int width = 10) {
  LineEditOptions options;
  options.column = 5;
  options.row = 3;
  options.prompt = "Name: ";
  options.width = width;
  options.colors = kColors;
  return options;
}

struct EditCase {
  const char* name;
  std::string text;
  // Must finish with a key that ends the edit (Enter, Esc or the right button), or EditLine throws
  // when the script runs out.
  std::vector<KeyCode> keys;
  std::string result;
  LineExit exit;
  bool upper = false;
  int maxLength = 255;
};

class LineEditorTest : public TuiTest {
 protected:
  void Push(const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) terminal_->PushKey(key);
  }
};

TEST_F(LineEditorTest, EditingKeys) {
  const LineExit ok = LineExit::kAccepted;
  const LineExit esc = LineExit::kEscaped;
  // The cursor starts before the offered text, and only a character typed as the first key
  // replaces that text: X, Y on "abc" gives "XY", but Left, X gives "Xabc". In the word-left case
  // End is offset 13, the two jumps go to 8 and 4, and X lands before "two". With a limit of 4,
  // "abc" takes "d" and refuses "e", and an offered "abcdef" is cut to "abcd".
  const EditCase cases[] = {
      {"the first key typed replaces the offered text", "abc", {K('X'), K('Y'), kEnter}, "XY", ok},
      {"a cursor key first keeps the offered text", "abc", {kLeft, K('X'), kEnter}, "Xabc", ok},
      {"backspace first keeps the offered text", "abc", {kBackspace, K('X'), kEnter}, "Xabc", ok},
      {"end then type", "abc", {kEnd, K('d'), kEnter}, "abcd", ok},
      {"ins switches to overtype", "abc", {kIns, K('X'), K('Y'), kEnter}, "XYc", ok},
      {"overtype appends at the end", "ab", {kIns, kEnd, K('c'), kEnter}, "abc", ok},
      {"del", "abc", {kDel, kEnter}, "bc", ok},
      {"ctrl-g deletes too", "abc", {kRight, CtrlKey('G'), kEnter}, "ac", ok},
      {"backspace", "abc", {kEnd, kBackspace, kEnter}, "ab", ok},
      {"backspace at the start does nothing", "abc", {kBackspace, kEnter}, "abc", ok},
      {"left and right", "abc", {kRight, kRight, kLeft, K('q'), kEnter}, "aqbc", ok},
      {"ctrl-s and ctrl-d",
       "abc",
       {CtrlKey('D'), CtrlKey('D'), CtrlKey('S'), K('q'), kEnter},
       "aqbc",
       ok},
      {"home", "abc", {kEnd, kHome, K('z'), kEnter}, "zabc", ok},
      {"ctrl-y clears", "abc", {CtrlKey('Y'), K('z'), kEnter}, "z", ok},
      {"ctrl-r brings the original back", "abc", {K('x'), CtrlKey('R'), kEnter}, "abc", ok},
      {"word right", "one two three", {kCtrlRight, K('X'), kEnter}, "one Xtwo three", ok},
      {"word left",
       "one two three",
       {kEnd, kCtrlLeft, kCtrlLeft, K('X'), kEnter},
       "one Xtwo three",
       ok},
      {"esc restores", "abc", {K('x'), kDel, kEsc}, "abc", esc},
      {"right button is esc", "abc", {CtrlKey('Y'), kMouseRight}, "abc", esc},
      {"upper case for typed letters", "abc", {kEnd, K('x'), K('1'), kEnter}, "abcX1", ok, true},
      {"upper case of accented letters", "", {KeyOfChar(0x82), kEnter}, "\x90", ok, true},
      {"the longest text", "abc", {kEnd, K('d'), K('e'), kEnter}, "abcd", ok, false, 4},
      {"too long a text is cut", "abcdef", {kEnter}, "abcd", ok, false, 4},
      {"other keys are ignored", "abc", {kF1, AltKey('X'), kUp, kPgDn, kEnter}, "abc", ok},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Push(c.keys);
    LineEditOptions options = Options();
    options.upperCase = c.upper;
    options.maxLength = c.maxLength;
    const LineEditResult result = EditLine(options, c.text);
    EXPECT_EQ(result.text, c.result);
    EXPECT_EQ(result.exit, c.exit);
    EXPECT_EQ(result.Escaped(), c.exit == esc);
    // A key left over would be read by the next case, so the edit must have used up its whole
    // script.
    EXPECT_EQ(terminal_->PendingKeys(), 0u);
  }
}

// Byte 1 is shown as "A" in the control color. The literal is split because "\x01b" would be read
// as the single byte 0x1B. Three characters from column 11 put the cursor at column 14, and blanks
// fill the field up to column 20.
TEST_F(LineEditorTest, DrawsPromptFieldAndControlCharacters) {
  Push({kEnd});
  EXPECT_THROW(EditLine(Options(),
                        "a\x01"
                        "b"),
               KeyScriptExhausted);
  const CellScreen& s = Screen();
  EXPECT_EQ(s.TextAt(5, 3, 16), "Name: aAb       ");
  EXPECT_EQ(s.Get(5, 3).attr, kColors.prompt);
  EXPECT_EQ(s.Get(11, 3).attr, kColors.field);
  EXPECT_EQ(s.Get(12, 3).attr, kColors.control);
  EXPECT_EQ(s.Get(20, 3).attr, kColors.field);
  EXPECT_EQ(s.Get(21, 3).attr, 0x07);  // behind the field
  EXPECT_EQ(s.CursorColumn(), 14);
  EXPECT_EQ(s.CursorRow(), 3);
}

TEST_F(LineEditorTest, LongTextScrollsInTheField) {
  Push({kEnd});
  EXPECT_THROW(EditLine(Options(5), "abcdefghij"), KeyScriptExhausted);
  // The cursor after "j" needs a cell of its own, so the five cells show "ghij" and a blank, with
  // the cursor at 11 + 4 = 15.
  EXPECT_EQ(Screen().TextAt(11, 3, 5), "ghij ");
  EXPECT_EQ(Screen().CursorColumn(), 15);
  // End scrolls the text first, so that Home has to scroll it back.
  Push({kEnd, kHome});
  EXPECT_THROW(EditLine(Options(5), "abcdefghij"), KeyScriptExhausted);
  EXPECT_EQ(Screen().TextAt(11, 3, 5), "abcde");
  EXPECT_EQ(Screen().CursorColumn(), 11);
}

// When the text has reached a limit as wide as the field, the cursor stays on the last cell
// instead of scrolling for a free one. "abcde" in five cells therefore stays whole, with the
// cursor on "e" at column 15.
TEST_F(LineEditorTest, AFullFieldKeepsItsTextInView) {
  LineEditOptions oneLetter = Options(1);
  oneLetter.maxLength = 1;
  oneLetter.insertMode = false;
  Push({K('N')});
  EXPECT_THROW(EditLine(oneLetter, "Y"), KeyScriptExhausted);
  EXPECT_EQ(Screen().TextAt(11, 3, 1), "N");
  EXPECT_EQ(Screen().CursorColumn(), 11);
  LineEditOptions five = Options(5);
  five.maxLength = 5;
  Push({kEnd});
  EXPECT_THROW(EditLine(five, "abcde"), KeyScriptExhausted);
  EXPECT_EQ(Screen().TextAt(11, 3, 5), "abcde");
  EXPECT_EQ(Screen().CursorColumn(), 15);
}

TEST_F(LineEditorTest, ResultStaysOnTheScreen) {
  Push({CtrlKey('Y'), K('o'), K('k'), kEnter});
  EditLine(Options(), "abc");
  EXPECT_EQ(Screen().TextAt(5, 3, 16), "Name: ok        ");
}

class NumberEntryTest : public LineEditorTest {};

TEST_F(NumberEntryTest, ParsesWordsAndLongInts) {
  struct Case {
    const char* text;
    std::optional<uint16_t> word;
    std::optional<int32_t> longInt;
  };
  // Blanks around a number are passed over, blanks inside it are not. A word takes no sign, so
  // even "+7" is refused there though it is a valid long integer. The rows at 65535, 2147483647
  // and INT32_MIN, with their neighbors, pin both ranges.
  const Case cases[] = {
      {"0", 0, 0},
      {"  42 ", 42, 42},
      {"65535", 65535, 65535},
      {"65536", std::nullopt, 65536},
      {"-1", std::nullopt, -1},
      {"+7", std::nullopt, 7},
      {"2147483647", std::nullopt, 2147483647},
      {"2147483648", std::nullopt, std::nullopt},
      {"-2147483648", std::nullopt, INT32_MIN},
      {"-2147483649", std::nullopt, std::nullopt},
      {"99999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseWord(c.text), c.word);
    EXPECT_EQ(ParseLongInt(c.text), c.longInt);
  }
}

TEST_F(NumberEntryTest, AcceptsANumber) {
  // End comes first because a digit typed at once would replace the 12 and give 3; Home does the
  // same for the minus sign below.
  Push({kEnd, K('3'), kEnter});
  uint16_t word = 12;
  EXPECT_EQ(EditWord(Options(), word), LineExit::kAccepted);
  EXPECT_EQ(word, 123);
  Push({kHome, K('-'), kEnter});
  int32_t longInt = 5;
  EXPECT_EQ(EditLongInt(Options(), longInt), LineExit::kAccepted);
  EXPECT_EQ(longInt, -5);
}

TEST_F(NumberEntryTest, EscKeepsTheValue) {
  Push({CtrlKey('Y'), K('9'), kEsc});
  uint16_t word = 12;
  EXPECT_EQ(EditWord(Options(), word), LineExit::kEscaped);
  EXPECT_EQ(word, 12);
}

TEST_F(NumberEntryTest, InvalidNumberShowsTheMessageUntilAKey) {
  FillPattern();
  const std::string bottom = Screen().RowText(25);
  Push({kEnd, K('0'), K('0'), K('0'), K('0'), kEnter});  // 120000 does not fit 16 bits
  uint16_t word = 12;
  EXPECT_THROW(EditWord(Options(), word), KeyScriptExhausted);
  // The script ran out while the notice waited for its key, so it is found in what the terminal
  // last showed, not in the grid.
  EXPECT_EQ(terminal_->Shown().RowText(25).substr(0, 33), "Invalid number. Press any key... ");
  EXPECT_EQ(terminal_->Shown().Get(1, 25).attr, kColors.prompt);
  EXPECT_EQ(Screen().RowText(25), bottom);  // the notice's window closed with the exception

  // Any key removes the notice; editing goes on with the text as typed.
  Push(
      {kEnd, K('0'), K('0'), K('0'), K('0'), kEnter, K(' '), kEnd, kBackspace, kBackspace, kEnter});
  // The script starts from 12 again: "120000" is refused, the blank closes the notice, and two
  // backspaces leave "1200", which fits.
  word = 12;
  EXPECT_EQ(EditWord(Options(), word), LineExit::kAccepted);
  EXPECT_EQ(word, 1200);
  EXPECT_EQ(Screen().RowText(25), bottom);
}

TEST_F(NumberEntryTest, TextIsNotANumber) {
  // The first Esc only closes the notice about "x"; the edit goes on and accepts 7.
  Push({CtrlKey('Y'), K('x'), kEnter, kEsc, CtrlKey('Y'), K('7'), kEnter});
  int32_t value = 1;
  EXPECT_EQ(EditLongInt(Options(), value), LineExit::kAccepted);
  EXPECT_EQ(value, 7);
}

// An entry that takes Unicode: code page 437 until a character the code page lacks is
// typed, then UTF-8 throughout (what was typed before converted); whole characters are
// deleted; upper-casing changes ASCII and code page 437 letters only; the byte limit
// holds; an entry without Unicode passes such keys over.
TEST_F(LineEditorTest, UnicodeEntries) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<KeyCode> keys;
    std::string result;
    bool unicode = true;
    bool upper = false;
    int maxLength = 255;
  };
  const KeyCode euro = UnicodeKey(0x20AC), nichi = UnicodeKey(0x65E5), ya = UnicodeKey(0x044F);
  // Byte 0x94 is stored as it is until a character outside the code page is typed, then becomes C3
  // B6. In the limit case "a" and one euro sign take 1 + 3 = 4 of 5 bytes, so a second euro sign
  // does not fit.
  const Case cases[] = {
      {"code page 437 until needed", "", {K('s'), KeyOfChar(0x94), kEnter}, "s\x94"},
      {"turns utf-8", "", {KeyOfChar(0x94), nichi, K('-'), kEnter}, "\xc3\xb6\xe6\x97\xa5-"},
      {"offered utf-8 stays utf-8",
       "\xe6\x97\xa5",
       {kEnd, KeyOfChar(0x94), kEnter},
       "\xe6\x97\xa5\xc3\xb6"},
      {"backspace takes a whole character", "a\xe6\x97\xa5", {kEnd, kBackspace, kEnter}, "a"},
      {"del takes a whole character", "\xe2\x82\xac\xc3\xbc", {kDel, kEnter}, "\xc3\xbc"},
      {"upper case for code page letters only",
       "",
       {K('a'), KeyOfChar(0x81), ya, kEnter},
       "A\xc3\x9c\xd1\x8f",
       true,
       true},
      {"the limit counts bytes", "", {K('a'), euro, euro, kEnter}, "a\xe2\x82\xac", true, false, 5},
      {"without unicode the key is passed over", "", {K('a'), euro, kEnter}, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Push(c.keys);
    LineEditOptions options = Options();
    options.unicode = c.unicode;
    options.upperCase = c.upper;
    options.maxLength = c.maxLength;
    EXPECT_EQ(EditLine(options, c.text).text, c.result);
  }
}

// A UTF-8 text is drawn as its characters, a wide one in two cells, the cursor after it.
TEST_F(LineEditorTest, Utf8TextIsDrawnByCharacters) {
  Push({kEnd, kEnter});
  LineEditOptions options = Options();
  options.unicode = true;
  EditLine(options, "\xe6\x97\xa5\xe6\x9c\xac x");
  // A wide character must come out of the row once, although it takes two cells.
  EXPECT_NE(terminal_->Shown().RowUtf8(3).find("Name: \xe6\x97\xa5\xe6\x9c\xac x"),
            std::string::npos);
}

}  // namespace
}  // namespace zr::tui
