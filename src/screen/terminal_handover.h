// Owns handing the whole terminal to a program that needs it (the DOS shell, an outside
// editor) and taking it back: the user's own screen is shown while the program runs, and
// afterwards the program's screen and cursor come back exactly as they were, also when
// the terminal changed size meanwhile. Relies on the toolkit's suspend and resume.
#pragma once

#include <functional>

namespace zr::screen {

// Suspends the terminal, runs `run`, and puts the program's screen back, however `run`
// ends (an exception goes on after the screen is back). Without a terminal it only runs
// `run`.
void WithTerminalGivenBack(const std::function<void()>& run);

}  // namespace zr::screen
