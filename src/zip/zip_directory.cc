#include "zip/zip_directory.h"

#include <algorithm>

#include "fields/byte_fields.h"
#include "fields/text.h"

namespace zr::zip {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kLongestComment = 65535;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
// A QWK or reply packet's directory: a few hundred members at most; far more is no
// packet, and the directory is read into memory at once.
constexpr uint32_t kLargestDirectory = 16 * 1024 * 1024;

// The callers check `at` + 2 or 4 against the buffer's size first.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return fields::GetInt16(b.data() + at);
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(fields::GetInt32(b.data() + at));
}

ZipDirectory Failed(std::string why) {
  ZipDirectory failed;
  failed.error = std::move(why);
  return failed;
}

bool ReadExactly(const ZipReader& read, int64_t offset, size_t size, std::vector<uint8_t>& out) {
  return read(offset, size, out) && out.size() == size;
}

struct EndRecord {
  int64_t offset = 0;  // in the file
  uint32_t entries = 0;
  uint32_t directorySize = 0;
  uint32_t directoryOffset = 0;
};

// The end record: the last signature in the file's tail whose comment runs exactly to the
// end of the file. Empty on success, otherwise why there is none.
std::string FindEnd(const ZipReader& read, int64_t fileSize, EndRecord& end) {
  if (fileSize < static_cast<int64_t>(kEndSize)) return "too short for a zip archive";
  const int64_t tailSize =
      std::min<int64_t>(fileSize, static_cast<int64_t>(kEndSize + kLongestComment));
  std::vector<uint8_t> tail;
  if (!ReadExactly(read, fileSize - tailSize, static_cast<size_t>(tailSize), tail)) {
    return "unreadable";
  }
  for (size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
    if (Le32(tail, at) != kEndSignature || at + kEndSize + Le16(tail, at + 20) != tail.size()) {
      continue;
    }
    end.offset = fileSize - tailSize + static_cast<int64_t>(at);
    end.entries = Le16(tail, at + 10);
    end.directorySize = Le32(tail, at + 12);
    end.directoryOffset = Le32(tail, at + 16);
    if (Le16(tail, at + 4) != 0 || Le16(tail, at + 6) != 0 || Le16(tail, at + 8) != end.entries) {
      return "a zip archive of several parts";
    }
    return "";
  }
  return "the end of the zip archive is missing (a cut transfer?)";
}

// The directory entry at `at` of `directory` into `member`; its length in all, or 0 when
// it is damaged or runs past the directory.
size_t ParseEntry(const std::vector<uint8_t>& directory, size_t at, ZipMember& member) {
  if (directory.size() - at < kCentralSize || Le32(directory, at) != kCentralSignature) return 0;
  const size_t nameSize = Le16(directory, at + 28);
  const size_t entrySize =
      kCentralSize + nameSize + Le16(directory, at + 30) + Le16(directory, at + 32);
  if (directory.size() - at < entrySize) return 0;
  member.method = static_cast<uint16_t>(Le16(directory, at + 10));
  member.crc32 = Le32(directory, at + 16);
  member.compressedSize = Le32(directory, at + 20);
  member.size = Le32(directory, at + 24);
  member.localHeaderOffset = Le32(directory, at + 42);
  const auto name = directory.begin() + static_cast<std::ptrdiff_t>(at + kCentralSize);
  member.name.assign(name, name + static_cast<std::ptrdiff_t>(nameSize));
  return entrySize;
}

// Reads the member's local header, which must lie whole before `directoryOffset`, and
// sets where its data begins; false when it is missing.
bool ReadLocalHeader(const ZipReader& read, int64_t directoryOffset, ZipMember& member) {
  const int64_t offset = member.localHeaderOffset;
  if (offset + static_cast<int64_t>(kLocalSize) > directoryOffset) return false;
  std::vector<uint8_t> local;
  if (!ReadExactly(read, offset, kLocalSize, local) || Le32(local, 0) != kLocalSignature) {
    return false;
  }
  member.dataOffset = offset + static_cast<int64_t>(kLocalSize) + Le16(local, 26) + Le16(local, 28);
  return true;
}

// A reader over bytes in memory, refusing what lies outside them.
ZipReader MemoryReader(std::span<const uint8_t> archive) {
  return [archive](int64_t offset, size_t size, std::vector<uint8_t>& out) {
    if (offset < 0 || static_cast<uint64_t>(offset) > archive.size() ||
        size > archive.size() - static_cast<size_t>(offset)) {
      return false;
    }
    const auto bytes = archive.subspan(static_cast<size_t>(offset), size);
    out.assign(bytes.begin(), bytes.end());
    return true;
  };
}

}  // namespace

ZipDirectory ListZipMembers(const ZipReader& read, int64_t fileSize) {
  EndRecord end;
  if (std::string why = FindEnd(read, fileSize, end); !why.empty()) return Failed(std::move(why));
  if (end.directorySize > kLargestDirectory ||
      static_cast<int64_t>(end.directoryOffset) + end.directorySize > end.offset) {
    return Failed("the zip directory lies outside the file");
  }
  std::vector<uint8_t> directory;
  if (!ReadExactly(read, end.directoryOffset, end.directorySize, directory)) {
    return Failed("unreadable");
  }
  ZipDirectory result;
  result.offset = end.directoryOffset;
  size_t at = 0;
  for (uint32_t i = 0; i < end.entries; ++i) {
    ZipMember member;
    const size_t entrySize = ParseEntry(directory, at, member);
    if (entrySize == 0) return Failed("the zip directory is damaged");
    if (!ReadLocalHeader(read, result.offset, member)) {
      return Failed("a member of the zip archive is damaged or cut");
    }
    result.members.push_back(std::move(member));
    at += entrySize;
  }
  return result;
}

bool ListZipMembers(std::span<const uint8_t> archive, std::vector<ZipMember>& members) {
  ZipDirectory listed = ListZipMembers(MemoryReader(archive), static_cast<int64_t>(archive.size()));
  members = std::move(listed.members);
  return listed.error.empty();
}

ZipDirectory ReadZipDirectory(const ZipReader& read, int64_t fileSize) {
  ZipDirectory directory = ListZipMembers(read, fileSize);
  for (const ZipMember& member : directory.members) {
    if (member.dataOffset + member.compressedSize > directory.offset) {
      return Failed("a member of the zip archive is damaged or cut");
    }
  }
  return directory;
}

ZipDirectory ReadZipDirectory(std::span<const uint8_t> archive) {
  return ReadZipDirectory(MemoryReader(archive), static_cast<int64_t>(archive.size()));
}

bool HoldsMembers(const ZipDirectory& directory, const std::vector<std::string>& required) {
  return std::all_of(required.begin(), required.end(), [&](const std::string& name) {
    return std::any_of(
        directory.members.begin(), directory.members.end(), [&](const ZipMember& member) {
          const size_t slash = member.name.find_last_of("/\\");
          const std::string last =
              slash == std::string::npos ? member.name : member.name.substr(slash + 1);
          return fields::UpperCase(last) == fields::UpperCase(name);
        });
  });
}

}  // namespace zr::zip
