// Owns the advisory lock that keeps a second program off an open message base: an
// exclusive lock on the file "<base name>.LCK", held while the base is open or packed.
// Relies on platform::File::TryLockExclusive; the lock goes with the process.
#pragma once

#include <string>

#include "platform/file.h"

namespace zr::base {

class BaseLock {
 public:
  // Takes the lock for the base; false when another program holds it. When the lock file
  // cannot be made at all (a missing directory, a read-only one), the base goes on
  // unlocked and the store reports its own failure.
  bool Acquire(const std::string& baseName);
  void Release();
  bool Held() const { return file_.IsOpen(); }

 private:
  platform::File file_;
};

}  // namespace zr::base
