/*
 * Writes text straight to the cell screen, tracking column and row in local variables and setting
 * the screen cursor once at the end. Line feeds and a filled last column both go through NextLine,
 * which scrolls when the row is already the last.
 */
#include "screen/console_output.h"

#include <algorithm>

#include "tui/ui.h"

namespace zr::screen {
namespace {

void ScrollScreenUp(tui::CellScreen& screen, uint8_t attr) {
  // Going from the top down, each row is copied from the one below before that one is overwritten.
  for (int row = 1; row < screen.Rows(); ++row) {
    for (int column = 1; column <= screen.Columns(); ++column) {
      screen.Put(column, row, screen.Get(column, row + 1));
    }
  }
  screen.Fill(1, screen.Rows(), screen.Columns(), screen.Rows(), tui::Cell{' ', attr});
}

void NextLine(tui::CellScreen& screen, int& row, uint8_t attr) {
  if (row < screen.Rows()) {
    ++row;
  } else {
    ScrollScreenUp(screen, attr);
  }
}

}  // namespace

void WriteConsole(std::string_view text, uint8_t attr) {
  tui::CellScreen& screen = tui::Screen();
  int column = std::clamp(screen.CursorColumn(), 1, screen.Columns());
  int row = std::clamp(screen.CursorRow(), 1, screen.Rows());
  for (char c : text) {
    switch (c) {
      case '\a':
        tui::Bell();
        break;
      case '\r':
        column = 1;
        break;
      case '\n':
        column = 1;
        NextLine(screen, row, attr);
        break;
      default:
        // As on the console, writing the last column moves on to the next line at once.
        screen.Put(column++, row, static_cast<uint8_t>(c), attr);
        // On an 80 by 25 screen, a character at column 80 of row 25 scrolls and leaves the cursor
        // at column 1 of row 25.
        if (column > screen.Columns()) {
          column = 1;
          NextLine(screen, row, attr);
        }
        break;
    }
  }
  screen.SetCursor(column, row);
}

}  // namespace zr::screen
