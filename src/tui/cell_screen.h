// Owns the in-memory text screen: a grid of cells, each one Unicode character and a PC text
// attribute (foreground bits 0-3, background bits 4-6, blink bit 7), plus the cursor.
// Code page 437 bytes are drawn as before and show as their code page characters; UTF-8
// text is drawn with WriteUtf8 and PutGlyph. Every component draws here only; a terminal
// backend shows the grid. Relies on cp437.h and unicode_text.h.
// Coordinates are 1-based, as on the PC screen: columns 1..Columns(), rows 1..Rows().
// Writes outside the grid are clipped, never an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr::tui {

// Marks the right-hand cell of a character two cells wide.
inline constexpr char32_t kWideTail = 0xFFFFFFFF;

// A cell drawn from a code page 437 byte has `glyph` 0 and shows the code page's character
// of `ch`. A character the code page lacks has it in `glyph`, with `ch` a '?' for code that
// reads the screen back as bytes.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  char32_t glyph = 0;
  bool operator==(const Cell&) const = default;

  char32_t Unicode() const;
  bool IsWideTail() const { return glyph == kWideTail; }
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
  // Puts one Unicode character: as its code page 437 byte where the code page has it, else
  // as itself, in two cells when it is wide. A character that must not reach the terminal
  // (see GlyphWidth), or a wide one with no room for its right half, becomes
  // kReplacementGlyph. Returns the cells taken (1 or 2).
  int PutGlyph(int column, int row, char32_t ch, uint8_t attr);
  // Writes UTF-8 text rightwards, clipped to the grid and to `maxCells` cells (-1: no
  // limit; a wide character that would cross the limit is left out); bytes that are no
  // valid sequence each show as kReplacementGlyph. Returns the cells taken.
  int WriteUtf8(int column, int row, std::string_view text, uint8_t attr, int maxCells = -1);

  // The code page 437 bytes of one row, all Columns() of them.
  std::string RowText(int row) const;
  // The bytes of `width` cells from (column, row).
  std::string TextAt(int column, int row, int width) const;
  // What one row shows, as UTF-8: a wide character once, for both of its cells.
  std::string RowUtf8(int row) const;
  // The character the terminal is sent for a cell: always one that is safe to send; 0 for
  // the right half of a wide character shown by its left neighbour. A wide character whose
  // right half was overwritten shows as kReplacementGlyph, an orphaned right half as a
  // blank.
  char32_t ShownGlyph(int column, int row) const;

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
