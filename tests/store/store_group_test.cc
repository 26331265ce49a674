// Change groups of the safe mode (many changes, one journalled commit) and the normal
// mode's in-use mark after a change that failed part-way.
#include <gtest/gtest.h>

#include <functional>

#include "store/keyed_store.h"
#include "store_testing.h"
#include "support/store_fault_io.h"

namespace zr::store {
namespace {

using testing::PatternRecord;
using testing::ScratchDir;

const std::vector<IndexDescription> kIndexes = {{4, true}};

class StoreGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AllocatePageBuffers(8));
    auto store = KeyedStore::Create(base_, 512, kIndexes);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Close());
  }
  void TearDown() override {
    SetStoreFileSystem(nullptr);
    FreePageBuffers();
  }
  // Adds `count` records of two slots with a key each; false at the first failure.
  static bool AddRecords(KeyedStore& store, int count, int seed) {
    for (int i = 0; i < count; ++i) {
      RecordRef ref = store.AddRecord(PatternRecord(700, seed + i));
      if (ref == 0 || !store.AddKey(1, ref, "K" + std::to_string(seed + i))) return false;
    }
    return true;
  }
  static int32_t Keys(const std::string& base) {
    auto store = KeyedStore::Open(base, StoreMode::Safe);
    return store ? store->KeyCount(1) : -StoreErrorCode();
  }

  // After a normal-mode failure: a flush refuses (10075), the close keeps the in-use mark
  // and the next open asks for a rebuild (10010).
  static void ExpectRebuildNeeded(KeyedStore& store, const std::string& base) {
    if (store.IsOpen()) {
      EXPECT_FALSE(store.Flush());
      EXPECT_EQ(StoreErrorCode(), store_code::kWriteShort);
      store.Close();
    }
    SetStoreFileSystem(nullptr);
    EXPECT_FALSE(KeyedStore::Open(base, StoreMode::Normal));
    EXPECT_EQ(StoreErrorCode(), store_code::kInconsistent);
  }

  ScratchDir dir_;
  std::string base_ = dir_.Base("G");
};

TEST_F(StoreGroupTest, AGroupIsOneCommitAndAStopInsideItLosesAllOfIt) {
  FaultInjectingFileSystem counting(RealStoreFileSystem());
  SetStoreFileSystem(&counting);
  {
    auto store = KeyedStore::Open(base_, StoreMode::Safe);
    ASSERT_TRUE(store);
    store->BeginGroup();
    ASSERT_TRUE(AddRecords(*store, 20, 1));
    EXPECT_EQ(store->KeyCount(1), 20);  // the group's changes are seen before its commit
    ASSERT_TRUE(store->EndGroup());
  }
  const int64_t grouped = counting.ModificationsSeen();
  SetStoreFileSystem(nullptr);
  EXPECT_EQ(Keys(base_), 20);

  // Every stop during the group's commit leaves the 20 records of before, never part of the
  // next 20.
  for (int64_t n = 1; n <= grouped; ++n) {
    SCOPED_TRACE("stopped at write " + std::to_string(n));
    ScratchDir dir;
    const std::string base = dir.Base("G");
    {
      auto store = KeyedStore::Create(base, 512, kIndexes);
      ASSERT_TRUE(store && AddRecords(*store, 20, 1) && store->Close());
    }
    FaultInjectingFileSystem fault(RealStoreFileSystem());
    fault.FailAt(n, FaultInjectingFileSystem::Failure::TornStop);
    SetStoreFileSystem(&fault);
    {
      auto store = KeyedStore::Open(base, StoreMode::Safe);
      if (store) {
        store->BeginGroup();
        AddRecords(*store, 20, 100);
        store->EndGroup();
      }
    }
    SetStoreFileSystem(nullptr);
    int32_t keys = Keys(base);
    EXPECT_TRUE(keys == 20 || (keys == 40 && !fault.Stopped())) << keys;
  }
}

