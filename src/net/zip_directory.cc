/*
 * Works backwards through an archive: the end record in the file's tail gives the place and size
 * of the central directory, whose entries give the members' names and the offsets of their local
 * headers. ReadZipFile opens the file and hands ReadZipDirectory a reader over it. The first check
 * that does not hold ends the work with an error and no names, so HoldsMembers is then false
 * unless nothing was required.
 */
#include "net/zip_directory.h"

#include <algorithm>

#include "platform/file.h"

namespace zr::net {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
// The most a 16-bit comment length can hold, so a tail of 22 + 65535 = 65557 bytes is enough to
// find the end record.
constexpr size_t kLongestComment = 65535;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
// A QWK packet's directory: a few hundred members at most; far more is no packet.
constexpr uint32_t kLargestDirectory = 16 * 1024 * 1024;

// Low byte first, without a bounds check: the caller makes sure that `at` + 1 lies inside `b`.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at] | (b[at + 1] << 8));
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}

ZipDirectory Failed(std::string why) {
  return {{}, std::move(why)};
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Checks the local header at `offset` and that its data ends by `limit`.
bool LocalMemberFits(const ZipReader& read, int64_t offset, uint32_t compressed, int64_t limit) {
  std::vector<uint8_t> local;
  if (offset + static_cast<int64_t>(kLocalSize) > limit) return false;
  if (!read(offset, kLocalSize, local) || local.size() != kLocalSize) return false;
  if (Le32(local, 0) != kLocalSignature) return false;
  // The name and extra lengths come from the local header itself, as they may differ from the
  // directory's. With `offset` 100, a name of 8 and no extra field, the data starts at 138.
  const int64_t dataStart =
      offset + static_cast<int64_t>(kLocalSize) + Le16(local, 26) + Le16(local, 28);
  return dataStart + compressed <= limit;
}

}  // namespace

ZipDirectory ReadZipDirectory(const ZipReader& read, int64_t fileSize) {
  if (fileSize < static_cast<int64_t>(kEndSize)) return Failed("too short for a zip archive");
  const int64_t tailSize =
      std::min<int64_t>(fileSize, static_cast<int64_t>(kEndSize + kLongestComment));
  std::vector<uint8_t> tail;
  if (!read(fileSize - tailSize, static_cast<size_t>(tailSize), tail) ||
      static_cast<int64_t>(tail.size()) != tailSize) {
    return Failed("unreadable");
  }
  // The end record is the last one whose comment runs exactly to the end of the file.
  int64_t endAt = -1;
  // Starts one too high because the test lowers `at` before the body runs: a tail of 22 bytes
  // starts at 1, tries 0 and stops, without the unsigned index wrapping inside the body.
  for (size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    if (Le32(tail, at) == kEndSignature && at + kEndSize + Le16(tail, at + 20) == tail.size()) {
      endAt = static_cast<int64_t>(at);
      break;
    }
  }
  if (endAt < 0) return Failed("the end of the zip archive is missing (a cut transfer?)");
  const auto end = static_cast<size_t>(endAt);
  const uint32_t count = Le16(tail, end + 10);
  const uint32_t directorySize = Le32(tail, end + 12);
  const uint32_t directoryOffset = Le32(tail, end + 16);
  // Turns the place in the tail into a file offset: in a file of 100000 bytes the tail starts at
  // 34443, so a record at 65535 there lies at 99978.
  const int64_t endOffset = fileSize - tailSize + endAt;
  if (Le16(tail, end + 4) != 0 || Le16(tail, end + 6) != 0 || Le16(tail, end + 8) != count) {
    return Failed("a zip archive of several parts");
  }
  // The size is bounded before the read asks for that much memory, and the sum is made in 64 bits
  // so that it cannot wrap.
  if (directorySize > kLargestDirectory ||
      static_cast<int64_t>(directoryOffset) + directorySize > endOffset) {
    return Failed("the zip directory lies outside the file");
  }
  std::vector<uint8_t> dir;
  if (!read(directoryOffset, directorySize, dir) || dir.size() != directorySize) {
    return Failed("unreadable");
  }
  ZipDirectory result;
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + kCentralSize > dir.size() || Le32(dir, at) != kCentralSignature) {
      return Failed("the zip directory is damaged");
    }
    const uint32_t compressed = Le32(dir, at + 20);
    const size_t nameSize = Le16(dir, at + 28);
    const size_t entrySize = kCentralSize + nameSize + Le16(dir, at + 30) + Le16(dir, at + 32);
    const uint32_t localOffset = Le32(dir, at + 42);
    if (at + entrySize > dir.size()) return Failed("the zip directory is damaged");
    // The directory's start is the limit, so a member's data may not run into the directory.
    if (!LocalMemberFits(read, localOffset, compressed, directoryOffset)) {
      return Failed("a member of the zip archive is damaged or cut");
    }
    result.members.emplace_back(
        dir.begin() + static_cast<std::ptrdiff_t>(at + kCentralSize),
        dir.begin() + static_cast<std::ptrdiff_t>(at + kCentralSize + nameSize));
    at += entrySize;
  }
  return result;
}

ZipDirectory ReadZipFile(const std::string& path) {
  platform::File file;
  if (platform::File::OpenRegularNoFollow(path, file) != 0) return Failed("unreadable");
  int64_t size = 0;
  if (file.Size(size) != 0) return Failed("unreadable");
  auto read = [&file](int64_t offset, size_t count, std::vector<uint8_t>& out) {
    out.resize(count);
    size_t got = 0;
    if (file.ReadAt(offset, out.data(), count, got) != 0) return false;
    // A short read still returns true; ReadZipDirectory notices it by the size of `out`.
    out.resize(got);
    return true;
  };
  return ReadZipDirectory(read, size);
}

bool HoldsMembers(const ZipDirectory& directory, const std::vector<std::string>& required) {
  return std::all_of(required.begin(), required.end(), [&](const std::string& name) {
    return std::any_of(
        directory.members.begin(), directory.members.end(), [&](const std::string& member) {
          const size_t slash = member.find_last_of("/\\");
          const std::string last = slash == std::string::npos ? member : member.substr(slash + 1);
          return Upper(last) == Upper(name);
        });
  });
}

}  // namespace zr::net
