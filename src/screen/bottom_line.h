// Owns the small keyboard and bottom-row utilities: dropping pending keystrokes, and
// blanking the clock area and the rest of the bottom screen row.
#pragma once

namespace zr::screen {

// Reads and drops every keystroke that is waiting.
void FlushKeyboard();
// Forgets the clock text (RememberedClockText) so that the key reader writes the time
// afresh, and writes 8 blanks at the bottom row from column 72 in attribute 2.
void BlankClock();
// Writes 71 blanks at the bottom row from column 1 in attribute 2.
void BlankBottomLine();

}  // namespace zr::screen
