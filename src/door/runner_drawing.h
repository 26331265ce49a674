// Owns the drawing of a child program's output into a rectangle of the cell screen, byte
// by byte, as the archiver window shows it. Pure: it touches only the CellScreen it is
// given. Relies on tui/cell_screen.h.
//
//   byte              action
//   7  bell           nothing
//   8  backspace      right of the left edge: one column left, a blank written there
//   9  tab            blanks, each advancing like a character, up to the next stop
//                     (every 8 columns from the left edge; a wrap lands on one):
//                     always 1 to 8 blanks
//   10 line feed      to the left edge of the next row, as Linux programs end their
//                     lines with it alone; on the bottom row the rectangle scrolls up
//                     one line instead (new bottom line blank in the attribute)
//   13 return         to the left edge of the current row
//   any other         written with the attribute; one column right; past the right edge
//                     to the left edge of the next row; below the bottom the rectangle
//                     scrolls up one line and the cursor stays on the bottom row
//
// The screen's cursor follows the output cursor after every byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "tui/cell_screen.h"

namespace zr::door {

// 1-based screen coordinates, corners included.
struct OutputRect {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
  bool IsValid() const { return right >= left && bottom >= top && left > 0 && top > 0; }
};

class RunnerDrawing {
 public:
  // Starts at the screen's cursor, clamped into `rect` (which must be valid).
  RunnerDrawing(tui::CellScreen& screen, OutputRect rect, uint8_t attr);

  void Draw(uint8_t byte);
  void Draw(std::string_view bytes);

  // Draws into another rectangle from now on (the window took a new place); the cursor
  // keeps its offset from the upper-left corner, clamped into the new rectangle.
  void SetRect(OutputRect rect);

  int Column() const { return column_; }
  int Row() const { return row_; }

 private:
  void PutCharacter(uint8_t ch);
  void LineFeed();
  void ScrollUp();

  tui::CellScreen& screen_;
  OutputRect rect_;
  uint8_t attr_;
  int column_;
  int row_;
};

}  // namespace zr::door
