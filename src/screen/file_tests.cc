#include "screen/file_tests.h"

#include <vector>

#include "platform/directory.h"
#include "platform/file.h"

namespace zr::screen {

bool FileExists(const std::string& name) {
  std::vector<platform::DirectoryEntry> entries;
  // The directory search never reports "." and "..", so any entry found counts.
  return platform::FindEntries(name, entries) == 0 && !entries.empty();
}

bool CanCreateFile(const std::string& name) {
  if (name.empty()) return false;
  platform::File file;
  if (platform::File::Open(name, platform::OpenMode::Read, file) == 0) {
    file.Close();
    return true;
  }
  // Exclusive creation, so that a file appearing meanwhile is never deleted by the test.
  if (platform::File::Open(name, platform::OpenMode::CreateExclusive, file) != 0) return false;
  file.Close();
  platform::RemoveFile(name);
  return true;
}

bool IsValidDirectory(const std::string& name) {
  if (!name.empty() && platform::MakeDirectory(name) == 0) {
    platform::RemoveDirectory(name);
    return true;
  }
  return CanCreateFile(platform::JoinPath(name, "A"));
}

int EraseFile(const std::string& name) {
  return platform::RemoveFile(name);
}

}  // namespace zr::screen
