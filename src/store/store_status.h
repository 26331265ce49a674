// Owns the status values that every store operation leaves behind, the short reason that
// goes with an error code, and the mapping of file-system errors to store codes. Relies on
// store_types.h for the code constants.
#pragma once

#include "store/store_types.h"

namespace zr::store {

// Starts an operation: OK and 0.
void ClearStoreStatus();
// Ends an operation with `code` (0 is success); returns true when the code is 0. The
// status takes the reason the failing step gave with Failure, else the code's own.
bool FinishStoreOperation(int code);
// Returns `code` for a failing step to pass up, keeping `reason` (a string literal) for
// the status its operation ends with.
int Failure(int code, const char* reason);
// The reason of a code when no step gave one ("" for 0).
const char* CodeReason(int code);
// The store code for an errno value from the file layer (0 stays 0).
int StoreCodeFromErrno(int error);

}  // namespace zr::store
