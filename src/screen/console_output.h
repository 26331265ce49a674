// Owns console-style writing onto the cell screen, as a program writes to the DOS console
// outside any window: text at the screen cursor, carriage return and line feed, the bell,
// wrapping at the right edge and scrolling the whole screen at the bottom.
#pragma once

#include <cstdint>
#include <string_view>

namespace zr::screen {

// Writes `text` at the screen cursor in `attr`: byte 13 goes to column 1, byte 10 one row
// down (scrolling the screen up on the last row), byte 7 rings the bell; every other byte
// is drawn; after the last column the cursor goes on to the next line. Lines end with
// "\n" as on the console (carriage return and line feed).
void WriteConsole(std::string_view text, uint8_t attr = 0x07);

}  // namespace zr::screen
