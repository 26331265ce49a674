// Owns the in-memory text screen: a grid of cells, each a code page 437 byte and a PC text
// attribute (foreground bits 0-3, background bits 4-6, blink bit 7), plus the cursor.
// Every component draws here only; a terminal backend shows the grid.
// Coordinates are 1-based, as on the PC screen: columns 1..Columns(), rows 1..Rows().
// Writes outside the grid are clipped, never an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr::tui {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class CellScreen {
 public:
  explicit CellScreen(int columns = 80, int rows = 25);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Changes the size; cells that stay inside keep their contents, new ones are blank.
  void Resize(int columns, int rows);

  bool Inside(int column, int row) const;
  Cell Get(int column, int row) const;  // a blank cell outside the grid
  void Put(int column, int row, Cell cell);
  void Put(int column, int row, uint8_t ch, uint8_t attr) { Put(column, row, Cell{ch, attr}); }
  // Writes the bytes of `text` from (column, row) rightwards in one attribute, clipped.
  void Write(int column, int row, std::string_view text, uint8_t attr);
  void Fill(int left, int top, int right, int bottom, Cell cell);

  // The code page 437 bytes of one row, all Columns() of them.
  std::string RowText(int row) const;
  // The bytes of `width` cells from (column, row).
  std::string TextAt(int column, int row, int width) const;

  void SetCursor(int column, int row) { cursorColumn_ = column, cursorRow_ = row; }
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }
  bool CursorVisible() const { return cursorVisible_; }

 private:
  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  bool cursorVisible_ = true;
};

}  // namespace zr::tui
