#include "tui/screen_diff.h"

namespace zr::tui {

std::vector<CellRun> ChangedRuns(const CellScreen* previous, const CellScreen& current) {
  const bool whole = previous == nullptr || previous->Columns() != current.Columns() ||
                     previous->Rows() != current.Rows();
  std::vector<CellRun> runs;
  for (int row = 1; row <= current.Rows(); ++row) {
    CellRun* open = nullptr;
    for (int column = 1; column <= current.Columns(); ++column) {
      const Cell cell = current.Get(column, row);
      if (!whole && previous->Get(column, row) == cell) {
        open = nullptr;
        continue;
      }
      if (open == nullptr) {
        runs.push_back(CellRun{column, row, {}});
        open = &runs.back();
      }
      open->cells.push_back(cell);
    }
  }
  return runs;
}

}  // namespace zr::tui
