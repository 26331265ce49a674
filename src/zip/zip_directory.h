// Owns reading a zip archive's end record and central directory: the members with their
// names, methods, CRC-32s, sizes and local headers, and the proof that an archive is whole
// (every member's local header and data before the directory). Reads only through a
// caller's byte reader, so that it runs on a file without loading it or on bytes in
// memory alike; every offset and length read is checked against the file's size before it
// is used. Nothing is decompressed; archives spanning disks and zip64 archives are refused.
//
//   end of central directory (the last 22 bytes, or before a comment of at most 65535):
//   0  4  signature 0x06054b50     10 2  entries in all
//   4  2  this disk's number       12 4  size of the central directory
//   6  2  disk of the directory    16 4  offset of the central directory
//   8  2  entries on this disk     20 2  comment length
//   central directory entry (46 bytes, then name, extra field, comment):
//   0  4  signature 0x02014b50     20 4  compressed size
//   10 2  method                   24 4  uncompressed size
//   16 4  CRC-32                   28 2  name length, 30 2 extra, 32 2 comment
//   42 4  offset of the local header
//   local header (30 bytes, then name, extra field, then the member's data):
//   0  4  signature 0x04034b50     26 2  name length, 28 2 extra length
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zr::zip {

// Reads `size` bytes at `offset` into `out`; false when they cannot be read. Fewer bytes
// than asked count as a failure of the read.
using ZipReader = std::function<bool(int64_t offset, size_t size, std::vector<uint8_t>& out)>;

struct ZipMember {
  std::string name;     // as stored, a folder part included
  uint16_t method = 0;  // 0 stored, 8 deflated, ...
  uint32_t crc32 = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;  // uncompressed
  uint32_t localHeaderOffset = 0;
  int64_t dataOffset = 0;  // the first byte of the member's data, after its local header
};

struct ZipDirectory {
  std::vector<ZipMember> members;  // in directory order
  int64_t offset = 0;              // where the central directory begins
  std::string error;               // empty when the archive was read; otherwise why not
};

// The members of the archive of `fileSize` bytes: the end record found at the end of the
// file, the central directory inside the file before it, each member's local header
// present before the directory. A member's data is not looked at.
ZipDirectory ListZipMembers(const ZipReader& read, int64_t fileSize);

// ListZipMembers over bytes in memory; false (and `members` empty) when they are no
// complete single-disk zip archive.
bool ListZipMembers(std::span<const uint8_t> archive, std::vector<ZipMember>& members);

// ListZipMembers, and also every member's data lying before the directory: the archive
// is whole, or `error` says why not.
ZipDirectory ReadZipDirectory(const ZipReader& read, int64_t fileSize);

// ReadZipDirectory over bytes in memory.
ZipDirectory ReadZipDirectory(std::span<const uint8_t> archive);

// True when `directory` names every one of `required` (names compared case-blind, a
// member in a folder of the archive counting by its last part).
bool HoldsMembers(const ZipDirectory& directory, const std::vector<std::string>& required);

}  // namespace zr::zip
