/*
 * Checks the day number conversion in both directions against known dates, its limits, and the
 * wrap of the time of day.
 */
#include "base/day_number.h"

#include <gtest/gtest.h>

namespace zr::base {
namespace {

struct DayCase {
  int year;
  unsigned month, day;
  int32_t number;
};

TEST(DayNumber, KnownDays) {
  // Day 0 is 1 January 1600, a leap year, so 1 March is 31 + 29 = 60. The 400 years to 2000 have
  // 146097 days, which makes 31 December 1999 day 146096.
  const DayCase cases[] = {
      {1600, 1, 1, 0},        {1600, 3, 1, 60},  {1990, 1, 1, 142445},
      {1999, 12, 31, 146096}, {1600, 2, 29, 59}, {2000, 2, 29, 146156},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.number) << c.year << "-" << c.month;
    CivilDate back;
    ASSERT_TRUE(DateOfDay(c.number, back));
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
  }
}

TEST(DayNumber, InvalidDates) {
  EXPECT_EQ(DayNumber(1599, 12, 31), kInvalidDay);
  EXPECT_EQ(DayNumber(4000, 1, 1), kInvalidDay);
  EXPECT_EQ(DayNumber(1900, 2, 29), kInvalidDay);
  EXPECT_EQ(DayNumber(2001, 13, 1), kInvalidDay);
  CivilDate d;
  EXPECT_FALSE(DateOfDay(kInvalidDay, d));
  // The day after the last valid one must be refused as well.
  EXPECT_FALSE(DateOfDay(DayNumber(3999, 12, 31) + 1, d));
}

TEST(TimeOfDay, WrapsAtMidnight) {
  EXPECT_EQ(TimeOfDay(0, 0, 0), 0);
  EXPECT_EQ(TimeOfDay(23, 59, 59), 86399);
  EXPECT_EQ(TimeOfDay(24, 0, 1), 1);
}

}  // namespace
}  // namespace zr::base
