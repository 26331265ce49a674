// Owns reading the member list of a zip archive from its central directory, and the
// CRC-32 that zip stores per member, so that a packet an archiver wrote can be proven to
// hold exactly the bytes that were handed to it without unpacking it. Pure functions over
// bytes; nothing is decompressed. Archives spanning disks and zip64 archives are not
// read (a reply packet never needs them).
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
//   42 4  offset of the local header (signature 0x04034b50)
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zr::door {

struct ZipMember {
  std::string name;
  uint32_t crc32 = 0;
  uint32_t size = 0;  // uncompressed
};

// The members of the archive in directory order; false when the bytes are no complete
// single-disk zip archive (a cut or empty file, a directory pointing outside the file, a
// member whose local header is missing).
bool ListZipMembers(std::span<const uint8_t> archive, std::vector<ZipMember>& members);

// The CRC-32 of zip (polynomial 0xEDB88320).
uint32_t ZipCrc32(std::span<const uint8_t> bytes);

}  // namespace zr::door
