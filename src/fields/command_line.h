// Owns the program's table of command-line options and the ways an option is found in a
// parameter ("contains" and "equals", with their variants). Pure functions over the
// argument vector (the program name excluded); the modules read their own options
// through them during start-up.
//
// The word an option takes as its argument (a path, a BBS identifier, a number of days)
// is never searched for options itself, so "/CONFIGFILE /home/u/exports/CONFIG.ZYR" does
// not also ask for /EXPORT. The words are taken from the first to the last: a word that
// carries argument-taking options makes the next word their argument.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::fields {

using Arguments = std::vector<std::string>;

enum class OptionMatch {
  // The parameter, upper-cased, contains the option text anywhere.
  kContains,
  // The parameter, with every blank removed and upper-cased, contains the option text.
  kContainsBlanksRemoved,
  // The parameter, with blanks and control characters removed at both ends and
  // upper-cased, is exactly the option text.
  kEquals,
  // As kEquals, but the parameter is not upper-cased.
  kEqualsCaseKept,
  // The parameter, upper-cased, is exactly the option text; nothing is trimmed.
  kEqualsWhole,
};

// What an argument-taking option does when it is the last parameter.
enum class LastParameter {
  kNoArgument,     // the option takes no argument
  kEmptyArgument,  // the argument is the empty string
  kIgnored,        // the option is not taken at all
  kSyntaxError,    // a batch option: the command line is wrong
};

struct OptionSpec {
  std::string_view text;
  OptionMatch match;
  LastParameter last;
};

inline constexpr std::array<OptionSpec, 21> kOptionTable = {{
    {"/NOEMS", OptionMatch::kContains, LastParameter::kNoArgument},
    {"/MONO", OptionMatch::kContains, LastParameter::kNoArgument},
    {"/COLORFILE", OptionMatch::kEquals, LastParameter::kIgnored},
    {"/NOZIP", OptionMatch::kEquals, LastParameter::kNoArgument},
    {"/MACROFILE", OptionMatch::kContains, LastParameter::kEmptyArgument},
    {"/BASENAME", OptionMatch::kContains, LastParameter::kEmptyArgument},
    {"/SAFETY", OptionMatch::kEquals, LastParameter::kNoArgument},
    {"/CONFIGFILE", OptionMatch::kContains, LastParameter::kEmptyArgument},
    {"/TAGFILE", OptionMatch::kContains, LastParameter::kEmptyArgument},
    {"/SLOWSCREEN", OptionMatch::kEquals, LastParameter::kNoArgument},
    {"/NOSNOW", OptionMatch::kEquals, LastParameter::kNoArgument},
    {"/BIOSSCROLL", OptionMatch::kEquals, LastParameter::kNoArgument},
    {"/50", OptionMatch::kEqualsCaseKept, LastParameter::kNoArgument},
    {"/43", OptionMatch::kEqualsCaseKept, LastParameter::kNoArgument},
    {"/NOMOUSE", OptionMatch::kEqualsWhole, LastParameter::kNoArgument},
    {"/EXPORT", OptionMatch::kContainsBlanksRemoved, LastParameter::kSyntaxError},
    {"/IMPORT", OptionMatch::kContainsBlanksRemoved, LastParameter::kSyntaxError},
    {"/PACK", OptionMatch::kContainsBlanksRemoved, LastParameter::kSyntaxError},
    {"/FETCH", OptionMatch::kContainsBlanksRemoved, LastParameter::kSyntaxError},
    {"/SEND", OptionMatch::kContainsBlanksRemoved, LastParameter::kSyntaxError},
    {"/SYNC", OptionMatch::kContainsBlanksRemoved, LastParameter::kSyntaxError},
}};

// The table entry of an option text ("/MONO"); nullptr for a text not in the table.
const OptionSpec* FindOption(std::string_view text);

// Whether `parameter` carries `option` by the option's way of matching.
bool MatchesOption(std::string_view parameter, const OptionSpec& option);

// Whether `parameter`, trimmed of blanks and control characters at both ends and
// upper-cased, is exactly `option` (given in upper case).
bool ParameterEquals(std::string_view parameter, std::string_view option);

// For each parameter, whether it is the argument of an option in the word before it (and
// so is searched for no option).
std::vector<bool> ArgumentWords(const Arguments& arguments);

// Whether any parameter that is no option's argument carries the option named `text`
// (false for a text not in the table).
bool HasOption(const Arguments& arguments, std::string_view text);

// The argument of an argument-taking option: the parameter after the last one (of those
// that are no option's argument) that carries it, as typed. When that hit is the last parameter,
// the option's last-parameter rule applies: the empty string, or (ignored) the hit before it.
// Nothing when no parameter carries the option. Batch options are not read here (BatchPlan is).
std::optional<std::string> OptionArgument(const Arguments& arguments, std::string_view text);

}  // namespace zr::fields
