#include "tui/cell_screen.h"

#include <algorithm>

namespace zr::tui {

CellScreen::CellScreen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}

void CellScreen::Resize(int columns, int rows) {
  std::vector<Cell> cells(static_cast<size_t>(columns * rows));
  for (int r = 1; r <= std::min(rows, rows_); ++r)
    for (int c = 1; c <= std::min(columns, columns_); ++c)
      cells[static_cast<size_t>((r - 1) * columns + (c - 1))] = Get(c, r);
  columns_ = columns;
  rows_ = rows;
  cells_ = std::move(cells);
}

bool CellScreen::Inside(int column, int row) const {
  return column >= 1 && column <= columns_ && row >= 1 && row <= rows_;
}

Cell CellScreen::Get(int column, int row) const {
  if (!Inside(column, row)) return Cell{};
  return cells_[static_cast<size_t>((row - 1) * columns_ + (column - 1))];
}

void CellScreen::Put(int column, int row, Cell cell) {
  if (!Inside(column, row)) return;
  cells_[static_cast<size_t>((row - 1) * columns_ + (column - 1))] = cell;
}

void CellScreen::Write(int column, int row, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    Put(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
}

void CellScreen::Fill(int left, int top, int right, int bottom, Cell cell) {
  for (int r = std::max(top, 1); r <= std::min(bottom, rows_); ++r)
    for (int c = std::max(left, 1); c <= std::min(right, columns_); ++c) Put(c, r, cell);
}

std::string CellScreen::RowText(int row) const {
  return TextAt(1, row, columns_);
}

std::string CellScreen::TextAt(int column, int row, int width) const {
  std::string text;
  text.reserve(static_cast<size_t>(std::max(width, 0)));
  for (int i = 0; i < width; ++i) text.push_back(static_cast<char>(Get(column + i, row).ch));
  return text;
}

}  // namespace zr::tui
