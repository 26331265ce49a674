/*
 * Formats the current time and writes it to the bottom row when it differs from the remembered
 * text, which ForgetClockIfCovered empties to force a fresh write.
 */
#include "settings/bottom_clock.h"

#include "screen/colors.h"
#include "screen/program_values.h"
#include "tui/entry_picture.h"
#include "tui/ui.h"

namespace zr::settings {
namespace {

constexpr int kMinutesColumn = 75;
constexpr size_t kMinutesOffset = kMinutesColumn - kClockColumn;

std::string CurrentClockText() {
  return ClockText(platform::CurrentClock().Now());
}

}  // namespace

std::string ClockText(const platform::LocalDateTime& now) {
  // Seconds are left out: 13:05 becomes 46800 + 300 = 47100 seconds since midnight.
  return tui::FormatTime(static_cast<int64_t>(now.hour) * 3600 + now.minute * 60);
}

void ForgetClockIfCovered() {
  const std::string shown = tui::Screen().TextAt(kMinutesColumn, screen::ScreenRows, 2);
  // The minutes are the two characters from offset 75 - 72 = 3. A new minute also differs, and the
  // write is then due anyway.
  if (shown != CurrentClockText().substr(kMinutesOffset, 2)) screen::RememberedClockText().clear();
}

void ShowClock() {
  const std::string text = CurrentClockText();
  if (text == screen::RememberedClockText()) return;
  tui::Screen().Write(kClockColumn, screen::ScreenRows, text,
                      screen::ColorOf(screen::color::kMenuHelp));
  screen::RememberedClockText() = text;
}

}  // namespace zr::settings
