// Owns finding what changed between two presented grids: runs of neighbouring changed
// cells, row by row, so that a backend sends only those, and the characters a backend
// sends for a run. Pure; relies on cell_screen.h.
#pragma once

#include <vector>

#include "tui/cell_screen.h"

namespace zr::tui {

struct CellRun {
  int column = 1;  // first cell of the run
  int row = 1;
  std::vector<Cell> cells;
  bool operator==(const CellRun&) const = default;
};

// The runs of `current` that differ from `previous`; every row whole when there is no
// previous grid or its size differs. Runs never cross rows, and the two halves of a wide
// character are always sent together.
std::vector<CellRun> ChangedRuns(const CellScreen* previous, const CellScreen& current);

// One character for the terminal: what a cell shows (CellScreen::ShownGlyph), never a
// control or any other character that could act on the terminal.
struct SentGlyph {
  int column = 1;
  char32_t ch = ' ';
  uint8_t attr = 0x07;
};

// The characters to send for a run of `screen`: the right halves of wide characters are
// left out (their left halves cover them).
std::vector<SentGlyph> GlyphsToSend(const CellScreen& screen, const CellRun& run);

}  // namespace zr::tui
