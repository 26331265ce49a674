#include "store/store_status.h"

#include <cerrno>

namespace zr::store {
namespace {
StoreStatus gStatus;
}

const StoreStatus& LastStoreStatus() {
  return gStatus;
}

void ClearStoreStatus() {
  gStatus = StoreStatus{};
}

bool FinishStoreOperation(int code) {
  gStatus.Ok = code == 0;
  gStatus.Code = code;
  return gStatus.Ok;
}

int StoreCodeFromErrno(int error) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return store_code::kFileNotFound;
    case ENOTDIR:
      return store_code::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return store_code::kTooManyOpenFiles;
    case EBADF:
      return store_code::kInvalidHandle;
    case ENOSPC:
      return store_code::kWriteShort;
    default:
      return store_code::kOtherIoError;
  }
}

}  // namespace zr::store
