#include "base/message_base_lock.h"

#include <cerrno>

#include "store/keyed_store.h"

namespace zr::base {

bool BaseLock::Acquire(const std::string& baseName) {
  if (Held()) return true;
  platform::File file;
  const std::string path = store::StoreFileName(baseName, "LCK");
  int rc = platform::File::Open(path, platform::OpenMode::ReadWrite, file);
  if (rc == ENOENT) rc = platform::File::Open(path, platform::OpenMode::Create, file);
  if (rc != 0) return true;
  rc = file.TryLockExclusive();
  if (rc == EWOULDBLOCK) return false;
  // A file system without locks leaves the base unlocked rather than unusable.
  if (rc == 0) file_ = std::move(file);
  return true;
}

void BaseLock::Release() {
  file_.Close();
}

}  // namespace zr::base
