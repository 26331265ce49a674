/*
 * Builds binary fixtures in memory and moves them to and from disk for the tests. The builder's
 * methods append to one byte vector and return the builder, so a record is written as a chain in
 * field order. The ZIP writer uses two such builders, one for the members and one for the central
 * directory, and joins them at the end.
 */
#include "support/packet_fixture.h"

#include <gtest/gtest.h>

#include "platform/file.h"

namespace zr::testing {

Bytes& Bytes::U8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

Bytes& Bytes::U16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v & 0xFF));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
  return *this;
}

Bytes& Bytes::I32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  return *this;
}

// The field takes width + 1 bytes: Str(15, "General") writes 7, the seven letters and eight zeros.
// The text must not be longer than width, because the unsigned subtraction would wrap to a huge
// fill count.
Bytes& Bytes::Str(size_t width, const std::string& text) {
  bytes_.push_back(static_cast<uint8_t>(text.size()));
  Raw(text);
  return Fill(width - text.size(), 0);
}

Bytes& Bytes::Raw(const std::string& text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}

Bytes& Bytes::Fill(size_t count, uint8_t v) {
  bytes_.insert(bytes_.end(), count, v);
  return *this;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  ASSERT_EQ(platform::WriteWholeFile(path, bytes), 0) << path;
}

bool Exists(const std::string& path) {
  return platform::IsRegularFile(path);
}

}  // namespace zr::testing

namespace zr::testing {

namespace {

uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void U32(Bytes& b, uint32_t v) {
  b.I32(static_cast<int32_t>(v));
}

}  // namespace

void WriteStoredZip(const std::string& path,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
  Bytes file, central;
  for (const auto& [name, data] : members) {
    // Taken before the local header is appended, since the central entry must point at that
    // header's first byte.
    auto offset = static_cast<uint32_t>(file.Get().size());
    uint32_t crc = Crc32(data), size = static_cast<uint32_t>(data.size());
    U32(file, 0x04034b50);
    file.U16(20).U16(0).U16(0).U16(0).U16(0x21);
    U32(file, crc);
    // Stored data is not compressed, so the compressed and the uncompressed size are the same
    // number.
    U32(file, size);
    U32(file, size);
    file.U16(static_cast<uint16_t>(name.size())).U16(0).Raw(name);
    file.Raw(std::string(data.begin(), data.end()));
    U32(central, 0x02014b50);
    central.U16(20).U16(20).U16(0).U16(0).U16(0).U16(0x21);
    U32(central, crc);
    U32(central, size);
    U32(central, size);
    central.U16(static_cast<uint16_t>(name.size())).U16(0).U16(0).U16(0).U16(0);
    U32(central, 0);
    U32(central, offset);
    central.Raw(name);
  }
  // Both values are taken before the directory is appended; afterwards the file's size would no
  // longer be the directory's start.
  auto centralOffset = static_cast<uint32_t>(file.Get().size());
  auto centralSize = static_cast<uint32_t>(central.Get().size());
  file.Raw(std::string(central.Get().begin(), central.Get().end()));
  U32(file, 0x06054b50);
  auto count = static_cast<uint16_t>(members.size());
  file.U16(0).U16(0).U16(count).U16(count);
  U32(file, centralSize);
  U32(file, centralOffset);
  file.U16(0);
  WriteBytes(path, file);
}

}  // namespace zr::testing
