/*
 * Wraps a real file system so that a test can make chosen modifications fail. Creating, writing,
 * truncating, removing and renaming first ask Decide, which keeps one count across all files
 * opened through the same object. Reads, sizes, locks and closes go straight through. The file
 * system must outlive the files it opened, as they hold a reference to it.
 */
#include "support/store_fault_io.h"

#include <cerrno>

namespace zr::store {
namespace {

class FaultFile : public StoreFile {
 public:
  FaultFile(std::unique_ptr<StoreFile> real, FaultInjectingFileSystem& fs)
      : real_(std::move(real)), fs_(fs) {}
  int ReadAt(int64_t offset, void* data, size_t size, size_t& got) override {
    return real_->ReadAt(offset, data, size, got);
  }
  int WriteAt(int64_t offset, const void* data, size_t size) override {
    size_t keep = size;
    int rc = fs_.Decide(size, keep);
    // True for a torn write alone: of 10 bytes 5 are written and the error is still returned. A
    // whole write has keep equal to size and is done once, below.
    if (keep > 0 && keep < size) real_->WriteAt(offset, data, keep);
    return rc != 0 ? rc : real_->WriteAt(offset, data, size);
  }
  int Size(int64_t& size) override { return real_->Size(size); }
  int Truncate(int64_t size) override {
    size_t keep = 0;
    int rc = fs_.Decide(0, keep);
    return rc != 0 ? rc : real_->Truncate(size);
  }
  int Sync() override {
    if (!fs_.SyncAllowed()) return EIO;
    return fs_.RealSyncs() ? real_->Sync() : 0;
  }
  int TryLockExclusive() override { return real_->TryLockExclusive(); }
  int Close() override { return real_->Close(); }

 private:
  std::unique_ptr<StoreFile> real_;
  FaultInjectingFileSystem& fs_;
};

}  // namespace

void FaultInjectingFileSystem::FailAt(int64_t n, Failure how, int64_t count) {
  // The count starts again here, so n is relative to this call, and an earlier stop is lifted.
  seen_ = 0;
  failAt_ = n;
  how_ = how;
  count_ = how == Failure::FailRun ? count : 1;
  stopped_ = false;
  failed_ = false;
}

int FaultInjectingFileSystem::Decide(size_t size, size_t& keep) {
  keep = 0;
  // Refused calls after a stop are not counted, so seen_ stays at the modification that stopped.
  if (stopped_) return EIO;
  ++seen_;
  // With n = 3 and a count of 2, modifications 3 and 4 fail and the 5th works again.
  if (failAt_ == 0 || seen_ < failAt_ || seen_ >= failAt_ + count_) {
    keep = size;
    return 0;
  }
  failed_ = true;
  if (how_ == Failure::Stop || how_ == Failure::TornStop) stopped_ = true;
  if (how_ == Failure::TornStop) keep = size / 2;
  return EIO;
}

int FaultInjectingFileSystem::Open(const std::string& path, platform::OpenMode mode,
                                   std::unique_ptr<StoreFile>& out) {
  // Opening counts as a modification when it is to make a file; appending does so just when the
  // path does not exist yet.
  bool creates = mode == platform::OpenMode::Create ||
                 mode == platform::OpenMode::CreateExclusive ||
                 (mode == platform::OpenMode::Append && !real_.Exists(path));
  if (creates) {
    size_t keep = 0;
    if (int rc = Decide(0, keep); rc != 0) return rc;
  }
  std::unique_ptr<StoreFile> real;
  int rc = real_.Open(path, mode, real);
  if (rc == 0) out = std::make_unique<FaultFile>(std::move(real), *this);
  return rc;
}

int FaultInjectingFileSystem::Remove(const std::string& path) {
  size_t keep = 0;
  if (int rc = Decide(0, keep); rc != 0) return rc;
  return real_.Remove(path);
}

int FaultInjectingFileSystem::Rename(const std::string& from, const std::string& to) {
  size_t keep = 0;
  if (int rc = Decide(0, keep); rc != 0) return rc;
  return real_.Rename(from, to);
}

}  // namespace zr::store
