// Owns DosShell: the user's command interpreter run in the terminal's own screen, from
// the main menu's "DOS Shell" and from Alt-D wherever a key is read. Relies on the screen
// services' terminal hand-over, the environment variable service and the platform's
// process and directory calls.
#pragma once

#include <string>

namespace zr::core {

inline constexpr char kShellReminder[] = "Type Exit to Return to Zephyrin";

// The interpreter to run: COMSPEC, else SHELL, else /bin/sh (empty values count as
// missing).
std::string ShellProgram();

// Puts the program's screen away, prints the reminder line, runs the interpreter in the
// current directory with PROMPT set to the reminder ("$_" then the old prompt) and waits
// for it to end; then the prompt, the current directory and the program's screen come
// back as they were. "Unable to Shell!" when the interpreter cannot be started.
void DosShell();

}  // namespace zr::core
