// Owns the crash tester's file layer: a StoreFileSystem that passes everything to a real
// one but fails, or stops the "process" at, the Nth modifying call (write, truncate,
// remove, rename), as a test wants. After a stop every later modification and sync fails,
// so the files on disk stay exactly as a killed process would have left them.
#pragma once

#include <cstdint>

#include "store/store_io.h"

namespace zr::store {

class FaultInjectingFileSystem : public StoreFileSystem {
 public:
  enum class Failure {
    FailOne,   // only the Nth modification fails (EIO); later ones work
    Stop,      // the Nth and every later modification fails
    TornStop,  // the Nth write puts down its first half only, then as Stop
    FailRun,   // the Nth and the `count` - 1 after it fail (EIO); later ones work, as on a
               // disk that is full or read-only for a while
  };

  explicit FaultInjectingFileSystem(StoreFileSystem& real) : real_(real) {}

  // Arms the failure at modification number n (counted from 1 after this call); 0 disarms.
  void FailAt(int64_t n, Failure how, int64_t count = 1);
  int64_t ModificationsSeen() const { return seen_; }
  bool Stopped() const { return stopped_; }
  bool Failed() const { return failed_; }

  int Open(const std::string& path, platform::OpenMode mode,
           std::unique_ptr<StoreFile>& out) override;
  int Remove(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override { return real_.Exists(path); }

  // Decides the fate of one modification of `size` bytes: 0 to do it whole, EIO to refuse
  // it; `keep` is set to the bytes that still reach the file (torn writes).
  int Decide(size_t size, size_t& keep);
  // Syncs fail after a stop. Before it they reach the disk only when asked for: a killed
  // process loses nothing the system already took, so crash tests need no real syncs.
  void SetRealSyncs(bool real) { realSyncs_ = real; }
  bool SyncAllowed() const { return !stopped_; }
  bool RealSyncs() const { return realSyncs_; }

 private:
  StoreFileSystem& real_;
  int64_t seen_ = 0;
  int64_t failAt_ = 0;
  Failure how_ = Failure::FailOne;
  int64_t count_ = 1;
  bool stopped_ = false;
  bool failed_ = false;
  bool realSyncs_ = false;
};

}  // namespace zr::store
