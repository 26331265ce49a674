// Owns the mapping of PC text attributes onto a terminal's colours: the PC's colour order
// (blue = 1, red = 4) onto the ANSI order (red = 1, blue = 4), bright foregrounds as the
// upper eight colours or bold, the blink bit as blink, and monochrome terminals' forms.
// Pure; the ncurses backend uses it.
#pragma once

#include <cstdint>

namespace zr::tui {

struct TerminalStyle {
  int foreground = 7;  // ANSI colour 0..15 (0..7 when the terminal has only eight)
  int background = 0;  // ANSI colour 0..7
  bool bold = false;
  bool blink = false;
  bool reverse = false;  // monochrome only: a light background
  bool operator==(const TerminalStyle&) const = default;
};

// `colors` is the terminal's colour count: 0 for none, 8, 16 or more.
TerminalStyle StyleOfAttribute(uint8_t attr, int colors);

// The colour pair number (from 1) for a style: one pair per foreground and background
// combination, 128 pairs with 16 colours, 64 with 8. 0 for monochrome terminals.
int PairOfStyle(const TerminalStyle& style, int colors);

}  // namespace zr::tui
