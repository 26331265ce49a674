// Owns the way the program ends: ProgramExit, thrown to end the program with an exit
// code (1 after a fatal error, 0 for a normal end), and the exit procedures that run on
// every end. The program's main catches ProgramExit, runs the procedures and returns.
#pragma once

#include <functional>

namespace zr::screen {

// Deliberately not derived from std::exception, so that no handler for ordinary errors
// swallows the end of the program.
struct ProgramExit {
  int code = 0;
};

// Registers a procedure to run when the program ends.
void AddExitProcedure(std::function<void()> procedure);

// Runs the registered procedures, the last registered first, each at most once: a
// procedure is taken off the list before it runs, so a second call (or a procedure that
// ends the program again) never repeats one. A procedure that throws does not stop the
// others.
void RunExitProcedures();

}  // namespace zr::screen
