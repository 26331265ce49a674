/*
 * Checks how an error code and its reason text travel through a store operation. A failing step
 * calls Failure, which notes a specific reason and hands back the code; FinishStoreOperation then
 * ends the operation with a code, and StoreErrorCode and StoreErrorReason report the outcome. This
 * status outlives the call that set it, so the tests clear it before they start an operation.
 */
#include "store/store_status.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::store {
namespace {

TEST(StoreStatusTest, EveryCodeHasAReasonOfItsOwnKind) {
  using namespace store_code;
  for (int code : {kPathNotFound,
                   kTooManyOpenFiles,
                   kFileNotFound,
                   kInvalidHandle,
                   kTooFewPageBuffers,
                   kSafeAddRecordRestored,
                   kSafeDeleteRecordRestored,
                   kSafeAddKeyRestored,
                   kSafeDeleteKeyRestored,
                   kInconsistent,
                   kAlreadyOpen,
                   kSlotTooShort,
                   kOpenNoMemory,
                   kCreateNoMemory,
                   kBadIndexCount,
                   kBadKeyLength,
                   kTooManyIndexes,
                   kReadShort,
                   kWriteShort,
                   kNotOpen,
                   kNoMemoryHandle,
                   kNoMemoryList,
                   kBadPageSize,
                   kOtherIoError,
                   kBadAccessMode,
                   kCloseWriteError,
                   kBadIndexAddKey,
                   kBadIndexDeleteKey,
                   kBadIndexSearchKey,
                   kBadIndexFindKey,
                   kBadIndexNextKey,
                   kBadIndexPrevKey,
                   kJournalBad,
                   kUpdateRefZero,
                   kNoKeyGreaterOrEqual,
                   kKeyNotFound,
                   kDuplicateKey,
                   kNextAtEnd,
                   kNextNoCursor,
                   kPrevAtStart,
                   kPrevNoCursor,
                   kSavUnavailable,
                   kReorganiseNoMemory,
                   kReorganiseBadArguments}) {
    // Held as a string so that the comparison with the fallback below looks at the text and not at
    // pointers.
    const std::string reason = CodeReason(code);
    EXPECT_FALSE(reason.empty()) << code;
    EXPECT_NE(reason, "unknown error") << code;
  }
  // Zero means no error and gives an empty text, while a number outside the known codes gets the
  // fallback.
  EXPECT_STREQ(CodeReason(0), "");
  EXPECT_STREQ(CodeReason(4711), "unknown error");
}

TEST(StoreStatusTest, AnOperationEndsWithTheReasonOfItsFailingStep) {
  ClearStoreStatus();
  EXPECT_FALSE(FinishStoreOperation(Failure(store_code::kReadShort, "record chain loops")));
  EXPECT_EQ(StoreErrorCode(), store_code::kReadShort);
  EXPECT_STREQ(StoreErrorReason(), "record chain loops");
}

// The noted reason counts only if the operation ends with the code of the step that noted it. Here
// the step fails with kBadPageSize: ending with 0 leaves no reason, and ending with kNotOpen gives
// that code's general text.
TEST(StoreStatusTest, AStepFailureTheOperationGetsOverKeepsNoReason) {
  struct Case {
    int endCode;
    const char* reason;
  };
  const Case cases[] = {
      {0, ""},
      {store_code::kNotOpen, "the store is not open"},
  };
  for (const Case& c : cases) {
    ClearStoreStatus();
    // The returned code is dropped on purpose, as by an operation that carries on after a failed
    // step.
    Failure(store_code::kBadPageSize, "free page chain reaches a page in use");
    FinishStoreOperation(c.endCode);
    EXPECT_EQ(StoreErrorCode(), c.endCode);
    EXPECT_STREQ(StoreErrorReason(), c.reason) << c.endCode;
  }
}

TEST(StoreStatusTest, ANewOperationClearsTheReason) {
  FinishStoreOperation(Failure(store_code::kJournalBad, "journal: unknown tag"));
  ClearStoreStatus();
  EXPECT_TRUE(StoreOk());
  EXPECT_STREQ(StoreErrorReason(), "");
}

}  // namespace
}  // namespace zr::store
