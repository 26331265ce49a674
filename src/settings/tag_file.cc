/*
 * Moves the tag lines between memory and their file. Loading replaces TagLines() on every path,
 * with the file's content or with the defaults, so nothing from before the call survives. Both
 * forms of saving end in the same write of the whole file.
 */
#include "settings/tag_file.h"

#include <cerrno>
#include <vector>

#include "platform/file.h"
#include "screen/windows.h"

namespace zr::settings {

namespace {

std::vector<uint8_t> TagFileBytes(const TagLineSet& set) {
  TagBytes bytes = EncodeTagLines(set);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

std::string& TagFileName() {
  static std::string name = kDefaultTagFileName;
  return name;
}

void LoadTagLines() {
  std::vector<uint8_t> bytes;
  int result = platform::ReadWholeFile(TagFileName(), bytes);
  // A span of fixed extent may only be built over exactly that many bytes, so the size is tested
  // first.
  if (result == 0 && bytes.size() == kTagFileSize) {
    TagLines() = DecodeTagLines(std::span<const uint8_t, kTagFileSize>(bytes.data(), kTagFileSize));
    return;
  }
  // Must come before the branch for a missing file, which writes TagLines() out as the new file.
  TagLines() = TagLineSet{};
  if (result == ENOENT) {
    if (platform::ReplaceWholeFile(TagFileName(), TagFileBytes(TagLines())) != 0)
      screen::ShowStatus("Unable to load Tag Lines...");
    return;
  }
  // A file that is there but unreadable is left alone like one of the wrong size.
  if (result == 0) screen::ShowStatus("Tag Line file (" + TagFileName() + ") is Incorrect Size!");
  screen::ShowStatus("Unable to load Tag Lines...");
}

bool SaveTagLines(const TagLineSet& set) {
  if (platform::ReplaceWholeFile(TagFileName(), TagFileBytes(set)) == 0) return true;
  screen::ShowStatus("Unable to Save Tag Lines!");
  return false;
}

bool SaveTagLines() {
  return SaveTagLines(TagLines());
}

}  // namespace zr::settings
