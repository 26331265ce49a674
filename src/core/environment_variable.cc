#include "core/environment_variable.h"

#include <algorithm>
#include <string>

#include "fields/text.h"
#include "platform/environment.h"

namespace zr::core {

int SetEnvironmentVariable(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return kEnvironmentMalformed;
  text.remove_prefix(start);
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos || std::count(text.begin(), text.end(), '=') != 1)
    return kEnvironmentMalformed;
  // An entry without a name cannot be looked up again, so it is refused like a text
  // without "=".
  if (equals == 0) return kEnvironmentMalformed;
  const std::string name = fields::UpperCase(std::string(text.substr(0, equals)));
  const std::string value(text.substr(equals + 1));
  if (value.empty()) {
    if (platform::UnsetEnvironmentValue(name) != 0) return kEnvironmentNoRoom;
    return kEnvironmentDone;
  }
  if (platform::SetEnvironmentValue(name, value) != 0) return kEnvironmentNoRoom;
  return kEnvironmentDone;
}

}  // namespace zr::core
