/*
 * Converts integers and short strings to and from fixed byte layouts. The signed functions go
 * through unsigned types and share two templates, so the layout is the same whatever the byte
 * order of the host. Callers supply buffers of sufficient size; nothing here checks them.
 */
#include "fields/byte_fields.h"

#include <algorithm>
#include <cstring>

namespace zr::fields {
namespace {

template <typename Unsigned>
void PutLittleEndian(uint8_t* at, Unsigned value) {
  // The lowest byte goes first: 0x1234 is stored as 0x34, 0x12.
  for (size_t i = 0; i < sizeof(Unsigned); ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <typename Unsigned>
Unsigned GetLittleEndian(const uint8_t* at) {
  Unsigned value = 0;
  // Starts at the highest byte, so each shift makes room for the next lower one.
  for (size_t i = sizeof(Unsigned); i > 0; --i)
    value = static_cast<Unsigned>((value << 8) | at[i - 1]);
  return value;
}

}  // namespace

void PutInt16(uint8_t* at, uint16_t value) {
  PutLittleEndian<uint16_t>(at, value);
}

void PutInt32(uint8_t* at, int32_t value) {
  PutLittleEndian(at, static_cast<uint32_t>(value));
}

void PutInt64(uint8_t* at, int64_t value) {
  PutLittleEndian(at, static_cast<uint64_t>(value));
}

uint16_t GetInt16(const uint8_t* at) {
  return GetLittleEndian<uint16_t>(at);
}

int32_t GetInt32(const uint8_t* at) {
  return static_cast<int32_t>(GetLittleEndian<uint32_t>(at));
}

int64_t GetInt64(const uint8_t* at) {
  return static_cast<int64_t>(GetLittleEndian<uint64_t>(at));
}

void PutString(uint8_t* at, size_t width, const std::string& text) {
  size_t n = std::min(text.size(), width);
  at[0] = static_cast<uint8_t>(n);
  std::memcpy(at + 1, text.data(), n);
  // Clears the unused tail: "AB" in a width of 4 becomes 2, 'A', 'B', 0, 0.
  std::memset(at + 1 + n, 0, width - n);
}

std::string GetString(const uint8_t* at, size_t width) {
  size_t n = std::min<size_t>(at[0], width);
  return std::string(reinterpret_cast<const char*>(at + 1), n);
}

}  // namespace zr::fields
