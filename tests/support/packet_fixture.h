// Test helpers for the door tests: a temporary directory removed with its contents, and
// a byte builder that lays fixtures down field by field from the format tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace zr::testing {

class TempDir : public zr::testing::TempDirectory {
 public:
  TempDir() : TempDirectory("zr-door") {}
  std::string File(const std::string& name) const { return *this / name; }
};

// Appends fields in little-endian order; Str writes a length byte, the text and zeros up
// to the field's width.
class Bytes {
 public:
  Bytes& U8(uint8_t v);
  Bytes& U16(uint16_t v);
  Bytes& I32(int32_t v);
  Bytes& Str(size_t width, const std::string& text);
  Bytes& Raw(const std::string& text);
  Bytes& Fill(size_t count, uint8_t v);
  operator std::vector<uint8_t>() const { return bytes_; }
  const std::vector<uint8_t>& Get() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool Exists(const std::string& path);

}  // namespace zr::testing

namespace zr::testing {

// Writes a ZIP archive of stored (uncompressed) members under exactly the names given,
// for packets no archiver would make (member names with directory parts or "..").
void WriteStoredZip(const std::string& path,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members);

}  // namespace zr::testing
