// Owns the benchmark's editor workload (row 11): 1,000 keys of typing and cursor movement
// in the memo editor over a UTF-8 text of 40,000 bytes, each key handled and the editor
// drawn as the composer does; the median time per key and the slowest key of the run.
#pragma once

namespace zr::bench {

// Runs the workload `runs` times and prints its row.
void PrintEditorRow(int runs);

}  // namespace zr::bench
