/*
 * Windows paint straight into the shared cell screen, and an open one carries a copy of the cells
 * it covers. Opening takes that copy, pushes the window on the stack and draws it; closing writes
 * the copy back and pops. A copy can include parts of lower windows, so it stays right only when
 * copies are taken and returned in stack order; that is why an open window must be on top to
 * close, move or resize. Nothing here calls Refresh, so showing the result is left to other code.
 */
#include "tui/window.h"

#include <algorithm>

#include "tui/ui.h"

namespace zr::tui {

Window::Window(Rect outer, WindowStyle style) : outer_(outer), style_(std::move(style)) {}

Window::~Window() {
  // The loop below needs this check: only a window known to be on the stack is sure to become the
  // top once those above it are closed.
  if (!IsOpen()) return;
  while (Windows().Top() != this) Windows().Top()->Close();
  Close();
}

bool Window::IsOpen() const {
  return Windows().Contains(this);
}

Rect Window::Inner() const {
  if (!style_.framed || outer_.Width() < 3 || outer_.Height() < 3) return outer_;
  return Rect{outer_.left + 1, outer_.top + 1, outer_.right - 1, outer_.bottom - 1};
}

void Window::Open() {
  if (IsOpen()) return;
  // The copy must be taken before DrawAll paints over these cells.
  Save();
  Windows().Push(this);
  DrawAll();
  if (style_.noisy) Beep();
}

bool Window::Close() {
  if (Windows().Top() != this) return false;
  Restore();
  Windows().Pop(this);
  if (style_.noisy) Beep();
  return true;
}

bool Window::MoveTo(int left, int top) {
  // Edges are inclusive, hence the - 1: a window 20 columns wide moved to column 5 ends at column
  // 24.
  return Resize(Rect{left, top, left + outer_.Width() - 1, top + outer_.Height() - 1});
}

bool Window::Resize(Rect outer) {
  if (!IsOpen()) {
    outer_ = outer;
    return true;
  }
  if (Windows().Top() != this) return false;
  // The old place goes back first because the two rectangles may overlap; saving earlier would
  // copy the window's own cells as if they were background.
  Restore();
  outer_ = outer;
  Save();
  DrawAll();
  return true;
}

void Window::SetRelayout(std::function<Rect(int rows)> place, std::function<void()> redraw) {
  place_ = std::move(place);
  redraw_ = std::move(redraw);
}

Rect Window::PlacedFor(int rows) const {
  if (place_) return place_(rows);
  Rect placed = outer_;
  // Moves up first, cuts only what still does not fit. On 25 rows, a window at rows 10 to 30 is 5
  // over and moves to 5 to 25; one at rows 3 to 40 can rise only 2, to 1 to 38, and is cut at 25.
  const int over = placed.bottom - rows;
  if (over <= 0) return placed;
  const int lift = std::min(over, placed.top - 1);
  placed.top -= lift;
  placed.bottom -= lift;
  placed.bottom = std::min(placed.bottom, rows);
  return placed;
}

namespace {

std::vector<Cell> CellsOf(const Rect& r) {
  std::vector<Cell> cells;
  for (int row = r.top; row <= r.bottom; ++row)
    for (int column = r.left; column <= r.right; ++column)
      cells.push_back(Screen().Get(column, row));
  return cells;
}

// Puts `cells` (a copy of rectangle `from`) back with its upper-left corner at `to`'s,
// as much of it as `to` holds.
void PutCells(const std::vector<Cell>& cells, const Rect& from, const Rect& to) {
  for (int row = 0; row < std::min(from.Height(), to.Height()); ++row)
    for (int column = 0; column < std::min(from.Width(), to.Width()); ++column)
      Screen().Put(to.left + column, to.top + row,
                   cells[static_cast<size_t>(row * from.Width() + column)]);
}

// What lies under every window: its rows from the top stay, its bottom row (the status
// and help line) goes to the new bottom row.
void ResizeBackground(int rows) {
  CellScreen& screen = Screen();
  const int oldRows = screen.Rows();
  std::vector<Cell> bottom;
  for (int column = 1; column <= screen.Columns(); ++column)
    bottom.push_back(screen.Get(column, oldRows));
  // Blanked before the resize, or growing from 25 to 50 rows would leave the old status line at
  // row 25 as well as the new one at 50.
  screen.Fill(1, oldRows, screen.Columns(), oldRows, Cell{});
  screen.Resize(screen.Columns(), rows);
  for (int column = 1; column <= screen.Columns(); ++column)
    screen.Put(column, rows, bottom[static_cast<size_t>(column - 1)]);
  screen.SetCursor(std::min(screen.CursorColumn(), screen.Columns()),
                   std::min(screen.CursorRow(), rows));
}

}  // namespace

void RelayoutScreen(int rows) {
  // Only the cells are unwound, not the stack, so the windows still count as open while the rows
  // hook and the redraw functions run.
  const std::vector<Window*> open = Windows().All();
  // Unwind, top first: each window's own cells are kept, what it covered goes back.
  std::vector<std::vector<Cell>> own(open.size());
  for (size_t i = open.size(); i-- > 0;) {
    own[i] = CellsOf(open[i]->savedRect_);
    open[i]->Restore();
  }
  ResizeBackground(rows);
  RunScreenRowsHook(rows);
  // Rewind, bottom first: each window saves what is now under its new place.
  for (size_t i = 0; i < open.size(); ++i) {
    Window& window = *open[i];
    // Copied because Save overwrites savedRect_, and PutCells needs the old width to find each row
    // in the kept cells.
    const Rect old = window.savedRect_;
    window.outer_ = window.PlacedFor(rows);
    window.Save();
    PutCells(own[i], old, window.outer_);
    // A shorter rectangle loses its last rows in PutCells, and with them the lower frame edge, so
    // a changed one gets its frame again.
    if (!(window.outer_ == old)) window.DrawFrame();
    if (window.redraw_) window.redraw_();
  }
}

void Window::SetTitle(std::string title) {
  style_.title = std::move(title);
  if (IsOpen()) DrawFrame();
}

void Window::Save() {
  savedRect_ = outer_;
  saved_.clear();
  saved_.reserve(static_cast<size_t>(std::max(0, outer_.Width() * outer_.Height())));
  for (int r = outer_.top; r <= outer_.bottom; ++r)
    for (int c = outer_.left; c <= outer_.right; ++c) saved_.push_back(Screen().Get(c, r));
}

void Window::Restore() {
  // Reads the cells in the order Save stored them; the list is emptied afterwards, so a second
  // call writes nothing.
  size_t i = 0;
  for (int r = savedRect_.top; r <= savedRect_.bottom; ++r)
    for (int c = savedRect_.left; c <= savedRect_.right && i < saved_.size(); ++c)
      Screen().Put(c, r, saved_[i++]);
  saved_.clear();
}

void Window::DrawAll() {
  DrawFrame();
  ClearWindow();
}

void Window::DrawFrame() {
  // An interior equal to the outer rectangle means there is no frame; past this point the width is
  // at least 3, so the title has room for at least one character.
  if (Inner() == outer_) return;
  CellScreen& screen = Screen();
  const FrameChars& f = style_.frame;
  const uint8_t attr = style_.frameAttr;
  for (int c = outer_.left + 1; c < outer_.right; ++c) {
    screen.Put(c, outer_.top, f.horizontal, attr);
    screen.Put(c, outer_.bottom, f.horizontal, attr);
  }
  for (int r = outer_.top + 1; r < outer_.bottom; ++r) {
    screen.Put(outer_.left, r, f.vertical, attr);
    screen.Put(outer_.right, r, f.vertical, attr);
  }
  screen.Put(outer_.left, outer_.top, f.upperLeft, attr);
  screen.Put(outer_.right, outer_.top, f.upperRight, attr);
  screen.Put(outer_.left, outer_.bottom, f.lowerLeft, attr);
  screen.Put(outer_.right, outer_.bottom, f.lowerRight, attr);

  const int room = outer_.Width() - 2;
  const std::string_view title =
      std::string_view(style_.title).substr(0, static_cast<size_t>(room));
  if (title.empty()) return;
  int start = outer_.left + 1;
  if (style_.titleAlign == TitleAlign::kCentre)
    start += (room - static_cast<int>(title.size())) / 2;
  screen.Write(start, outer_.top, title, style_.titleAttr);
}

void Window::GotoXY(int x, int y) {
  cursorX_ = std::max(x, 1);
  cursorY_ = std::max(y, 1);
  const Rect inner = Inner();
  Screen().SetCursor(inner.left + cursorX_ - 1, inner.top + cursorY_ - 1);
}

void Window::WriteText(std::string_view text) {
  WriteText(text, style_.textAttr);
}

void Window::WriteText(std::string_view text, uint8_t attr) {
  // The cursor advances by the full length even when text is clipped: five characters at column 8
  // of a 10-column interior show three and leave the cursor at 13.
  WriteAt(cursorX_, cursorY_, text, attr);
  GotoXY(cursorX_ + static_cast<int>(text.size()), cursorY_);
}

void Window::WriteAt(int x, int y, std::string_view text, uint8_t attr) {
  const Rect inner = Inner();
  if (y < 1 || y > inner.Height()) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int column = x + static_cast<int>(i);
    // Characters left of the interior are skipped, not shifted: "ABCD" at x = -1 shows C in column
    // 1.
    if (column < 1) continue;
    if (column > inner.Width()) break;
    Screen().Put(inner.left + column - 1, inner.top + y - 1, static_cast<uint8_t>(text[i]), attr);
  }
}

