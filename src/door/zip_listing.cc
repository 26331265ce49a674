/*
 * Lists the members of a zip archive held in memory from its central directory, without unpacking
 * anything, and computes CRC-32 checksums. FindEnd locates the end record, whose fields tell
 * ListZipMembers where the directory lies and how many entries to walk. U16At and U32At check no
 * bounds, so each offset is tested before it is read. When listing fails midway, `members` keeps
 * the entries already added.
 */
#include "door/zip_listing.h"

#include <array>

namespace zr::door {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kEntrySize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kLongestComment = 65535;

uint32_t U16At(std::span<const uint8_t> b, size_t at) {
  // The low byte comes first whatever the host's order: 0x34, 0x12 gives 0x1234.
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8;
}

uint32_t U32At(std::span<const uint8_t> b, size_t at) {
  return U16At(b, at) | U16At(b, at + 2) << 16;
}

// The offset of the end record: the last signature whose comment ends the file.
bool FindEnd(std::span<const uint8_t> archive, size_t& end) {
  if (archive.size() < kEndSize) return false;
  // The comment's length is a 16-bit field, so the end record cannot start further back than this.
  const size_t lowest =
      archive.size() - kEndSize > kLongestComment ? archive.size() - kEndSize - kLongestComment : 0;
  // `at` starts one too high because the test lowers it before the body runs; a 22-byte archive
  // gets exactly one pass, at 0.
  for (size_t at = archive.size() - kEndSize + 1; at-- > lowest;) {
    if (U32At(archive, at) == kEndSignature &&
        at + kEndSize + U16At(archive, at + 20) == archive.size()) {
      end = at;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ListZipMembers(std::span<const uint8_t> archive, std::vector<ZipMember>& members) {
  members.clear();
  size_t end = 0;
  if (!FindEnd(archive, end)) return false;
  const uint32_t entries = U16At(archive, end + 10);
  // Archives split over several disks are rejected: both disk numbers must be 0 and the two entry
  // counts equal.
  if (U16At(archive, end + 4) != 0 || U16At(archive, end + 6) != 0 ||
      U16At(archive, end + 8) != entries) {
    return false;
  }
  // Held in 64 bits so that the sum of two 32-bit values cannot wrap past the check below.
  const uint64_t directorySize = U32At(archive, end + 12);
  const uint64_t directoryStart = U32At(archive, end + 16);
  if (directoryStart + directorySize > end) return false;
  size_t at = directoryStart;
  const size_t directoryEnd = directoryStart + directorySize;
  for (uint32_t i = 0; i < entries; ++i) {
    // The subtraction cannot go below zero, since `at` advances only by lengths found to fit.
    if (directoryEnd - at < kEntrySize || U32At(archive, at) != kEntrySignature) return false;
    const size_t nameLength = U16At(archive, at + 28);
    // Name, extra field and comment follow the fixed part: an 8-letter name with neither of the
    // others makes 54 bytes.
    const size_t entryLength =
        kEntrySize + nameLength + U16At(archive, at + 30) + U16At(archive, at + 32);
    if (directoryEnd - at < entryLength) return false;
    const uint64_t local = U32At(archive, at + 42);
    // The local header must lie wholly before the directory and carry its own signature.
    if (local + kLocalSize > directoryStart || U32At(archive, local) != kLocalSignature) {
      return false;
    }
    ZipMember member;
    member.crc32 = U32At(archive, at + 16);
    member.size = U32At(archive, at + 24);
    member.name.assign(archive.begin() + at + kEntrySize,
                       archive.begin() + at + kEntrySize + nameLength);
    members.push_back(std::move(member));
    at += entryLength;
  }
  return true;
}

uint32_t ZipCrc32(std::span<const uint8_t> bytes) {
  // Built once, on the first call: each entry is the result of eight single-bit steps on its
  // index, so the loop below can take a whole byte at a time.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  // The final inversion undoes the starting value when there is no input, so empty bytes give 0.
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace zr::door