TEST_F(StoreGroupTest, AChangeThatFailsInsideAGroupTakesTheWholeGroupBack) {
  auto store = KeyedStore::Open(base_, StoreMode::Safe);
  ASSERT_TRUE(store);
  ASSERT_TRUE(AddRecords(*store, 3, 1));  // committed one by one, outside a group
  store->BeginGroup();
  ASSERT_TRUE(AddRecords(*store, 5, 10));
  EXPECT_FALSE(store->AddKey(7, 1, "bad index"));  // refused before any change: kept
  EXPECT_FALSE(store->GroupLost());

  FaultInjectingFileSystem fault(RealStoreFileSystem());
  SetStoreFileSystem(&fault);
  EXPECT_FALSE(store->UpdateRecord(999, PatternRecord(10, 1)));  // past the end: restored
  SetStoreFileSystem(nullptr);
  EXPECT_TRUE(store->GroupLost());
  EXPECT_EQ(store->KeyCount(1), 3);
  EXPECT_EQ(store->AddRecord(PatternRecord(10, 2)), 0);  // the lost group takes no more
  EXPECT_EQ(StoreErrorCode(), store_code::kSafeAddRecordRestored);
  EXPECT_FALSE(store->EndGroup());
  EXPECT_EQ(StoreErrorCode(), store_code::kSafeAddRecordRestored);
  EXPECT_TRUE(AddRecords(*store, 1, 50));  // after the group, changes work again
  ASSERT_TRUE(store->Close());
  EXPECT_EQ(Keys(base_), 4);
}

// The add takes the freed slots of the deleted record first and a new one behind the file's
// end for the rest: the new slot goes to the file before a freed one is written over, and
// that second write fails.
TEST_F(StoreGroupTest, NormalModeChangeFailingPartWayKeepsTheInUseMark) {
  FaultInjectingFileSystem fault(RealStoreFileSystem());
  SetStoreFileSystem(&fault);
  auto store = KeyedStore::Open(base_, StoreMode::Normal);
  ASSERT_TRUE(store);
  ASSERT_TRUE(AddRecords(*store, 2, 1));
  ASSERT_TRUE(store->Flush());
  ASSERT_TRUE(store->DeleteRecord(1));
  fault.FailAt(2, FaultInjectingFileSystem::Failure::FailOne);
  EXPECT_EQ(store->AddRecord(PatternRecord(1200, 9)), 0);
  ASSERT_TRUE(fault.Failed());
  ExpectRebuildNeeded(*store, base_);
}

// Adds gathered in memory reach the file with the first call that cannot gather its own
// write: a later change elsewhere in the file, the flush or the close. When that write
// fails, that call reports it and the store is left asking for a rebuild.
TEST_F(StoreGroupTest, NormalModeGatheredWriteFailingKeepsTheInUseMark) {
  const struct {
    const char* name;
    std::function<bool(KeyedStore&)> call;
  } cases[] = {
      {"a later delete", [](KeyedStore& s) { return s.DeleteRecord(1); }},
      {"the flush", [](KeyedStore& s) { return s.Flush(); }},
      {"the close", [](KeyedStore& s) { return s.Close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string base = dir.Base("G");
    FaultInjectingFileSystem fault(RealStoreFileSystem());
    SetStoreFileSystem(&fault);
    auto store = KeyedStore::Create(base, 512, kIndexes);
    ASSERT_TRUE(store && AddRecords(*store, 2, 1) && store->Flush());
    // Records without keys: the index file has nothing to write, so the gathered slots are
    // the first write of the call under test.
    ASSERT_NE(store->AddRecord(PatternRecord(700, 20)), 0);
    ASSERT_NE(store->AddRecord(PatternRecord(700, 21)), 0);
    fault.FailAt(1, FaultInjectingFileSystem::Failure::FailOne);
    EXPECT_FALSE(c.call(*store));
    EXPECT_TRUE(fault.Failed());
    ExpectRebuildNeeded(*store, base);
  }
}

}  // namespace
}  // namespace zr::store
