// Owns the proof that a downloaded packet is a whole zip archive: the end record found
// at the end of the file, the central directory inside the file, and every member's
// local header and data before the directory. Reads only through a caller's byte reader,
// so that it runs on a file or on bytes in memory alike; every offset and length read is
// checked against the file's size before it is used.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zr::net {

// Reads `size` bytes at `offset` into `out`; false when they cannot be read.
using ZipReader = std::function<bool(int64_t offset, size_t size, std::vector<uint8_t>& out)>;

struct ZipDirectory {
  std::vector<std::string> members;  // the members' names, in directory order
  std::string error;                 // empty when the archive is whole
};

// The member names of the archive of `fileSize` bytes, or why it is not a whole archive.
ZipDirectory ReadZipDirectory(const ZipReader& read, int64_t fileSize);

// ReadZipDirectory over the file `path`.
ZipDirectory ReadZipFile(const std::string& path);

// True when `directory` names every one of `required` (names compared case-blind, a
// member in a folder of the archive counting by its last part).
bool HoldsMembers(const ZipDirectory& directory, const std::vector<std::string>& required);

}  // namespace zr::net
