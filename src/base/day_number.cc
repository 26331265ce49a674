/*
 * Converts between calendar dates and day counts by adding or subtracting one fixed std::chrono
 * origin, and folds clock times into seconds of a day; the clock readers go through the same
 * conversions.
 */
#include "base/day_number.h"

#include <chrono>

namespace zr::base {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

const sys_days kDayZero = sys_days{year_month_day{year{kFirstYear}, month{1}, day{1}}};

}  // namespace

int32_t DayNumber(int y, unsigned m, unsigned d) {
  // Must come before the year is constructed, since std::chrono::year cannot hold every int.
  if (y < kFirstYear || y > kLastYear) return kInvalidDay;
  year_month_day date{year{y}, month{m}, day{d}};
  if (!date.ok()) return kInvalidDay;
  return static_cast<int32_t>((sys_days{date} - kDayZero).count());
}

int32_t DayNumber(const CivilDate& date) {
  return DayNumber(date.year, date.month, date.day);
}

// Leaves date untouched on false; day 60 gives 1 March 1600, a leap year.
bool DateOfDay(int32_t dayNumber, CivilDate& date) {
  static const int32_t kLastDay = DayNumber(kLastYear, 12, 31);
  if (dayNumber < 0 || dayNumber > kLastDay) return false;
  year_month_day ymd{kDayZero + std::chrono::days{dayNumber}};
  date.year = static_cast<int>(ymd.year());
  date.month = static_cast<unsigned>(ymd.month());
  date.day = static_cast<unsigned>(ymd.day());
  return true;
}

int32_t TimeOfDay(int hours, int minutes, int seconds) {
  // Widened first, so large hours cannot overflow 32 bits.
  int64_t t = static_cast<int64_t>(hours) * 3600 + static_cast<int64_t>(minutes) * 60 + seconds;
  t %= kSecondsPerDay;
  // The remainder keeps the dividend's sign: hours -1 gives -3600, lifted here to 82800.
  if (t < 0) t += kSecondsPerDay;
  return static_cast<int32_t>(t);
}

int32_t Today() {
  platform::LocalDateTime now = platform::CurrentClock().Now();
  return DayNumber(now.year, now.month, now.day);
}

int32_t TimeNow() {
  platform::LocalDateTime now = platform::CurrentClock().Now();
  return TimeOfDay(now.hour, now.minute, now.second);
}

}  // namespace zr::base
