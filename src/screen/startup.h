// Owns the start-up of the screen services: /NOZIP, the program-wide values and the
// start-up copy of the memo editor's key table. Run once, after the terminal and the
// colour table are set up and before the memo editor adds keys.
#pragma once

#include <string>
#include <vector>

namespace zr::screen {

// `parameters` are the command-line words without the program's name. NoZip is set when
// one of them, trimmed of blanks and control characters and upper-cased, is "/NOZIP".
// ScreenRows is taken from the installed terminal (25 without one); windows left over
// from an earlier run are dropped.
void StartScreenServices(const std::vector<std::string>& parameters);

// Whether `parameter`, trimmed of blanks and control characters at both ends and
// upper-cased, is exactly `option` (given in upper case).
bool ParameterEquals(const std::string& parameter, const std::string& option);

}  // namespace zr::screen
