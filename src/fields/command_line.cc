/*
 * Finds options in the parameters by one table, kOptionTable, which gives each option its way of
 * matching and its behaviour as the last parameter. HasOption and OptionArgument both look the
 * text up with FindOption, mark the argument words with ArgumentWords and then test only the
 * unmarked words with MatchesOption. No state is kept between calls, and both work from the same
 * marks when given the same arguments.
 */
#include "fields/command_line.h"

#include <algorithm>
#include <iterator>

#include "fields/text.h"

namespace zr::fields {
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

bool TakesArgument(const OptionSpec& option) {
  return option.last != LastParameter::kNoArgument;
}

}  // namespace

const OptionSpec* FindOption(std::string_view text) {
  for (const OptionSpec& option : kOptionTable) {
    if (option.text == text) return &option;
  }
  return nullptr;
}

bool ParameterEquals(std::string_view parameter, std::string_view option) {
  // The cast keeps bytes of 128 and up from being negative where char is signed; they would
  // otherwise count as blanks and be trimmed.
  auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!parameter.empty() && trimmed(parameter.front())) parameter.remove_prefix(1);
  while (!parameter.empty() && trimmed(parameter.back())) parameter.remove_suffix(1);
  if (parameter.size() != option.size()) return false;
  for (size_t i = 0; i < parameter.size(); ++i) {
    char c = parameter[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != option[i]) return false;
  }
  return true;
}

bool MatchesOption(std::string_view parameter, const OptionSpec& option) {
  switch (option.match) {
    case OptionMatch::kContains:
      return Contains(UpperCase(std::string(parameter)), option.text);
    case OptionMatch::kContainsBlanksRemoved:
      return Contains(UpperCase(WithoutBlanks(parameter)), option.text);
    case OptionMatch::kEquals:
      return ParameterEquals(parameter, option.text);
    case OptionMatch::kEqualsCaseKept:
      return TrimBlanks(std::string(parameter)) == option.text;
    case OptionMatch::kEqualsWhole:
      return UpperCase(std::string(parameter)) == option.text;
  }
  return false;
}

std::vector<bool> ArgumentWords(const Arguments& arguments) {
  std::vector<bool> argument(arguments.size(), false);
  // The last word has no successor to mark. Testing i + 1 rather than size() - 1 keeps the bound
  // right for an empty list too.
  for (size_t i = 0; i + 1 < arguments.size(); ++i) {
    // A marked word marks nothing in turn: in "/CONFIGFILE /TAGFILE x" the second word is the
    // first one's argument, so x stays an ordinary word.
    if (argument[i]) continue;
    for (const OptionSpec& option : kOptionTable) {
      if (TakesArgument(option) && MatchesOption(arguments[i], option)) argument[i + 1] = true;
    }
  }
  return argument;
}

bool HasOption(const Arguments& arguments, std::string_view text) {
  const OptionSpec* option = FindOption(text);
  if (option == nullptr) return false;
  const std::vector<bool> argument = ArgumentWords(arguments);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (!argument[i] && MatchesOption(arguments[i], *option)) return true;
  }
  return false;
}

std::optional<std::string> OptionArgument(const Arguments& arguments, std::string_view text) {
  const OptionSpec* option = FindOption(text);
  std::optional<std::string> result;
  if (option == nullptr) return result;
  const std::vector<bool> argument = ArgumentWords(arguments);
  // The loop runs on after a hit, so a later one replaces an earlier: "/CONFIGFILE a /CONFIGFILE
  // b" gives b. With kIgnored a hit on the last word leaves the result alone, so "/COLORFILE a
  // /COLORFILE" gives a.
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (argument[i] || !MatchesOption(arguments[i], *option)) continue;
    const bool isLast = i + 1 == arguments.size();
    if (!isLast) {
      result = arguments[i + 1];
    } else if (option->last == LastParameter::kEmptyArgument) {
      result = std::string();
    }
  }
  return result;
}

}  // namespace zr::fields
