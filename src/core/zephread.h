// Owns the reader program's run from start-up to end: the module start-ups in their
// order, the batch operations or the main menu loop, and the exit procedures. The
// program's main and the whole-program tests both call RunZephread.
#pragma once

#include <string>
#include <vector>

#include "core/command_line.h"

namespace zr::core {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitBatchFailed = 2;

// Runs the reader on `arguments` (the program name excluded) with the terminal installed
// in the tui context, and returns the exit code: 0 on a normal end (with batch switches:
// every batch operation did its work), 1 after a fatal error, a too small terminal, or
// no terminal without a batch switch; 2 when a batch operation failed or had nothing to
// work on; 128 + the signal number when SIGTERM, SIGHUP or SIGINT ended it. Without an
// installed terminal only the batch operations run, in line output mode (messages on
// standard error, no waiting). The exit procedures have run when it returns, whatever
// ended the run.
int RunZephread(const Arguments& arguments);

// Why the batch operations of the last run on a terminal failed, one line each: their
// messages were shown on the program's screen, so the program's main repeats them on
// standard error once the terminal's own screen is back. Empty after a run without one
// (the lines went to standard error as they came).
const std::vector<std::string>& BatchFailuresOnScreen();
// The same for the summary lines of the batch operations, which the program's main then
// writes to standard output.
const std::vector<std::string>& BatchSummariesOnScreen();

// The message for a terminal smaller than 80 x 25.
std::string TooSmallTerminalText(int columns, int rows);
// The message for a run without a terminal and without a batch switch.
std::string NeedsTerminalText();

}  // namespace zr::core
