/*
 * Reads and changes the process environment through the C library, handing out copies rather than
 * pointers into it.
 */
#include "platform/environment.h"

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace zr::platform {

std::optional<std::string> GetEnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  // Copied at once, because a later change to the environment may invalidate the pointer.
  return std::string(value);
}

int SetEnvironmentValue(const std::string& name, const std::string& value) {
  // An "=" separates name and value in an entry, so it cannot be part of a name.
  if (name.empty() || name.find('=') != std::string::npos) return EINVAL;
  return ::setenv(name.c_str(), value.c_str(), 1) == 0 ? 0 : errno;
}

int UnsetEnvironmentValue(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return EINVAL;
  return ::unsetenv(name.c_str()) == 0 ? 0 : errno;
}

std::vector<std::string> EnvironmentEntries() {
  std::vector<std::string> entries;
  // The list ends with a null pointer, and environ itself may be null when the environment was
  // cleared.
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

}  // namespace zr::platform
