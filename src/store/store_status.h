// Owns the status values that every store operation leaves behind and the mapping of
// file-system errors to store codes. Relies on store_types.h for the code constants.
#pragma once

#include "store/store_types.h"

namespace zr::store {

// Starts an operation: OK and 0.
void ClearStoreStatus();
// Ends an operation with `code` (0 is success); returns true when the code is 0.
bool FinishStoreOperation(int code);
// The store code for an errno value from the file layer (0 stays 0).
int StoreCodeFromErrno(int error);

}  // namespace zr::store
