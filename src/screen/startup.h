// Owns the start-up of the screen services: /NOZIP, the program-wide values and the
// start-up copy of the memo editor's key table. Run once, after the terminal and the
// colour table are set up and before the memo editor adds keys.
#pragma once

#include <string>
#include <vector>

namespace zr::screen {

// `parameters` are the command-line words without the program's name. NoZip is set when
// one of them that is no option's argument, trimmed of blanks and control characters and
// upper-cased, is "/NOZIP".
// ScreenRows is taken from the installed terminal (25 without one) and follows its rows
// from then on; windows left over from an earlier run are dropped.
void StartScreenServices(const std::vector<std::string>& parameters);

}  // namespace zr::screen
