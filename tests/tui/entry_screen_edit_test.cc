/*
 * Drives the entry screen the way a user would: a test binds fields to local variables, queues
 * keys on a headless terminal, runs Edit, and then compares the stored values, drawn cells, bell
 * count, error texts and hook calls. Edit takes its keys from that queue, so the script has to be
 * pushed before Edit is called, and a script that ends without an accepting or cancelling key
 * makes the next read throw. The fixture installs the terminal before a test and removes it
 * afterwards. Small builder functions produce text, number, date and toggle fields at fixed
 * positions, which the expected column offsets rely on; a time field is a date field with its kind
 * changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_screen_calendar.h"
#include "tui/entry_screen.h"
#include "tui/key_reader.h"
#include "tui/ui.h"
#include "tui/unicode_text.h"

namespace zr::tui {
namespace {

// In order: the label, a field at rest, and the field being edited. The drawing tests below check
// 0x1E on the label, 0x1F across the field and 0x70 under the cursor.
constexpr FieldColors kColors{0x1E, 0x1F, 0x70};

// Column 6 follows from the label: "F1: " takes four cells from column 2, so it ends at column 5.
// This holds only for one-digit ids. The field writes its result back into value, so that string
// has to live as long as the screen edits it.
EntryField TextField(int id, int row, std::string& value, std::string picture, int width) {
  EntryField f;
  f.id = id;
  f.label = "F" + std::to_string(id) + ": ";
  f.labelRow = row;
  f.labelColumn = 2;
  f.row = row;
  f.column = 6;
  f.picture = std::move(picture);
  f.width = width;
  f.colors = kColors;
  f.text = BindText(value);
  return f;
}

class EntryScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { term_ = &InstallHeadless(25); }
  void TearDown() override { UninstallTerminal(); }
  void Type(std::initializer_list<KeyCode> keys) { term_->PushKeys(keys); }
  void Type(const std::string& text) { term_->PushText(text); }
  // Screen columns count from 1 but the returned string counts from 0, so a field at column 6 is
  // read with substr(5, ...).
  std::string Row(int row) { return Screen().RowText(row); }

  HeadlessTerminal* term_ = nullptr;
  EntryScreen screen_;
  std::vector<std::string> errors_;
  // Has to run before Edit in tests that compare errors_; otherwise the vector stays empty
  // whatever the screen refuses.
  void CollectErrors() {
    screen_.SetErrorHandler([this](const std::string& e) { errors_.push_back(e); });
  }
};

// The bells member counts the typed characters that the picture or the field length refuses; a
// refused character leaves the text as it was.
struct PictureCase {
  const char* name;
  const char* picture;
  const char* typed;
  const char* stored;
  int bells;
};

class EntryScreenPictureTest : public EntryScreenTest,
                               public ::testing::WithParamInterface<PictureCase> {};

// The value starts empty and the screen has a single field, so the closing Enter is pressed on the
// last field and accepts.
TEST_P(EntryScreenPictureTest, TypedTextPassesThroughThePicture) {
  const PictureCase& c = GetParam();
  std::string value;
  screen_.AddField(TextField(1, 3, value, c.picture, 8));
  Type(c.typed);
  Type({kEnter});
  EXPECT_EQ(screen_.Edit(), EntryResult::kAccepted);
  EXPECT_EQ(value, c.stored);
  EXPECT_EQ(term_->BellCount(), c.bells);
}

// Each position of the picture rules one character, and its last character goes on for the rest of
// the field: under "9!", "1ab" gives a digit and then upper case, "1AB". In "1a2 3" both the
// letter and the blank are refused, hence two bells. The ninth character of "123456789" finds the
// eight-cell field full and rings once.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryScreenPictureTest,
    ::testing::Values(PictureCase{"UpperCase", "!!!!!!!!", "abc De", "ABC DE", 0},
                      PictureCase{"AsTyped", "XXXXXXXX", "abc De", "abc De", 0},
                      PictureCase{"DigitsOnly", "99999999", "1a2 3", "123", 2},
                      PictureCase{"LastCharacterRepeats", "9!", "1ab", "1AB", 0},
                      PictureCase{"FullFieldRefusesMore", "XXXXXXXX", "123456789", "12345678", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Draw alone, without Edit, leaves both fields in the resting colour. Width 5 from column 6 covers
// columns 6 to 10, so column 11 must still have the attribute of an untouched cell.
TEST_F(EntryScreenTest, DrawShowsLabelsAndValuesInTheirColours) {
  std::string a = "abc", b = "xy";
  screen_.AddField(TextField(1, 3, a, "X", 5));
  screen_.AddField(TextField(2, 4, b, "X", 5));
  screen_.Draw();
  EXPECT_EQ(Row(3).substr(1, 10), "F1: abc   ");
  EXPECT_EQ(Screen().Get(2, 3).attr, 0x1E);
  EXPECT_EQ(Screen().Get(6, 3).attr, 0x1F);
  EXPECT_EQ(Screen().Get(10, 3).attr, 0x1F);
  EXPECT_EQ(Screen().Get(11, 3).attr, 0x07);  // nothing drawn past the width
}

// The script stops after Tab on purpose: the next read throws out of Edit, which leaves the screen
// as it looks in the middle of editing, with the second field highlighted and the cursor on its
// first cell.
TEST_F(EntryScreenTest, FieldUnderTheCursorUsesTheEditingColour) {
  std::string a = "abc", b = "xy";
  screen_.AddField(TextField(1, 3, a, "X", 5));
  screen_.AddField(TextField(2, 4, b, "X", 5));
  Type({kTab});
  EXPECT_THROW(screen_.Edit(), KeyScriptExhausted);
  EXPECT_EQ(term_->AttrAt(6, 3), 0x1F);
  EXPECT_EQ(term_->AttrAt(6, 4), 0x70);
  EXPECT_EQ(Screen().CursorRow(), 4);
  EXPECT_EQ(Screen().CursorColumn(), 6);
}

// The path is 1, Up to 3, Down to 1, Tab to 2, Shift-Tab to 1, Enter to 2, Enter to 3, and the
// last Enter accepts. Passing through field 1 again without typing keeps its "a".
TEST_F(EntryScreenTest, NavigationWrapsAndEnterOnTheLastFieldAccepts) {
  std::string a, b, c;
  screen_.AddField(TextField(1, 3, a, "X", 5));
  screen_.AddField(TextField(2, 4, b, "X", 5));
  screen_.AddField(TextField(3, 5, c, "X", 5));
  std::vector<int> entered;
  for (int id = 1; id <= 3; ++id)
    screen_.Field(id)->onEnter = [&](EntryScreen&, int field) { entered.push_back(field); };
  // Up from the first wraps to the last; Down from the last wraps to the first.
  Type({kUp, 'c', kDown, 'a', kTab, 'b', kShiftTab, kEnter, kEnter, kEnter});
  EXPECT_EQ(screen_.Edit(), EntryResult::kAccepted);
  EXPECT_EQ(entered, (std::vector<int>{1, 3, 1, 2, 1, 2, 3}));
  EXPECT_EQ(a, "a");
  EXPECT_EQ(b, "b");
  EXPECT_EQ(c, "c");
  EXPECT_EQ(screen_.ExitKey(), kEnter);
}

// Cancelling is not a rollback: the text of the current field reaches its variable under Esc and
// the right mouse button just as under F10. A fresh screen for each case keeps one result from
// leaking into the next, and the empty key queue shows that Edit stopped exactly at the exit key.
TEST_F(EntryScreenTest, AcceptAndCancelKeys) {
  struct Case {
    KeyCode key;
    EntryResult result;
  } cases[] = {{kCtrlEnter, EntryResult::kAccepted},
               {kF10, EntryResult::kAccepted},
               {kEsc, EntryResult::kCancelled},
               {kMouseRight, EntryResult::kCancelled}};
  for (const Case& c : cases) {
    std::string a, b;
    EntryScreen screen;
    screen.AddField(TextField(1, 3, a, "X", 5));
    screen.AddField(TextField(2, 4, b, "X", 5));
    Type({'q', c.key});
    EXPECT_EQ(screen.Edit(), c.result) << c.key;
    EXPECT_EQ(screen.ExitKey(), c.key);
    EXPECT_EQ(a, "q") << "the current field is stored either way";
    EXPECT_EQ(term_->PendingKeys(), 0u);
  }
}

// Edit is asked to start on protected field 1 and lands on 2. Tab and Up both skip the protected
// neighbours and wrap back to 2, and each such round counts as entering it again, hence three
// entries. Enter on 2 accepts because no editable field follows.
TEST_F(EntryScreenTest, ProtectedFieldsAreShownButSkipped) {
  std::string a = "one", b = "two", c = "three";
  screen_.AddField(TextField(1, 3, a, "X", 5));
  screen_.AddField(TextField(2, 4, b, "X", 5));
  screen_.AddField(TextField(3, 5, c, "X", 5));
  screen_.SetProtected(1, true);
  screen_.SetProtected(3, true);
  std::vector<int> entered;
  for (int id = 1; id <= 3; ++id)
    screen_.Field(id)->onEnter = [&](EntryScreen&, int field) { entered.push_back(field); };
  Type({kTab, kUp, kEnd, 'X', kEnter});
  EXPECT_EQ(screen_.Edit(1), EntryResult::kAccepted);
  EXPECT_EQ(entered, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(b, "twoX");
  EXPECT_EQ(Row(3).substr(5, 5), "one  ");
  EXPECT_EQ(Row(5).substr(5, 5), "three");
}

// No keys are queued, so any attempt to read one would throw. Edit has to draw the fields and
// return before its first read, and an exit key of 0 says that no key ended it.
TEST_F(EntryScreenTest, OnlyProtectedFieldsReturnAtOnce) {
  std::string a = "one";
  screen_.AddField(TextField(1, 3, a, "X", 5));
  screen_.SetProtected(1, true);
  EXPECT_EQ(screen_.Edit(), EntryResult::kAccepted);
  EXPECT_EQ(screen_.ExitKey(), 0);
  EXPECT_EQ(Row(3).substr(1, 8), "F1: one ");
}

// The cursor starts at the front of "x", so Backspace has nothing to delete and Del removes the
// letter. The two blanks still count as empty, so Tab and Ctrl-Enter are refused with one error
// each. Ctrl-Y clears the blanks, "k" satisfies the rule, and only then does Tab reach field 2.
TEST_F(EntryScreenTest, RequiredFieldCannotBeLeftEmpty) {
  CollectErrors();
  std::string a = "x", b;
  screen_.AddField(TextField(1, 3, a, "X", 5));
  screen_.AddField(TextField(2, 4, b, "X", 5));
  screen_.Field(1)->required = true;
  std::vector<int> entered;
  screen_.Field(2)->onEnter = [&](EntryScreen&, int field) { entered.push_back(field); };
  Type({kBackspace, kDel, ' ', ' ', kTab, kCtrlEnter, CtrlKey('Y'), 'k', kTab, kEsc});
  EXPECT_EQ(screen_.Edit(), EntryResult::kCancelled);
  EXPECT_EQ(errors_, (std::vector<std::string>{"Field is required.", "Field is required."}));
  EXPECT_EQ(entered, std::vector<int>{2});
  EXPECT_EQ(a, "k");
}

// The required check guards leaving and accepting, not cancelling; otherwise a user could not get
// out of an emptied field.
TEST_F(EntryScreenTest, CancelLeavesAnEmptyRequiredFieldAlone) {
  CollectErrors();
  std::string a = "x";
  screen_.AddField(TextField(1, 3, a, "X", 5));
  screen_.Field(1)->required = true;
  Type({kBackspace, kDel, kEsc});
  EXPECT_EQ(screen_.Edit(), EntryResult::kCancelled);
  EXPECT_TRUE(errors_.empty());
}

// The text goes from "abc" to "aZc" by overtyping, "aZ-c" by inserting, "aZ-" after Backspace, and
// " aZ-  " with the blanks. Leaving the field strips both ends, in the stored value and on the
// screen.
TEST_F(EntryScreenTest, TrimmingOnLeavingAndEditingKeys) {
  std::string a = "abc";
  screen_.AddField(TextField(1, 3, a, "X", 8));
  screen_.Field(1)->trim = true;
  // Home, Right, Ins (overtype) "Z", Ins (insert) "-", End, Backspace, two blanks, Home
  // and a leading blank.
  Type({kRight, kIns, 'Z', kIns, '-', kEnd, kBackspace, ' ', ' ', kHome, ' ', kEnter});
  screen_.Edit();
  EXPECT_EQ(a, "aZ-");
  EXPECT_EQ(Row(3).substr(5, 8), "aZ-     ");
}

// The first character typed replaces the text the field offers; a cursor or editing key
// first keeps it for editing.
TEST_F(EntryScreenTest, TypingReplacesTheOfferedTextUnlessAnEditingKeyCameFirst) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    std::string result;
  };
  // The cursor starts before the 7. Right then 6 inserts between the digits (762), End then 6
  // appends (726), and Del removes the 7 before the 6 goes in front of the 2 (62). Width 3 leaves
  // room for the one inserted digit.
  const Case cases[] = {
      {"typed", {'6', '0', kEnter}, "60"},
      {"right first", {kRight, '6', kEnter}, "762"},
      {"end first", {kEnd, '6', kEnter}, "726"},
      {"backspace first", {kEnd, kBackspace, '6', kEnter}, "76"},
      {"del first", {kDel, '6', kEnter}, "62"},
      {"ctrl-y still clears", {CtrlKey('Y'), '5', kEnter}, "5"},
  };
  for (const Case& c : cases) {
    std::string margin = "72";
    EntryScreen screen;
    screen.SetErrorHandler([](const std::string&) {});
    screen.AddField(TextField(1, 3, margin, "XXX", 3));
    for (KeyCode key : c.keys) term_->PushKey(key);
    screen.Edit();
    EXPECT_EQ(margin, c.result) << c.name;
  }
}

// Width limits what is visible and maxLength what is kept: six characters fit in a four-cell
// field, and the seventh, "g", is dropped.
TEST_F(EntryScreenTest, TextLongerThanTheFieldScrolls) {
  std::string a;
  EntryField f = TextField(1, 3, a, "X", 4);
  f.maxLength = 6;
  screen_.AddField(f);
  Type("abcdefg");
  Type({kEnter});
  screen_.Edit();
  EXPECT_EQ(a, "abcdef");
  EXPECT_EQ(Row(3).substr(5, 5), "abcd ");  // shown from its start once left
}

// The picture "99" gives two cells, in which a one-digit value is shown right-aligned. The limits
// are checked when the field is left, so a number out of range can stand there while it is typed.
EntryField NumberField(int id, uint8_t& value, int64_t minimum, int64_t maximum) {
  EntryField f;
  f.id = id;
  f.kind = FieldKind::kNumber;
  f.row = 3;
  f.column = 26;
  f.picture = "99";
  f.minimum = minimum;
  f.maximum = maximum;
  f.colors = kColors;
  f.number = BindNumber(value);
  return f;
}

TEST_F(EntryScreenTest, NumberOutOfRangeStaysInEditing) {
  CollectErrors();
  uint8_t selection = 1;
  screen_.AddField(NumberField(1, selection, 0, 10));
  // Leftovers under the field prove that drawing " 1" also paints the leading blank; if it skipped
  // that cell, an "x" would remain.
  Screen().Write(26, 3, "xx", 7);
  screen_.Draw();
  EXPECT_EQ(Row(3).substr(25, 2), " 1");
  // The first digit replaces the number; 11 is refused, then Backspace and 0 give 10.
  Type({'1', '1', kEnter, kBackspace, '0', kEnter});
  EXPECT_EQ(screen_.Edit(), EntryResult::kAccepted);
  EXPECT_EQ(errors_, std::vector<std::string>{"Enter a number from 0 to 10."});
  EXPECT_EQ(selection, 10);
  EXPECT_EQ(Row(3).substr(25, 2), "10");
}

TEST_F(EntryScreenTest, NumberRefusesLettersAndEmptyMeansZero) {
  uint8_t selection = 5;
  screen_.AddField(NumberField(1, selection, 0, 10));
  // Backspace keeps the number for editing: after End it deletes its digit.
  Type({'a', kEnd, kBackspace, kEnter});
  screen_.Edit();
  EXPECT_EQ(term_->BellCount(), 1);
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(Row(3).substr(25, 2), " 0");
}

// SetFieldText puts in "x1" although the picture takes digits only, so the check on leaving has to
// catch it. Home and Del then remove the "x", and the remaining 1 is accepted.
TEST_F(EntryScreenTest, NumberTextSetByAHookIsCheckedLikeTypedText) {
  CollectErrors();
  uint8_t selection = 5;
  screen_.AddField(NumberField(1, selection, 0, 10));
  screen_.Field(1)->onEnter = [](EntryScreen& s, int id) { s.SetFieldText(id, "x1"); };
  Type({kEnter, kHome, kDel, kEnter});
  screen_.Edit();
  EXPECT_EQ(errors_, std::vector<std::string>{"Enter a number from 0 to 10."});
  EXPECT_EQ(selection, 1);
}

// The label "Date: " takes columns 62 to 67, so the ten-character date starts at 68. The bound
// number is a day number of the calendar; the time tests reuse this builder with seconds since
// midnight.
EntryField DateField(int id, int32_t& day) {
  EntryField f;
  f.id = id;
  f.kind = FieldKind::kDate;
  f.label = "Date: ";
  f.labelRow = 5;
  f.labelColumn = 62;
  f.row = 5;
  f.column = 68;
  f.colors = kColors;
  f.number = BindNumber(day);
  return f;
}

// End stands on the last digit, so three steps left reach the first digit of the year. In the test
// calendar today is day 147011; 5 January 1996 is day 147316 and refused, while 5 January 1994 is
// day 146572 and taken.
TEST_F(EntryScreenTest, DateAfterTodayIsRefusedAndTheFieldStays) {
  CollectErrors();
  TestCalendar cal;
  cal.today = TestDay(1995, 3, 10);
  screen_.SetCalendar(cal.Get());
  int32_t day = TestDay(1990, 1, 5);
  screen_.AddField(DateField(1, day));
  screen_.Draw();
  EXPECT_EQ(Row(5).substr(61, 16), "Date:  1/05/1990");
  // Overwrite the year with 1996 (after today): refused; then 1994 is taken.
  Type({kEnd, kLeft, kLeft, kLeft, '1', '9', '9', '6', kEnter});
  Type({kLeft, kLeft, kLeft, '1', '9', '9', '4', kEnter});
  EXPECT_EQ(screen_.Edit(), EntryResult::kAccepted);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(day, TestDay(1994, 1, 5));
  EXPECT_EQ(Row(5).substr(67, 10), " 1/05/1994");
}

TEST_F(EntryScreenTest, DateTypedFromTheStartSkipsTheSeparators) {
  TestCalendar cal;
  // Today has to lie after the typed date: with the calendar's default of day 0, 12/25/1999 would
  // be in the future and refused.
  cal.today = TestDay(2000, 1, 1);
  screen_.SetCalendar(cal.Get());
  int32_t day = 0;
  screen_.AddField(DateField(1, day));
  Type("12251999");
  Type({kEnter});
  screen_.Edit();
  EXPECT_EQ(day, TestDay(1999, 12, 25));
}

// The calendar has no date for -1, so the field shows only its separators. Moving the cursor
// changes nothing, and an unchanged field is accepted without converting its text, which would
// have failed here.
TEST_F(EntryScreenTest, UntouchedDateKeepsEvenAValueWithoutADate) {
  TestCalendar cal;
  screen_.SetCalendar(cal.Get());
  int32_t day = -1;
  screen_.AddField(DateField(1, day));
  Type({kRight, kLeft, kEnter});
  EXPECT_EQ(screen_.Edit(), EntryResult::kAccepted);
  EXPECT_EQ(day, -1);
  EXPECT_EQ(Row(5).substr(67, 10), "  /  /    ");
}

// The blank and 1 fill the hour, the cursor passes the colon, 3 and 0 fill the minutes around the
// refused "x", and "p" switches to pm. 1:30 pm is stored as 46800 + 1800 = 48600 seconds.
TEST_F(EntryScreenTest, TimeFieldEditsHoursMinutesAndAmPm) {
  CollectErrors();
  int32_t seconds = 0;  // shown as 12:00 am
  EntryField f = DateField(1, seconds);
  f.kind = FieldKind::kTime;
  screen_.AddField(f);
  screen_.Draw();
  EXPECT_EQ(Row(5).substr(67, 8), "12:00 am");
  // " 1:3x" refused as letters are not digits (bell), then pm.
  Type({' ', '1', '3', 'x', '0', 'p', kEnter});
  screen_.Edit();
  EXPECT_EQ(term_->BellCount(), 1);
  EXPECT_EQ(seconds, 13 * 3600 + 30 * 60);
  EXPECT_EQ(Row(5).substr(67, 8), " 1:30 pm");
}

// Typing 13 over " 1:00 am" gives an hour that a twelve-hour clock lacks, so Enter reports an
// error and the field stays open until the hour is 1 again.
TEST_F(EntryScreenTest, InvalidTimeIsRefused) {
  CollectErrors();
  int32_t seconds = 3600;
  EntryField f = DateField(1, seconds);
  f.kind = FieldKind::kTime;
  screen_.AddField(f);
  Type({'1', '3', kEnter, kHome, ' ', '1', kEnter});
  screen_.Edit();
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(seconds, 3600);  // " 1:00 am" again
}

EntryField ToggleField(int id, uint8_t& value) {
  EntryField f;
  f.id = id;
  f.kind = FieldKind::kToggle;
  f.row = 7;
  f.column = 52;
  f.width = 7;
  f.colors = kColors;
  f.toggleTexts = {{0, "PUBLIC"}, {1, "PRIVATE"}};
  f.number = BindNumber(value);
  return f;
}

// Blank and "+" step forward, "-" steps back, and both wrap at the ends of the table. A value
// outside the table survives if no stepping key is pressed; a step forward from it starts at the
// first entry.
TEST_F(EntryScreenTest, ToggleStepsThroughItsTable) {
  struct Case {
    std::vector<KeyCode> keys;
    uint8_t start;
    uint8_t result;
    const char* shown;
  } cases[] = {
      {{' '}, 0, 1, "PRIVATE"}, {{'+', '+'}, 0, 0, "PUBLIC "},
      {{'-'}, 0, 1, "PRIVATE"}, {{'x', kLeft}, 1, 1, "PRIVATE"},  // other keys do nothing
      {{}, 5, 5, "       "},                                      // a value not listed shows blanks
      {{' '}, 5, 0, "PUBLIC "},
  };
  for (const Case& c : cases) {
    uint8_t value = c.start;
    EntryScreen screen;
    screen.AddField(ToggleField(1, value));
    for (KeyCode key : c.keys) term_->PushKey(key);
    term_->PushKey(kEnter);
    screen.Edit();
    EXPECT_EQ(value, c.result);
    EXPECT_EQ(Row(7).substr(51, 7), c.shown);
  }
}

TEST_F(EntryScreenTest, ToggleWithItsOwnStep) {
  uint8_t value = 0;
  EntryField f = ToggleField(1, value);
  f.toggleTexts = {{0, "N"}, {1, "Y"}};
  f.width = 1;
  // 0, 1, 2, 0 forward; back from 0 goes to 2 (2 shows blank).
  f.step = [](int64_t v, int direction) -> int64_t {
    if (direction > 0) return v >= 2 ? 0 : v + 1;
    return v <= 0 ? 2 : v - 1;
  };
  screen_.AddField(f);
  Type({' ', ' ', kEnter});
  screen_.Edit();
  EXPECT_EQ(value, 2);
  EXPECT_EQ(Row(7).substr(51, 1), " ");
  // A second Edit continues from the stored 2, and three steps back go 1, 0, 2. The table lists
  // only 0 and 1, so reaching 2 shows that the field's own step function is used.
  Type({'-', '-', '-', kEnter});
  screen_.Edit();
  EXPECT_EQ(value, 2);
}

// Leaving trims the text, stores it and then calls onLeave, so that hook sees "MYBBS" both in the
// field and in the bound string. CurrentField already names the new field inside its onEnter, and
// is -1 once Edit has returned.
TEST_F(EntryScreenTest, HooksSeeAndReplaceTheFieldText) {
  std::string bbs, conference;
  screen_.AddField(TextField(0, 3, bbs, "!", 8));
  screen_.AddField(TextField(1, 4, conference, "X", 15));
  screen_.Field(0)->trim = true;
  screen_.Field(1)->trim = true;
  std::vector<std::string> log;
  // A pick list stand-in: entering the BBS field offers a choice padded with blanks.
  screen_.Field(0)->onEnter = [&](EntryScreen& s, int id) {
    log.push_back("enter " + std::to_string(id));
    s.SetFieldText(id, "MYBBS   ");
  };
  screen_.Field(0)->onLeave = [&](EntryScreen& s, int id) {
    log.push_back("leave " + std::to_string(id) + " [" + s.FieldText(id) + "] stored [" + bbs +
                  "]");
  };
  screen_.Field(1)->onEnter = [&](EntryScreen& s, int id) {
    log.push_back("enter " + std::to_string(id) + " current " + std::to_string(s.CurrentField()));
  };
  Type({kEnter, kEsc});
  EXPECT_EQ(screen_.Edit(), EntryResult::kCancelled);
  EXPECT_EQ(log, (std::vector<std::string>{"enter 0", "leave 0 [MYBBS] stored [MYBBS]",
                                           "enter 1 current 1"}));
  EXPECT_EQ(screen_.CurrentField(), -1);
}

}  // namespace
}  // namespace zr::tui

namespace zr::tui {
namespace {

// Any sequence of keys leaves every field within its picture and length.
TEST_F(EntryScreenTest, RandomKeysKeepEveryFieldWithinItsRules) {
  TestCalendar cal;
  cal.today = TestDay(2000, 1, 1);
  screen_.SetCalendar(cal.Get());
  CollectErrors();
  std::string digits = "12", upper, longText;
  uint8_t number = 3, toggle = 0;
  int32_t day = TestDay(1990, 5, 5), seconds = 4000;
  screen_.AddField(TextField(1, 3, digits, "9", 6));
  screen_.AddField(TextField(2, 4, upper, "!", 6));
  EntryField scrolling = TextField(3, 5, longText, "X", 4);
  scrolling.maxLength = 9;
  screen_.AddField(scrolling);
  screen_.AddField(NumberField(4, number, 0, 10));
  screen_.AddField(DateField(5, day));
  EntryField time = DateField(6, seconds);
  time.kind = FieldKind::kTime;
  time.row = 6;
  screen_.AddField(time);
  screen_.AddField(ToggleField(7, toggle));
  // A code page 437 field that turns UTF-8 at the first character the code page lacks.
  std::string unicode;
  EntryField turning = TextField(8, 7, unicode, "!", 4);
  turning.maxLength = 9;
  turning.onUnicode = [](EntryScreen&, int, char32_t) { return true; };
  screen_.AddField(turning);
  const KeyCode keys[] = {kLeft,
                          kRight,
                          kHome,
                          kEnd,
                          kBackspace,
                          kDel,
                          kIns,
                          kTab,
                          kShiftTab,
                          kUp,
                          kDown,
                          CtrlKey('Y'),
                          ' ',
                          '+',
                          '-',
                          '0',
                          '5',
                          '9',
                          'a',
                          'P',
                          'z',
                          0xE1,
                          0x0000,
                          kPgUp,
                          UnicodeKey(0x65E5),
                          UnicodeKey(0x20AC),
                          KeyOfChar(0x81)};
  // A fixed seed makes every run send the same keys, so a failure can be repeated. The unsigned
  // multiplication wraps by definition, and the index uses the upper bits because the low bits of
  // such a generator repeat after short cycles.
  uint32_t state = 12345;
  for (int i = 0; i < 3000; ++i) {
    state = state * 1103515245u + 12345u;
    term_->PushKey(keys[(state >> 16) % std::size(keys)]);
  }
  term_->PushKey(kEsc);
  // Enter is left out of the mix: on the last field it would accept before the end.
  EXPECT_EQ(screen_.Edit(), EntryResult::kCancelled);
  EXPECT_EQ(term_->PendingKeys(), 0u);
  EXPECT_LE(digits.size(), 6u);
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
  EXPECT_LE(upper.size(), 6u);
  EXPECT_EQ(upper.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << upper;
  EXPECT_LE(longText.size(), 9u);
  // Esc may arrive while a field holds half-typed text, and cancelling stores the current field
  // where it can; the bound variables must be within their limits even then.
  EXPECT_LE(number, 10);
  EXPECT_GE(day, 0);
  EXPECT_LE(day, cal.today);
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 86400);
  EXPECT_LE(toggle, 1);
  EXPECT_LE(unicode.size(), 9u);
  for (size_t at = 0; at < unicode.size(); at += DecodeUtf8(unicode, at).length) {
    // This has to be an ASSERT: a length of 0 would never advance the loop, and an EXPECT would
    // let it run forever.
    ASSERT_NE(DecodeUtf8(unicode, at).length, 0u) << "whole UTF-8 characters only";
  }
}

}  // namespace
}  // namespace zr::tui

namespace zr::tui {
namespace {

// A UTF-8 text field (or one that turns UTF-8 through its hook) edits whole characters,
// upper-cases only ASCII and code page 437 letters under "!", and keeps its byte limit
// between characters; a code page 437 field without a hook refuses such keys.
TEST_F(EntryScreenTest, Utf8TextFields) {
  // The bytes in value and stored are UTF-8 where utf8 is set or the hook agrees, and code page
  // 437 otherwise. The maxLength member counts bytes, not characters.
  struct Case {
    const char* name;
    std::string value;
    bool utf8 = true;
    int hook = 0;  // 0 none, 1 agrees, -1 refuses
    std::vector<KeyCode> keys;
    std::string stored;
    int bells = 0;
    int maxLength = 30;
  };
  const KeyCode nichi = UnicodeKey(0x65E5), hon = UnicodeKey(0x672C), ya = UnicodeKey(0x044F);
  // With a limit of 6, "A" and one three-byte character make 4 bytes; another would make 7 and
  // rings the bell. An offered value of 6 bytes under a limit of 5 is cut to 3 without a bell.
  // When the hook agrees, the existing text is converted too: byte 82 becomes C3 A9. The "b"
  // stands in a literal of its own because a hex escape would otherwise swallow it.
  const Case cases[] = {
      {"backspace takes a whole character", "a\xe6\x97\xa5", true, 0, {kEnd, kBackspace}, "a"},
      {"del and overtype take whole characters",
       "\xe6\x97\xa5\xc3\xbc"
       "b",
       true,
       0,
       {kDel, kIns, KeyOfChar(0x81)},
       "\xc3\x9c"
       "b"},
      {"upper case for code page letters only",
       "",
       true,
       0,
       {KeyOfChar('a'), KeyOfChar(0x81), ya, nichi},
       "A\xc3\x9c\xd1\x8f\xe6\x97\xa5"},
      {"the limit counts bytes, cut between characters",
       "",
       true,
       0,
       {KeyOfChar('a'), nichi, hon},
       "A\xe6\x97\xa5",
       1,
       6},
      {"an offered value longer than the limit is cut between characters",
       "\xe6\x97\xa5\xe6\x9c\xac",
       true,
       0,
       {kEnd},
       "\xe6\x97\xa5",
       0,
       5},
      {"code page 437 field turns utf-8 through its hook",
       "Caf\x82",
       false,
       1,
       {kEnd, nichi},
       "Caf\xc3\xa9\xe6\x97\xa5"},
      {"a refusing hook keeps the field", "Caf\x82", false, -1, {kEnd, nichi}, "Caf\x82"},
      {"no hook: refused with the bell", "x", false, 0, {kEnd, nichi}, "x", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryScreen screen;
    std::string value = c.value;
    EntryField f = TextField(1, 3, value, "!", 10);
    f.maxLength = c.maxLength;
    f.utf8 = c.utf8;
    std::vector<char32_t> asked;
    if (c.hook != 0) {
      f.onUnicode = [&](EntryScreen&, int, char32_t ch) {
        asked.push_back(ch);
        return c.hook > 0;
      };
    }
    screen.AddField(f);
    // One terminal serves all the cases and its bell count keeps growing, so only the difference
    // belongs to this case.
    const int bellsBefore = term_->BellCount();
    // Home comes first so that the offered text is kept for editing rather than replaced by the
    // first character typed.
    term_->PushKeys({kHome});
    for (KeyCode key : c.keys) term_->PushKeys({key});
    term_->PushKeys({kEnter});
    EXPECT_EQ(screen.Edit(), EntryResult::kAccepted);
    EXPECT_EQ(value, c.stored);
    EXPECT_EQ(term_->BellCount() - bellsBefore, c.bells);
    EXPECT_EQ(asked.size(), c.hook != 0 ? 1u : 0u);
  }
}

// The field's columns count cells: a wide character takes two, the cursor stands after
// it, and a text wider than the field scrolls by characters.
TEST_F(EntryScreenTest, Utf8FieldWidthCountsCells) {
  std::string value = "\xe6\x97\xa5\xe6\x9c\xac";  // 日本: four cells
  EntryField f = TextField(1, 3, value, "X", 6);
  f.utf8 = true;
  f.maxLength = 30;
  screen_.AddField(f);
  screen_.Draw();
  // The offsets here are bytes: five one-byte characters precede the field, and then two
  // characters of three bytes and two blanks make 8 bytes for six cells.
  EXPECT_EQ(Screen().RowUtf8(3).substr(5, 8), "\xe6\x97\xa5\xe6\x9c\xac  ");
  Type({kEnd});
  Type({UnicodeKey(0x8A9E)});  // 語: six cells, the cursor past the field's end
  Type({KeyOfChar('x')});
  Type({kEnter});
  EXPECT_EQ(screen_.Edit(), EntryResult::kAccepted);
  EXPECT_EQ(value,
            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"
            "x");
  // Left again, the field shows its start: 日本語 in six cells, x beyond them.
  EXPECT_EQ(Screen().RowUtf8(3).substr(5, 9), "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
}

}  // namespace
}  // namespace zr::tui
