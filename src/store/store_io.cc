/*
 * Connects the store's file interface to the platform's files and chooses which file system the
 * store uses. Calls are forwarded with their errno results unchanged. An installed file system
 * takes effect at the next CurrentStoreFileSystem call, while files opened earlier stay with the
 * one that opened them.
 */
#include "store/store_io.h"

namespace zr::store {
namespace {

class RealFile : public StoreFile {
 public:
  explicit RealFile(platform::File file) : file_(std::move(file)) {}
  int ReadAt(int64_t offset, void* data, size_t size, size_t& got) override {
    return file_.ReadAt(offset, data, size, got);
  }
  int WriteAt(int64_t offset, const void* data, size_t size) override {
    return file_.WriteAt(offset, data, size);
  }
  int Size(int64_t& size) override { return file_.Size(size); }
  int Truncate(int64_t size) override { return file_.Truncate(size); }
  int Sync() override { return file_.Sync(); }
  int TryLockExclusive() override { return file_.TryLockExclusive(); }
  int Close() override { return file_.Close(); }

 private:
  platform::File file_;
};

class RealFileSystem : public StoreFileSystem {
 public:
  int Open(const std::string& path, platform::OpenMode mode,
           std::unique_ptr<StoreFile>& out) override {
    platform::File file;
    int rc = platform::File::Open(path, mode, file);
    // `out` is set only on success; after a failure it still holds what the caller passed in.
    if (rc == 0) out = std::make_unique<RealFile>(std::move(file));
    return rc;
  }
  int Remove(const std::string& path) override { return platform::RemoveFile(path); }
  int Rename(const std::string& from, const std::string& to) override {
    return platform::RenameFile(from, to);
  }
  // A directory of that name counts as absent.
  bool Exists(const std::string& path) override { return platform::IsRegularFile(path); }
};

// Not owned and not guarded by a lock, so it must not be changed while another thread uses the
// store.
StoreFileSystem* gInstalled = nullptr;

}  // namespace

StoreFileSystem& RealStoreFileSystem() {
  static RealFileSystem real;
  return real;
}

StoreFileSystem& CurrentStoreFileSystem() {
  return gInstalled ? *gInstalled : RealStoreFileSystem();
}

void SetStoreFileSystem(StoreFileSystem* fs) {
  gInstalled = fs;
}

}  // namespace zr::store
