// Owns a store file kept in memory for the store's unit tests: it counts its reads and
// can be told to fail its writes, so that a test sees exactly which bytes reached the file.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "store/store_io.h"

namespace zr::store::testing {

class MemoryFile : public StoreFile {
 public:
  int ReadAt(int64_t offset, void* data, size_t size, size_t& got) override {
    ++reads;
    bytesRead += size;
    got = 0;
    if (offset < static_cast<int64_t>(bytes.size()))
      got = std::min(size, bytes.size() - static_cast<size_t>(offset));
    if (got > 0) std::memcpy(data, bytes.data() + offset, got);
    return 0;
  }
  int WriteAt(int64_t offset, const void* data, size_t size) override {
    if (failWrites) return EIO;
    ++writes;
    if (bytes.size() < static_cast<size_t>(offset) + size) bytes.resize(offset + size, 0);
    std::memcpy(bytes.data() + offset, data, size);
    return 0;
  }
  int Size(int64_t& size) override {
    size = static_cast<int64_t>(bytes.size());
    return 0;
  }
  int Truncate(int64_t size) override {
    if (failWrites) return EIO;
    bytes.resize(static_cast<size_t>(size), 0);
    return 0;
  }
  int Sync() override {
    ++syncs;
    return 0;
  }
  int TryLockExclusive() override { return 0; }
  int Close() override { return 0; }

  std::vector<uint8_t> bytes;
  int reads = 0;
  size_t bytesRead = 0;
  int writes = 0;
  int syncs = 0;
  bool failWrites = false;
};

}  // namespace zr::store::testing
