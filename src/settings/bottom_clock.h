// Owns the clock on the bottom screen row: the current time as "HH:mm te" (hours 1 to 12,
// then "am" or "pm") from column 72 in "Menu Help Color", written only when it differs
// from the text last written (screen::RememberedClockText). Relies on the platform clock.
#pragma once

#include <string>

#include "platform/clock.h"

namespace zr::settings {

inline constexpr int kClockColumn = 72;

std::string ClockText(const platform::LocalDateTime& now);

// Forgets the text last written when the screen no longer shows the current minutes at
// columns 75 and 76 (a window covered the clock), so that ShowClock writes it again.
void ForgetClockIfCovered();
// Writes the current time when it differs from the text last written.
void ShowClock();

}  // namespace zr::settings
