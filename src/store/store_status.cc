/*
 * Carries the outcome of a store operation from the step that fails to the caller that asks.
 * ClearStoreStatus resets the state, a failing step records its code and reason through Failure
 * and passes the code up, and FinishStoreOperation turns the code that arrives into the status
 * LastStoreStatus shows. The recorded reason is used only if the operation ends with that same
 * code; otherwise the table supplies a general text. The state is file-level and shared by all
 * handles, so a later operation overwrites an earlier result.
 */
#include "store/store_status.h"

#include <cerrno>

namespace zr::store {
namespace {

// Failure leaves this untouched, so between clearing and finishing an operation the status still
// reads OK.
StoreStatus gStatus;
// The reason the last failing step of the operation under way gave, with its code.
int gFailureCode = 0;
// Only the pointer is kept, here and in the status, so the text must outlive both.
const char* gFailureReason = "";

// The reason of each code that no failing step explains further.
struct CodeReasonEntry {
  int code;
  const char* reason;
};
// Searched from the top, so the first row with a code wins. A code without a row reads as "unknown
// error".
constexpr CodeReasonEntry kCodeReasons[] = {
    {store_code::kPathNotFound, "a directory of the path does not exist"},
    {store_code::kTooManyOpenFiles, "too many open files"},
    {store_code::kFileNotFound, "file not found"},
    {store_code::kInvalidHandle, "invalid file handle"},
    {store_code::kTooFewPageBuffers, "fewer than four page buffers"},
    {store_code::kSafeAddRecordRestored,
     "adding or updating a record failed; the files were restored"},
    {store_code::kSafeDeleteRecordRestored, "deleting a record failed; the files were restored"},
    {store_code::kSafeAddKeyRestored, "adding a key failed; the files were restored"},
    {store_code::kSafeDeleteKeyRestored, "deleting a key failed; the files were restored"},
    {store_code::kInconsistent, "the store was not closed properly or its index file is missing"},
    {store_code::kAlreadyOpen, "the store is open already"},
    {store_code::kSlotTooShort, "slot length too short"},
    {store_code::kOpenNoMemory, "no memory to open the store"},
    {store_code::kCreateNoMemory, "no memory to create the store"},
    {store_code::kBadIndexCount, "bad number of indexes"},
    {store_code::kBadKeyLength, "key length outside 1 to 45"},
    {store_code::kTooManyIndexes, "the data header names more than 10 indexes"},
    {store_code::kReadShort, "read beyond the end of a file"},
    {store_code::kWriteShort, "write failed: the disk is full"},
    {store_code::kNotOpen, "the store is not open"},
    {store_code::kNoMemoryHandle, "no memory for a handle"},
    {store_code::kNoMemoryList, "no memory for a list"},
    {store_code::kBadPageSize, "index header or page is impossible"},
    {store_code::kOtherIoError, "input or output error"},
    {store_code::kBadAccessMode, "bad access mode"},
    {store_code::kCloseWriteError, "writing back on close failed"},
    {store_code::kBadIndexAddKey, "index number out of range"},
    {store_code::kBadIndexDeleteKey, "index number out of range"},
    {store_code::kBadIndexSearchKey, "index number out of range"},
    {store_code::kBadIndexFindKey, "index number out of range"},
    {store_code::kBadIndexNextKey, "index number out of range"},
    {store_code::kBadIndexPrevKey, "index number out of range"},
    {store_code::kJournalBad, "the journal is damaged"},
    {store_code::kUpdateRefZero, "update of record reference 0"},
    {store_code::kNoKeyGreaterOrEqual, "no key greater than or equal to the one searched"},
    {store_code::kKeyNotFound, "no such key and reference"},
    {store_code::kDuplicateKey, "the key and reference are present already"},
    {store_code::kNextAtEnd, "no key after the last"},
    {store_code::kNextNoCursor, "next key without a position in the index"},
    {store_code::kPrevAtStart, "no key before the first"},
    {store_code::kPrevNoCursor, "previous key without a position in the index"},
    {store_code::kSavUnavailable, "the data file cannot be set aside for the reorganisation"},
    {store_code::kReorganiseNoMemory, "no memory for the reorganisation"},
    {store_code::kReorganiseBadArguments, "bad arguments for the reorganisation"},
};

}  // namespace

// The reference is to the live status: copy it to keep a result across another operation.
const StoreStatus& LastStoreStatus() {
  return gStatus;
}

void ClearStoreStatus() {
  gStatus = StoreStatus{};
  // Without this reset, a reason left by an earlier operation would be attached to a later failure
  // that ends with the same code.
  gFailureCode = 0;
  gFailureReason = "";
}

bool FinishStoreOperation(int code) {
  gStatus.Ok = code == 0;
  gStatus.Code = code;
  // After Failure(10070, text), ending with 10070 reports that text, while ending with 10001
  // because the files were restored reports the table's reason for 10001.
  gStatus.Reason = code != 0 && code == gFailureCode ? gFailureReason : CodeReason(code);
  return gStatus.Ok;
}

// A second call within one operation replaces the first, so the last recorded step supplies the
// reason.
int Failure(int code, const char* reason) {
  gFailureCode = code;
  gFailureReason = reason;
  return code;
}

const char* CodeReason(int code) {
  if (code == 0) return "";
  for (const CodeReasonEntry& entry : kCodeReasons)
    if (entry.code == code) return entry.reason;
  return "unknown error";
}

// Errors without a case of their own, such as EACCES, become kOtherIoError (10140), so a nonzero
// errno never turns into success.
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
