// Owns the program search behind the archiver settings: a name is looked for as it
// stands (relative to the current directory), then in the program's own directory, then
// in each directory of PATH, whatever the case of its letters on disk. Relies on the
// platform's directory, process and environment calls.
#pragma once

#include <string>

namespace zr::settings {

// True when `name` was found; `result` is then the name as spelled on disk for a hit in
// the current directory, otherwise the directory joined with that name. On failure
// `result` is `name` itself. Directories never count as found.
bool SearchProgram(const std::string& name, std::string& result);

// The default archiver for a setting: `dosName` (PKZIP.EXE, PKUNZIP.EXE) by the program
// search, else the Info-ZIP program `infoZipName` (zip, unzip) from PATH. On failure
// `result` is `dosName`.
bool SearchArchiver(const std::string& dosName, const std::string& infoZipName,
                    std::string& result);

}  // namespace zr::settings
