/*
 * Wraps the C library's environment calls, turning failed changes into errno codes and copying
 * values out, so that a later change cannot invalidate what a caller holds.
 */
#include "platform/environment.h"

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace zr::platform {

std::optional<std::string> GetEnvironmentValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

int SetEnvironmentValue(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos) return EINVAL;
  return ::setenv(name.c_str(), value.c_str(), 1) == 0 ? 0 : errno;
}

int UnsetEnvironmentValue(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return EINVAL;
  return ::unsetenv(name.c_str()) == 0 ? 0 : errno;
}

std::vector<std::string> EnvironmentEntries() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

std::string ExpandHome(const std::string& name) {
  if (name.empty() || name[0] != '~' || (name.size() > 1 && name[1] != '/')) return name;
  const std::optional<std::string> home = GetEnvironmentValue("HOME");
  if (!home || home->empty()) return name;
  // "~/x" under a HOME of "/" gives "/x", not "//x".
  std::string base = *home;
  // The rest of `name` brings its own slash, so one is dropped here: "~/x" under "/home/u/" gives
  // "/home/u/x".
  if (name.size() > 1 && base.size() > 1 && base.back() == '/') base.pop_back();
  if (name.size() > 1 && base == "/") return name.substr(1);
  // For a bare "~" the rest is empty and HOME comes back as it stands, a trailing slash included.
  return base + name.substr(1);
}

}  // namespace zr::platform
