// Owns the records a pack or a conversion finds but cannot decode as messages: their raw
// bytes are appended to <base>.BAD beside the base and made durable at once, before the
// rewrite can drop them, so that nothing read from the base vanishes.
//
//   <base>.BAD: per record, its length as a 4-byte little-endian number, then its bytes
//   as they were stored; records of later runs follow those of earlier ones. A record
//   whose bytes an earlier run already kept (a pack stopped before its rewrite and run
//   again finds the same records) is not written twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/file.h"

namespace zr::base {

class DamagedRecords {
 public:
  explicit DamagedRecords(const std::string& baseName);
  DamagedRecords(const DamagedRecords&) = delete;
  DamagedRecords& operator=(const DamagedRecords&) = delete;

  // Appends one record and syncs the file, unless the file already holds it from an
  // earlier run; false when it could not be kept (the caller then keeps the record where
  // it is).
  bool Keep(std::span<const uint8_t> record);

  size_t Kept() const { return kept_; }
  size_t Unkept() const { return unkept_; }
  const std::string& FileName() const { return path_; }
  // What to tell the user; "" when every record was decoded.
  std::string Summary() const;

 private:
  // The records earlier runs kept, each with how many copies are not yet matched by a
  // record of this run; read at the first Keep.
  void ReadEarlierRuns();
  bool AlreadyKept(std::span<const uint8_t> record);

  std::string path_;
  platform::File file_;
  bool earlierRead_ = false;
  std::unordered_map<std::string, size_t> earlier_;
  size_t kept_ = 0;
  size_t unkept_ = 0;
};

}  // namespace zr::base
