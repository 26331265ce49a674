/*
 * Checks the functions that turn keystrokes and stored numbers into field text and back, without a
 * terminal or an entry screen. Picture and slot functions judge one character at one position, and
 * an empty optional means refused. The format functions write dates and times at fixed positions,
 * and the parse functions read the same layout back or return nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "entry_screen_calendar.h"
#include "tui/entry_picture.h"

namespace zr::tui {
namespace {

TEST(EntryPictureTest, PictureCharacters) {
  struct Case {
    char picture;
    uint8_t typed;
    std::optional<uint8_t> result;
  } cases[] = {
      {'!', 'a', 'A'},          {'!', 'Z', 'Z'},          {'!', '5', '5'}, {'!', 0x84, 0x84},
      {'X', 'a', 'a'},          {'X', ' ', ' '},          {'9', '7', '7'}, {'9', 'a', std::nullopt},
      {'9', ' ', std::nullopt}, {'9', '-', std::nullopt},
  };
  // The typed byte is printed as a number, since it may not be a printable character.
  for (const Case& c : cases)
    EXPECT_EQ(ApplyPicture(c.picture, c.typed), c.result) << c.picture << " " << int(c.typed);
}

// Positions past the end use the last picture character, and an empty picture takes characters as
// typed.
TEST(EntryPictureTest, PicturePositionRepeatsTheLastCharacter) {
  EXPECT_EQ(PictureAt("9!", 0), '9');
  EXPECT_EQ(PictureAt("9!", 1), '!');
  EXPECT_EQ(PictureAt("9!", 5), '!');
  EXPECT_EQ(PictureAt("", 3), 'X');
}

TEST(EntryPictureTest, DatesShowMonthWithBlankAndDayWithZero) {
  TestCalendar cal;
  // In the test calendar this is 390 * 372 + 4 = day 145084.
  EXPECT_EQ(FormatDate(TestDay(1990, 1, 5), cal.Get()), " 1/05/1990");
  EXPECT_EQ(FormatDate(TestDay(1999, 12, 31), cal.Get()), "12/31/1999");
  EXPECT_EQ(FormatDate(0, cal.Get()), " 1/01/1600");
  EXPECT_EQ(FormatDate(-1, cal.Get()), "  /  /    ");
}

// Both ends of the range count as valid: today is accepted and tomorrow refused, day 0 is accepted
// and the day before it refused.
TEST(EntryPictureTest, DatesReadBackWithinDayZeroToToday) {
  TestCalendar cal;
  cal.today = TestDay(2000, 6, 15);
  struct Case {
    const char* text;
    std::optional<int64_t> day;
  } cases[] = {
      {" 1/05/1990", TestDay(1990, 1, 5)},
      {"01/05/1990", TestDay(1990, 1, 5)},
      {" 6/15/2000", TestDay(2000, 6, 15)},  // today itself
      {" 6/16/2000", std::nullopt},          // after today
      {" 1/01/1600", 0},                     // day 0
      {"12/31/1599", std::nullopt},          // before day 0
      {" 2/30/1990", std::nullopt},          // no such date
      {"13/01/1990", std::nullopt},
      {"  /05/1990", std::nullopt},         // month missing
      {" 1/ 5/1990", TestDay(1990, 1, 5)},  // a blank before the digit is allowed
      {" 1/5 /1990", std::nullopt},         // a blank after it is not
      {" 1-05-1990", std::nullopt},
      {" 1/05/199", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDate(c.text, cal.Get()), c.day) << c.text;
}

// Seconds are cut off, not rounded, and values outside one day wrap: 86460 shows as 60 and -60 as
// 86340.
TEST(EntryPictureTest, TimesOnTheTwelveHourClock) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "12:00 am"},
      {59, "12:00 am"},
      {3600 + 5 * 60, " 1:05 am"},
      {12 * 3600, "12:00 pm"},
      {13 * 3600 + 1800, " 1:30 pm"},
      {86399, "11:59 pm"},
      {86400 + 60, "12:01 am"},
      {-60, "11:59 pm"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTime(c.seconds), c.text) << c.seconds;
}

// Hour 12 counts as 0 before am or pm is added, so 12:00 am is 0 and 12:00 pm is 43200. A blank
// may stand for the leading digit of the hour, but not for the whole hour.
TEST(EntryPictureTest, TimesReadBack) {
  struct Case {
    const char* text;
    std::optional<int64_t> seconds;
  } cases[] = {
      {"12:00 am", 0},
      {" 1:05 am", 3900},
      {"12:00 pm", 43200},
      {" 1:30 pm", 48600},
      {"11:59 pm", 86340},
      {"01:05 am", 3900},
      {"13:00 pm", std::nullopt},
      {" 0:10 am", std::nullopt},
      {" 1:60 am", std::nullopt},
      {" 1:05 xm", std::nullopt},
      {"  :05 am", std::nullopt},
      {" 1.05 am", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTime(c.text), c.seconds) << c.text;
}

// The m of am and pm is no slot, so one letter sets the half of the day; a capital P is stored
// small to match the formatted text.
TEST(EntryPictureTest, SlotsSkipSeparators) {
  std::string dateSlots, timeSlots;
  for (size_t i = 0; i < 10; ++i) dateSlots += IsDateSlot(i) ? 's' : '-';
  for (size_t i = 0; i < 8; ++i) timeSlots += IsTimeSlot(i) ? 's' : '-';
  EXPECT_EQ(dateSlots, "ss-ss-ssss");
  EXPECT_EQ(timeSlots, "ss-ss-s-");
  EXPECT_EQ(TimeSlotChar(6, 'P'), uint8_t{'p'});
  EXPECT_EQ(TimeSlotChar(6, '1'), std::nullopt);
  EXPECT_EQ(TimeSlotChar(0, 'a'), std::nullopt);
  EXPECT_EQ(DateSlotChar(0, ' '), uint8_t{' '});
  EXPECT_EQ(DateSlotChar(2, '1'), std::nullopt);
}

}  // namespace
}  // namespace zr::tui
