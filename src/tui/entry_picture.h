// Owns the pictures of the entry-screen component: what a picture character lets through,
// and the fixed date ("MM/dd/yyyy") and time ("HH:mm te") pictures: formatting a day
// number or a time, which positions are typed into, and reading the text back. Pure
// functions; the calendar comes from the caller (entry_screen.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tui/entry_screen.h"

namespace zr::tui {

inline constexpr int kDateWidth = 10;  // "MM/dd/yyyy"
inline constexpr int kTimeWidth = 8;   // "HH:mm te"

// The character that `ch` becomes in a position of picture character `picture`
// ("!" upper-cases letters, "X" keeps it, "9" takes digits only); nothing when refused.
std::optional<uint8_t> ApplyPicture(char picture, uint8_t ch);

// The picture character of position `index` of a text field.
char PictureAt(std::string_view picture, size_t index);

// " 1/05/1990" for 5 January 1990: month with a leading blank, day with a leading zero.
// Blanks in the digit positions ("  /  /    ") when the day has no calendar date.
std::string FormatDate(int64_t day, const DateCalendar& calendar);
// The day number of a date text; nothing when it is not a date, lies before day 0 or
// after today.
std::optional<int64_t> ParseDate(std::string_view text, const DateCalendar& calendar);

// " 1:05 pm": the hour on the 12-hour clock with a leading blank, minutes with a leading
// zero, "am" or "pm". Seconds are not shown; a value outside one day is taken modulo it.
std::string FormatTime(int64_t seconds);
// Seconds after midnight of a time text (hour 1 to 12, minutes 0 to 59); nothing when
// the text is not a time.
std::optional<int64_t> ParseTime(std::string_view text);

// Whether position `index` of a date or time picture is typed into (the separators and
// the "m" of "am"/"pm" are fixed).
bool IsDateSlot(size_t index);
bool IsTimeSlot(size_t index);
// What typing `ch` into slot `index` writes there; nothing when refused. Digit slots
// take digits and a blank; the time's "a"/"p" slot takes a, p in either case.
std::optional<uint8_t> DateSlotChar(size_t index, uint8_t ch);
std::optional<uint8_t> TimeSlotChar(size_t index, uint8_t ch);

}  // namespace zr::tui
