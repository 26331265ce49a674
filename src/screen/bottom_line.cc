/*
 * Drops waiting keystrokes and blanks the bottom screen row in two pieces that do not overlap:
 * columns 1 to 71, and columns 72 to 79 for the clock. Asking KeyPressed before each ReadKey keeps
 * the flush from waiting for a key.
 */
#include "screen/bottom_line.h"

#include <string>

#include "screen/program_values.h"
#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

constexpr uint8_t kBlankAttr = 2;
constexpr int kClockColumn = 72;
constexpr int kClockWidth = 8;
constexpr int kBottomLineWidth = 71;

void BlankBottomRow(int column, int width) {
  tui::Screen().Write(column, ScreenRows, std::string(static_cast<size_t>(width), ' '), kBlankAttr);
}

}  // namespace

void FlushKeyboard() {
  while (tui::KeyPressed()) tui::ReadKey();
}

void BlankClock() {
  RememberedClockText().clear();
  BlankBottomRow(kClockColumn, kClockWidth);
}

void BlankBottomLine() {
  BlankBottomRow(1, kBottomLineWidth);
}

}  // namespace zr::screen
