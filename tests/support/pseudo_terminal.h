// Owns running a program on a pseudo-terminal, as a user's terminal would run it: the
// program's standard input, output and error are the terminal's, of a chosen size, with a
// chosen TERM (or none); the test types bytes into it and gets back everything the program
// wrote and its exit code. Relies on the POSIX pseudo-terminal calls only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr::testing {

struct TerminalRun {
  int exitCode = -1;   // -1: the program did not end (it was killed) or did not start
  std::string output;  // what it wrote to the terminal, standard error included
};

struct TerminalSetup {
  std::vector<std::string> arguments;  // the program's path first
  std::string directory;               // where it starts
  std::optional<std::string> term;     // TERM; nothing removes it from the environment
  int columns = 80;
  int rows = 25;
  std::string typed;  // bytes typed on the terminal once the program has started
  // How long the program may run before it counts as hanging and is killed.
  int limitSeconds = 30;
};

TerminalRun RunOnPseudoTerminal(const TerminalSetup& setup);

}  // namespace zr::testing
