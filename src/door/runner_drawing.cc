/*
 * Keeps an output cursor inside a rectangle and turns bytes into cell writes and cursor moves. The
 * string overload of Draw feeds the single-byte one, which moves column_ and row_, sends wraps and
 * line ends through LineFeed and ScrollUp, and then places the screen's cursor. The constructor
 * and SetRect clamp the cursor, so it is inside rect_ whenever a call begins.
 */
#include "door/runner_drawing.h"

#include <algorithm>

namespace zr::door {

namespace {

constexpr int kTabWidth = 8;

}  // namespace

RunnerDrawing::RunnerDrawing(tui::CellScreen& screen, OutputRect rect, uint8_t attr)
    : screen_(screen),
      rect_(rect),
      attr_(attr),
      column_(std::clamp(screen.CursorColumn(), rect.left, rect.right)),
      row_(std::clamp(screen.CursorRow(), rect.top, rect.bottom)) {
  screen_.SetCursor(column_, row_);
}

void RunnerDrawing::Draw(std::string_view bytes) {
  for (char c : bytes) Draw(static_cast<uint8_t>(c));
}

void RunnerDrawing::Draw(uint8_t byte) {
  switch (byte) {
    case 7:
      break;
    case 8:
      if (column_ > rect_.left) {
        --column_;
        screen_.Put(column_, row_, ' ', attr_);
      }
      break;
    case 9:
      // Blanks until the cursor stands on a stop; a wrap to the next row's left edge
      // reaches one, so a tab near the right edge ends there.
      do {
        PutCharacter(' ');
      } while ((column_ - rect_.left) % kTabWidth != 0);
      break;
    case 10:
      column_ = rect_.left;
      LineFeed();
      break;
    case 13:
      column_ = rect_.left;
      break;
    default:
      PutCharacter(byte);
      break;
  }
  screen_.SetCursor(column_, row_);
}

void RunnerDrawing::SetRect(OutputRect rect) {
  // The offset is measured from the old rect_, so rect_ is replaced only after both lines: column
  // 15 in a rectangle starting at 10 becomes 25 in one starting at 20.
  column_ = std::clamp(rect.left + column_ - rect_.left, rect.left, rect.right);
  row_ = std::clamp(rect.top + row_ - rect_.top, rect.top, rect.bottom);
  rect_ = rect;
  screen_.SetCursor(column_, row_);
}

void RunnerDrawing::PutCharacter(uint8_t ch) {
  screen_.Put(column_, row_, ch, attr_);
  // The wrap is not put off: a character in the last cell of the bottom row scrolls the rectangle
  // at once.
  if (++column_ > rect_.right) {
    column_ = rect_.left;
    LineFeed();
  }
}

void RunnerDrawing::LineFeed() {
  if (row_ < rect_.bottom) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void RunnerDrawing::ScrollUp() {
  // Going from the top down reads each row before it is overwritten. A rectangle of one row skips
  // the loop and is just blanked.
  for (int row = rect_.top; row < rect_.bottom; ++row) {
    for (int column = rect_.left; column <= rect_.right; ++column) {
      screen_.Put(column, row, screen_.Get(column, row + 1));
    }
  }
  screen_.Fill(rect_.left, rect_.bottom, rect_.right, rect_.bottom, tui::Cell{' ', attr_});
}

}  // namespace zr::door
