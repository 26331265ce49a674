// Private temporary files.
#include "platform/temporary_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace zr::platform {

int CreateTemporaryFile(const std::string& stem, const std::string& suffix, std::string& path) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  // A TMPDIR of "/var/tmp" with stem "a" and suffix ".txt" gives "/var/tmp/aXXXXXX.txt".
  if (pattern.back() != '/') pattern += '/';
  pattern += stem + "XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // The suffix length tells mkstemps where the six X end; it overwrites them in place, hence the
  // writable buffer.
  const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return errno;
  close(fd);
  path = name.data();
  return 0;
}

}  // namespace zr::platform
