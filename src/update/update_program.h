// Owns the run of the base update utility: the banner, the choice of the base, the
// confirmation read from standard input, the conversion and its closing lines, and the
// exit codes. Console lines only (no terminal library): it works the same from a
// terminal, a pipe or a script. Relies on base_update.h and update_banner.h.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zr::update {

inline constexpr int kUpdateDone = 0;
// A fatal error, or a stop at the confirmation (nothing was changed then).
inline constexpr int kUpdateFailed = 1;

// The base named by the parameters: the first one that is not a start-up option
// (/NOZIP, /MONO, /SAFETY, /COLORFILE name, /BASENAME name), trimmed of blanks; else
// /BASENAME's name; else "MESSAGES". The name is used as typed when `exists` finds its
// .DAT or .SAV file, else upper-cased (so "update mybase" finds MYBASE.DAT).
std::string ChooseBaseName(const std::vector<std::string>& parameters,
                           const std::function<bool(const std::string&)>& exists);

// Whether a parameter is exactly "-h" or "--help": then only the usage is printed.
bool AsksForUpdateHelp(const std::vector<std::string>& parameters);
// The text of zephread-update --help.
std::string UpdateUsageText();

// Runs the utility on `parameters` (the program name excluded): the confirmation is a
// line of `in` (end of input or a Ctrl-C byte stops), the texts go to `out`, failures to
// `err`. Returns the exit code. With -h or --help it prints the usage to `out` and
// returns 0 without touching a file.
int RunUpdate(const std::vector<std::string>& parameters, std::istream& in, std::ostream& out,
              std::ostream& err);

}  // namespace zr::update
