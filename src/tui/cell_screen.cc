/*
 * Keeps the grid as one row-major vector; drawing and reading go through Put and Get, where the
 * bounds checks sit. PutGlyph chooses between a code page byte and a Unicode glyph, and splits a
 * wide glyph into a lead cell and a kWideTail cell; WriteUtf8 feeds it decoded text. A later write
 * may overwrite one half of such a pair, so ShownGlyph checks the neighbour anew and RowUtf8
 * builds its text from that.
 */
#include "tui/cell_screen.h"

#include <algorithm>
#include <optional>

#include "tui/cp437.h"
#include "tui/unicode_text.h"

namespace zr::tui {

char32_t Cell::Unicode() const {
  return glyph != 0 ? glyph : Cp437ToUnicode(ch);
}

CellScreen::CellScreen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}

// The new vector is filled while columns_ and rows_ still hold the old size, because Get indexes
// by them; assigning them earlier would read the old cells from the wrong places.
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
  // On 80 columns, column 3 of row 2 is cell 80 + 2 = 82.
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
  // Clamped first, so a rectangle far larger than the grid does not loop over cells that Put would
  // drop.
  for (int r = std::max(top, 1); r <= std::min(bottom, rows_); ++r)
    for (int c = std::max(left, 1); c <= std::min(right, columns_); ++c) Put(c, r, cell);
}

int CellScreen::PutGlyph(int column, int row, char32_t ch, uint8_t attr) {
  // ASCII, controls and DEL included, is drawn as the byte it is: controls show their code
  // page 437 glyphs, as every byte drawn always has.
  if (ch < 0x80) {
    Put(column, row, static_cast<uint8_t>(ch), attr);
    return 1;
  }
  if (const std::optional<uint8_t> byte = UnicodeToCp437(ch); byte) {
    Put(column, row, *byte, attr);
    return 1;
  }
  int width = GlyphWidth(ch);
  // On 80 columns a wide character at column 80 would need column 81, so it shrinks to a one-cell
  // replacement.
  if (width == 0 || (width == 2 && column + 1 > columns_)) ch = kReplacementGlyph, width = 1;
  Put(column, row, Cell{'?', attr, ch});
  if (width == 2) Put(column + 1, row, Cell{'?', attr, kWideTail});
  return width;
}

int CellScreen::WriteUtf8(int column, int row, std::string_view text, uint8_t attr, int maxCells) {
  int cells = 0;
  for (size_t at = 0; at < text.size();) {
    const Utf8Char c = DecodeUtf8(text, at);
    const char32_t ch = c.length == 0 ? kReplacementGlyph : c.code;
    // A zero-width character counts as one cell because PutGlyph draws a replacement for it. With
    // 4 of 5 cells used, a wide character ends the loop.
    if (maxCells >= 0 && cells + std::max(GlyphWidth(ch), 1) > maxCells) break;
    cells += PutGlyph(column + cells, row, ch, attr);
    // An invalid byte has length 0; stepping at least one byte keeps the loop moving.
    at += std::max<size_t>(c.length, 1);
  }
  return cells;
}

char32_t CellScreen::ShownGlyph(int column, int row) const {
  const Cell cell = Get(column, row);
  if (cell.IsWideTail()) {
    const Cell lead = Get(column - 1, row);
    const bool covered =
        column > 1 && lead.glyph != 0 && !lead.IsWideTail() && GlyphWidth(lead.glyph) == 2;
    return covered ? 0 : U' ';
  }
  if (cell.glyph == 0) return cell.Unicode();
  const int width = GlyphWidth(cell.glyph);
  if (width == 0) return kReplacementGlyph;
  // In the last column Get returns a blank for the right neighbour, so a wide glyph there shows as
  // the replacement too.
  if (width == 2 && !Get(column + 1, row).IsWideTail()) return kReplacementGlyph;
  return cell.glyph;
}

std::string CellScreen::RowUtf8(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    if (const char32_t ch = ShownGlyph(column, row); ch != 0) AppendUtf8(text, ch);
  }
  return text;
}

std::string CellScreen::RowText(int row) const {
  return TextAt(1, row, columns_);
}

std::string CellScreen::TextAt(int column, int row, int width) const {
  std::string text;
  text.reserve(static_cast<size_t>(std::max(width, 0)));
  // Cells beyond the grid read as blanks, so the result keeps its full width past the right edge.
  for (int i = 0; i < width; ++i) text.push_back(static_cast<char>(Get(column + i, row).ch));
  return text;
}

}  // namespace zr::tui
