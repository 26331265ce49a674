/*
 * Compares two grids cell by cell and gathers neighbouring changes into runs, then turns a run
 * into the characters to send. Both steps work on the same current grid: GlyphsToSend takes the
 * attributes from the run but reads the characters from the screen, so it needs the screen the run
 * was made from.
 */
#include "tui/screen_diff.h"

namespace zr::tui {

namespace {

bool IsWideLead(const CellScreen& screen, int column, int row) {
  return screen.Get(column + 1, row).IsWideTail();
}

// A cell is sent when it changed, or when the other half of its wide character (in either
// grid) did.
bool Changed(const CellScreen& previous, const CellScreen& current, int column, int row) {
  auto differs = [&](int c) { return !(previous.Get(c, row) == current.Get(c, row)); };
  if (differs(column)) return true;
  // If one wide character replaces another, its right half may compare equal; it is sent all the
  // same because the left half differs.
  const bool lead = IsWideLead(previous, column, row) || IsWideLead(current, column, row);
  const bool tail = previous.Get(column, row).IsWideTail() || current.Get(column, row).IsWideTail();
  return (lead && differs(column + 1)) || (tail && differs(column - 1));
}

}  // namespace

std::vector<CellRun> ChangedRuns(const CellScreen* previous, const CellScreen& current) {
  const bool whole = previous == nullptr || previous->Columns() != current.Columns() ||
                     previous->Rows() != current.Rows();
  std::vector<CellRun> runs;
  for (int row = 1; row <= current.Rows(); ++row) {
    CellRun* open = nullptr;
    for (int column = 1; column <= current.Columns(); ++column) {
      const Cell cell = current.Get(column, row);
      if (!whole && !Changed(*previous, current, column, row)) {
        open = nullptr;
        continue;
      }
      if (open == nullptr) {
        runs.push_back(CellRun{column, row, {}});
        // Adding a run may move the others in memory, but that happens only while open is null,
        // and open is set again right after.
        open = &runs.back();
      }
      open->cells.push_back(cell);
    }
  }
  return runs;
}

std::vector<SentGlyph> GlyphsToSend(const CellScreen& screen, const CellRun& run) {
  std::vector<SentGlyph> glyphs;
  glyphs.reserve(run.cells.size());
  for (size_t i = 0; i < run.cells.size(); ++i) {
    const int column = run.column + static_cast<int>(i);
    const char32_t ch = screen.ShownGlyph(column, run.row);
    // 0 marks a cell with nothing of its own to send.
    if (ch != 0) glyphs.push_back({column, ch, run.cells[i].attr});
  }
  return glyphs;
}

}  // namespace zr::tui
