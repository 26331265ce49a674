/*
 * Converts between stored numbers and the fixed-width texts of date and time fields, and filters
 * typed characters. FormatDate and FormatTime produce the layouts that ParseDate and ParseTime
 * check position by position, so a change to one side needs the same change on the other. The slot
 * functions guard typing at those same positions. Dates depend on the caller's DateCalendar, whose
 * functions may be unset.
 */
#include "tui/entry_picture.h"

#include <cstdio>

namespace zr::tui {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr size_t kAmPmSlot = 6;

bool IsDigit(uint8_t ch) {
  return ch >= '0' && ch <= '9';
}

// The number in text[from, from + count), blanks allowed before the digits; nothing when
// there are no digits or something else stands there.
std::optional<int> NumberIn(std::string_view text, size_t from, size_t count) {
  if (text.size() < from + count) return std::nullopt;
  int value = 0;
  bool digits = false;
  for (size_t i = from; i < from + count; ++i) {
    auto ch = static_cast<uint8_t>(text[i]);
    // Blanks count only before the first digit: " 5" reads as 5, but "5 " is refused.
    if (ch == ' ' && !digits) continue;
    if (!IsDigit(ch)) return std::nullopt;
    value = value * 10 + (ch - '0');
    digits = true;
  }
  return digits ? std::optional<int>(value) : std::nullopt;
}

std::optional<uint8_t> DigitOrBlank(uint8_t ch) {
  if (IsDigit(ch) || ch == ' ') return ch;
  return std::nullopt;
}

}  // namespace

// "!" changes only ASCII a to z. An unknown picture character lets everything through, like "X".
std::optional<uint8_t> ApplyPicture(char picture, uint8_t ch) {
  switch (picture) {
    case '9':
      if (IsDigit(ch)) return ch;
      return std::nullopt;
    case '!':
      if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
      return ch;
    default:
      return ch;
  }
}

char PictureAt(std::string_view picture, size_t index) {
  if (picture.empty()) return 'X';
  // The last picture character repeats: with "9X", index 5 is treated as "X".
  return picture[index < picture.size() ? index : picture.size() - 1];
}

std::string FormatDate(int64_t day, const DateCalendar& calendar) {
  int year = 0;
  unsigned month = 0, dayOfMonth = 0;
  // The range test must precede the cast to int32_t, which would otherwise turn a large day into a
  // different one.
  if (day < INT32_MIN || day > INT32_MAX || !calendar.split ||
      !calendar.split(static_cast<int32_t>(day), year, month, dayOfMonth))
    return "  /  /    ";
  char text[32];
  // The remainders hold month and day to two digits and the year to four, so the slashes stay at
  // indexes 2 and 5.
  std::snprintf(text, sizeof text, "%2u/%02u/%04d", month % 100, dayOfMonth % 100, year % 10000);
  return text;
}

std::optional<int64_t> ParseDate(std::string_view text, const DateCalendar& calendar) {
  if (text.size() != kDateWidth || text[2] != '/' || text[5] != '/' || !calendar.join)
    return std::nullopt;
  auto month = NumberIn(text, 0, 2), day = NumberIn(text, 3, 2), year = NumberIn(text, 6, 4);
  if (!month || !day || !year) return std::nullopt;
  int32_t number = calendar.join(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  // A negative number from join means no valid date. The upper limit applies only when the
  // calendar supplies today.
  if (number < 0) return std::nullopt;
  if (calendar.today && number > calendar.today()) return std::nullopt;
  return number;
}

std::string FormatTime(int64_t seconds) {
  int64_t s = seconds % kSecondsPerDay;
  // C++ keeps the sign in %, so -60 becomes 86340 and shows as "11:59 pm".
  if (s < 0) s += kSecondsPerDay;
  int hour = static_cast<int>(s / 3600), minute = static_cast<int>(s / 60 % 60);
  int shown = hour % 12 == 0 ? 12 : hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%2d:%02d %s", shown, minute, hour < 12 ? "am" : "pm");
  return text;
}

std::optional<int64_t> ParseTime(std::string_view text) {
  if (text.size() != kTimeWidth || text[2] != ':' || text[5] != ' ' || text[7] != 'm')
    return std::nullopt;
  auto hour = NumberIn(text, 0, 2), minute = NumberIn(text, 3, 2);
  if (!hour || !minute || *hour < 1 || *hour > 12 || *minute > 59) return std::nullopt;
  bool pm = text[kAmPmSlot] == 'p';
  if (!pm && text[kAmPmSlot] != 'a') return std::nullopt;
  // 12 counts as hour 0 of its half day: 12:05 am gives 300 seconds and 12:05 pm gives 43500.
  int hour24 = *hour % 12 + (pm ? 12 : 0);
  return int64_t{hour24} * 3600 + int64_t{*minute} * 60;
}

bool IsDateSlot(size_t index) {
  return index < kDateWidth && index != 2 && index != 5;
}

bool IsTimeSlot(size_t index) {
  return index == 0 || index == 1 || index == 3 || index == 4 || index == kAmPmSlot;
}

std::optional<uint8_t> DateSlotChar(size_t index, uint8_t ch) {
  if (!IsDateSlot(index)) return std::nullopt;
  return DigitOrBlank(ch);
}

std::optional<uint8_t> TimeSlotChar(size_t index, uint8_t ch) {
  if (!IsTimeSlot(index)) return std::nullopt;
  if (index != kAmPmSlot) return DigitOrBlank(ch);
  // Stored in lower case because ParseTime accepts only "a" and "p" there.
  if (ch == 'a' || ch == 'A') return uint8_t{'a'};
  if (ch == 'p' || ch == 'P') return uint8_t{'p'};
  return std::nullopt;
}

}  // namespace zr::tui
