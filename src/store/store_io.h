// Owns the store's file layer: a small interface over platform::File for the files of a
// store, so that tests can put a fault-injecting layer underneath (tests/support/store_fault_io.h).
// Every call returns an errno value, 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file.h"

namespace zr::store {

class StoreFile {
 public:
  virtual ~StoreFile() = default;
  // `got` is the number of bytes read; fewer than asked means the end of the file.
  virtual int ReadAt(int64_t offset, void* data, size_t size, size_t& got) = 0;
  virtual int WriteAt(int64_t offset, const void* data, size_t size) = 0;
  virtual int Size(int64_t& size) = 0;
  virtual int Truncate(int64_t size) = 0;
  virtual int Sync() = 0;
  virtual int TryLockExclusive() = 0;
  virtual int Close() = 0;
};

class StoreFileSystem {
 public:
  virtual ~StoreFileSystem() = default;
  virtual int Open(const std::string& path, platform::OpenMode mode,
                   std::unique_ptr<StoreFile>& out) = 0;
  virtual int Remove(const std::string& path) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual bool Exists(const std::string& path) = 0;
};

// The file system the store uses: the real one unless a test installed another.
StoreFileSystem& CurrentStoreFileSystem();
// Installs `fs` (nullptr puts the real one back). The caller keeps `fs` alive.
void SetStoreFileSystem(StoreFileSystem* fs);
StoreFileSystem& RealStoreFileSystem();

}  // namespace zr::store
