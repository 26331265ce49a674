/*
 * Creates a uniquely named directory, optionally enters it, and undoes both in reverse order on
 * destruction. The file helpers build full paths from the stored path, so they work whichever
 * directory is current. Failures to create, enter or write are recorded as test failures without
 * throwing or ending the test.
 */
#include "support/temp_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/directory.h"
#include "platform/file.h"

namespace zr::testing {

namespace fs = std::filesystem;

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& directory) {
  EXPECT_EQ(platform::CurrentDirectory(previous_), 0);
  EXPECT_EQ(platform::ChangeDirectory(directory), 0) << directory;
}

CurrentDirectoryScope::~CurrentDirectoryScope() {
  platform::ChangeDirectory(previous_);
}

TempDirectory::TempDirectory(std::string_view prefix, Enter enter) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards. On
  // failure path_ stays empty, which keeps the destructor from removing anything.
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
    return;
  }
  std::error_code error;
  const fs::path canonical = fs::canonical(pattern, error);
  path_ = error ? pattern : canonical.string();
  if (enter == Enter::kYes) entered_.emplace(path_);
}

TempDirectory::~TempDirectory() {
  // The body runs before the members are destroyed, so without this explicit reset the directory
  // would be removed while it is still the current one.
  entered_.reset();
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

void TempDirectory::WriteFile(const std::string& name, std::string_view bytes,
                              bool executable) const {
  WriteFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (executable) {
    fs::permissions(*this / name, fs::perms::owner_exec | fs::perms::group_exec,
                    fs::perm_options::add);
  }
}

void TempDirectory::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  EXPECT_EQ(platform::WriteWholeFile(*this / name, bytes), 0) << name;
}

std::optional<std::vector<uint8_t>> TempDirectory::ReadFile(const std::string& name) const {
  std::vector<uint8_t> bytes;
  if (platform::ReadWholeFile(*this / name, bytes) != 0) return std::nullopt;
  return bytes;
}

void TempDirectory::MakeSubdirectory(const std::string& name) const {
  fs::create_directories(*this / name);
}

}  // namespace zr::testing
