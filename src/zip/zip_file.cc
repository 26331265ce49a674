/*
 * Opens a file, takes its size and lets ReadZipDirectory read through a lambda over the open
 * handle.
 */
#include "zip/zip_file.h"

#include "platform/file.h"

namespace zr::zip {

ZipDirectory ReadZipFile(const std::string& path) {
  ZipDirectory unreadable;
  unreadable.error = "unreadable";
  platform::File file;
  if (platform::File::OpenRegularNoFollow(path, file) != 0) return unreadable;
  int64_t size = 0;
  if (file.Size(size) != 0) return unreadable;
  auto read = [&file](int64_t offset, size_t count, std::vector<uint8_t>& out) {
    out.resize(count);
    size_t got = 0;
    if (file.ReadAt(offset, out.data(), count, got) != 0) return false;
    // Shrinking to the bytes obtained lets the directory code's size check refuse a short read.
    out.resize(got);
    return true;
  };
  return ReadZipDirectory(read, size);
}

}  // namespace zr::zip
