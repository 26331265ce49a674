// Owns SetEnvironmentVariable: edits the program's own environment, which every child
// program started afterwards inherits (the DOS shell's prompt). Relies on the platform's
// environment calls.
#pragma once

#include <string_view>

namespace zr::core {

enum EnvironmentResult : int {
  kEnvironmentDone = 0,
  kEnvironmentNotFound = 1,  // kept for the result table; a process always has one
  kEnvironmentNoRoom = 2,
  kEnvironmentMalformed = 3,  // not exactly one "=", or nothing before it
};

// `text` is NAME=value: leading blanks and tabs are skipped, the name is upper-cased, an
// existing variable of that name is removed, and a non-empty value is set again. An
// empty value only removes. Nothing changes unless the result is kEnvironmentDone.
int SetEnvironmentVariable(std::string_view text);

}  // namespace zr::core
