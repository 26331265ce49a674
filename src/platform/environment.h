// Owns the program's environment: the variables that the program reads (PROMPT, COMSPEC,
// SHELL, PATH, HOME) and the copy that every child program started afterwards inherits.
// Changes made here apply to the program's own environment only, never to its parent.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr::platform {

// The value of `name`, or nothing when it is not set (an empty value is a value).
std::optional<std::string> GetEnvironmentValue(const std::string& name);
// Sets or replaces `name`. EINVAL for an empty name or one holding "=".
int SetEnvironmentValue(const std::string& name, const std::string& value);
// Removes `name`; removing a variable that is not set is no error.
int UnsetEnvironmentValue(const std::string& name);
// Every entry as "NAME=value", in the environment's order.
std::vector<std::string> EnvironmentEntries();

// A file name as the user typed it, with a leading "~" or "~/" made the home directory
// ($HOME), as a shell does; any other name (also "~user", or any name while HOME is unset
// or empty) comes back unchanged.
std::string ExpandHome(const std::string& name);

}  // namespace zr::platform
