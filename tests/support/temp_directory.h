// Owns the temporary directory every test program works in: a fresh directory under the
// system's temporary directory, optionally made the current one for the object's life,
// removed with everything in it afterwards, and small helpers to put files into it.
// Relies on the standard library and the platform's whole-file calls only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::testing {

// Makes `directory` the current one for the object's life; the previous current
// directory comes back afterwards. A directory that cannot be entered is a test failure.
class CurrentDirectoryScope {
 public:
  explicit CurrentDirectoryScope(const std::string& directory);
  ~CurrentDirectoryScope();
  CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
  CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

 private:
  std::string previous_;
};

// Whether a temporary directory becomes the current one while it lives.
enum class Enter { kNo, kYes };

class TempDirectory {
 public:
  // Makes "<prefix>-XXXXXX" in the temporary directory (a test failure when it cannot).
  // Path() is the directory's canonical full path. With Enter::kYes the current directory
  // is changed to it, and the previous one comes back before the directory is removed.
  explicit TempDirectory(std::string_view prefix = "zr-test", Enter enter = Enter::kNo);
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // The full path of `name` inside the directory.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Creates (or replaces) the file `name` holding `bytes`; `executable` sets the execute
  // bits. A file that cannot be written is a test failure.
  void WriteFile(const std::string& name, std::string_view bytes, bool executable = false) const;
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // The bytes of the file `name`, or nothing when it cannot be read.
  std::optional<std::vector<uint8_t>> ReadFile(const std::string& name) const;
  void MakeSubdirectory(const std::string& name) const;

 private:
  std::string path_;
  std::optional<CurrentDirectoryScope> entered_;
};

}  // namespace zr::testing
