/*
 * Answers whether an option was given and which argument follows it. Both questions first look up
 * the option's table entry, then try the parameters with that entry's way of matching. Nothing is
 * stored, so each call scans the arguments afresh.
 */
#include "core/command_line.h"

#include <algorithm>
#include <iterator>

#include "fields/text.h"
#include "screen/startup.h"

namespace zr::core {
namespace {

std::string WithoutBlanks(std::string_view text) {
  std::string result;
  std::copy_if(text.begin(), text.end(), std::back_inserter(result),
               [](char c) { return c != ' '; });
  return result;
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

const OptionSpec* FindOption(std::string_view text) {
  for (const OptionSpec& option : kOptionTable) {
    if (option.text == text) return &option;
  }
  return nullptr;
}

// Only the parameter is normalised, so the option text must be upper case in the table wherever
// the parameter is upper-cased. By containment "/monochrome" carries /MONO, and with blanks
// removed "/ex port" carries /EXPORT; a whole match refuses "/nomouse " for its trailing blank.
bool MatchesOption(std::string_view parameter, const OptionSpec& option) {
  switch (option.match) {
    case OptionMatch::kContains:
      return Contains(fields::UpperCase(std::string(parameter)), option.text);
    case OptionMatch::kContainsBlanksRemoved:
      return Contains(fields::UpperCase(WithoutBlanks(parameter)), option.text);
    case OptionMatch::kEquals:
      return screen::ParameterEquals(std::string(parameter), std::string(option.text));
    case OptionMatch::kEqualsCaseKept:
      return fields::TrimBlanks(std::string(parameter)) == option.text;
    case OptionMatch::kEqualsWhole:
      return fields::UpperCase(std::string(parameter)) == option.text;
  }
  return false;
}

bool HasOption(const Arguments& arguments, std::string_view text) {
  const OptionSpec* option = FindOption(text);
  if (option == nullptr) return false;
  return std::any_of(arguments.begin(), arguments.end(),
                     [option](const std::string& p) { return MatchesOption(p, *option); });
}

std::optional<std::string> OptionArgument(const Arguments& arguments, std::string_view text) {
  const OptionSpec* option = FindOption(text);
  std::optional<std::string> result;
  if (option == nullptr) return result;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (!MatchesOption(arguments[i], *option)) continue;
    const bool isLast = i + 1 == arguments.size();
    if (!isLast) {
      // No early exit, so a later hit overwrites an earlier one. For "/BASENAME" "a" "/BASENAME"
      // the result is first "a", then the empty string; /COLORFILE in the same place would keep
      // "a".
      result = arguments[i + 1];
    } else if (option->last == LastParameter::kEmptyArgument) {
      result = std::string();
    }
  }
  return result;
}

}  // namespace zr::core
