// Owns the benchmark's reader workload: the reader's Next command on an existing base,
// from the key to the finished screen, through the headless terminal.
#pragma once

#include <string>

namespace zr::bench {

// Opens the reader on the base and presses Right `steps` times; returns when the key
// script has run out. The caller times it.
void ReadWithNextSteps(const std::string& baseName, int steps);

}  // namespace zr::bench