void Window::ClearWindow() {
  const Rect inner = Inner();
  Screen().Fill(inner.left, inner.top, inner.right, inner.bottom, Cell{' ', style_.textAttr});
  GotoXY(1, 1);
}

void Window::ClearToEndOfLine() {
  const Rect inner = Inner();
  const int row = inner.top + cursorY_ - 1;
  // GotoXY sets no lower limit on the screen, so a cursor below the interior is turned away here
  // before it can blank the frame or cells beyond.
  if (cursorY_ > inner.Height()) return;
  Screen().Fill(inner.left + cursorX_ - 1, row, inner.right, row, Cell{' ', style_.textAttr});
}

void Window::ScrollUp(int lines) {
  const Rect inner = Inner();
  lines = std::clamp(lines, 0, inner.Height());
  CellScreen& screen = Screen();
  // Going from the top down reads each source row before it is overwritten. With 10 rows and lines
  // = 3, rows 1 to 7 take rows 4 to 10, then 8 to 10 are blanked.
  for (int r = inner.top; r + lines <= inner.bottom; ++r)
    for (int c = inner.left; c <= inner.right; ++c) screen.Put(c, r, screen.Get(c, r + lines));
  screen.Fill(inner.left, inner.bottom - lines + 1, inner.right, inner.bottom,
              Cell{' ', style_.textAttr});
}

}  // namespace zr::tui
