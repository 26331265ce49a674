// Owns the calendar arithmetic of stored dates and times: day numbers count days from
// 1 January 1600 (day 0) in the proleptic Gregorian calendar, -1 is an invalid date, and
// valid dates run from year 1600 to year 3999. Times are seconds after midnight.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace zr::base {

constexpr int32_t kInvalidDay = -1;
constexpr int kFirstYear = 1600;
constexpr int kLastYear = 3999;
constexpr int32_t kSecondsPerDay = 86400;

struct CivilDate {
  int year = kFirstYear;
  unsigned month = 1;  // 1 to 12
  unsigned day = 1;    // 1 to 31
};

// Day number of a calendar date; kInvalidDay when the date does not exist or lies
// outside the years 1600 to 3999.
int32_t DayNumber(int year, unsigned month, unsigned day);
int32_t DayNumber(const CivilDate& date);

// Calendar date of a valid day number; false for kInvalidDay or a day beyond 3999.
bool DateOfDay(int32_t day, CivilDate& date);

// hours * 3600 + minutes * 60 + seconds, taken modulo one day.
int32_t TimeOfDay(int hours, int minutes, int seconds);

// Today's day number and the time now, from the program's current clock.
int32_t Today();
int32_t TimeNow();

}  // namespace zr::base
