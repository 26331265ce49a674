/*
 * Splits a PC attribute byte into a terminal style, then numbers that style's colour pair; both
 * steps need the same `colors`.
 */
#include "tui/attribute_map.h"

namespace zr::tui {
namespace {

// PC colour number (0..7) to ANSI colour number.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

TerminalStyle StyleOfAttribute(uint8_t attr, int colors) {
  TerminalStyle style;
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  style.blink = (attr & 0x80) != 0;
  if (colors <= 0) {
    style.foreground = 7;
    style.background = 0;
    style.reverse = background != 0;
    style.bold = foreground >= 8;
    return style;
  }
  style.background = kAnsiOfPc[background];
  style.foreground = kAnsiOfPc[foreground & 7];
  if (foreground >= 8) {
    // With fewer than 16 colours, bold stands in for the bright half.
    if (colors >= 16)
      style.foreground += 8;
    else
      style.bold = true;
  }
  return style;
}

int PairOfStyle(const TerminalStyle& style, int colors) {
  if (colors <= 0) return 0;
  const int shades = colors >= 16 ? 16 : 8;
  // Background 7 with foreground 15 gives 1 + 7 * 16 + 15 = 128.
  return 1 + style.background * shades + style.foreground;
}

}  // namespace zr::tui
