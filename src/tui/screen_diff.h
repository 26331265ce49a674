// Owns finding what changed between two presented grids: runs of neighbouring changed
// cells, row by row, so that a backend sends only those. Pure; relies on cell_screen.h.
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
// previous grid or its size differs. Runs never cross rows.
std::vector<CellRun> ChangedRuns(const CellScreen* previous, const CellScreen& current);

}  // namespace zr::tui
