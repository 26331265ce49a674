// Crash tests: a run of adds, updates and deletes is stopped at every single modifying
// file call in turn (the layer underneath refuses that call and every later one, as a
// killed process would). Safe mode must reopen to the state before or after the call that
// was cut; normal mode must refuse to open (10010), unless nothing changed on disk since
// the last completed flush, and a reorganisation must then give back every record on disk
// at the last completed flush (in its old or new version when rewritten since), and any
// later record whole or not at all, never a torn one or one that was not added. Normal
// mode may hold the slots of adds since the last flush in memory, so a completed add
// alone no longer promises its record after a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "store/keyed_store.h"
#include "store_testing.h"
#include "support/store_fault_io.h"

namespace zr::store {
namespace {

using testing::PatternRecord;
using testing::ReadContent;
using testing::StoreContent;

const std::vector<IndexDescription> kIndexes = {{4, true}, {2, true}};

std::string KeyOf(std::span<const uint8_t> record, int index) {
  return std::string(1, static_cast<char>('A' + record.size() % 7)) +
         std::to_string(record.size() * static_cast<size_t>(index));
}

// The changes under test, one store call each; false when the call failed. Baseline
// records: 100 bytes at 1, 600 at 2, 900 at 4. Change kFlushChange is a flush.
using Change = std::function<bool(KeyedStore&)>;
constexpr int kFlushChange = 3;

std::vector<Change> Changes() {
  auto last = std::make_shared<RecordRef>(0);
  auto add = [last](size_t size, int seed) {
    return [=](KeyedStore& s) { return (*last = s.AddRecord(PatternRecord(size, seed))) != 0; };
  };
  auto key = [last](size_t size) {
    return [=](KeyedStore& s) { return s.AddKey(1, *last, KeyOf(PatternRecord(size, 0), 1)); };
  };
  return {
      add(1200, 10),
      key(1200),
      [](KeyedStore& s) { return s.UpdateRecord(1, PatternRecord(1600, 11)); },
      [](KeyedStore& s) { return s.Flush(); },
      [](KeyedStore& s) { return s.DeleteKey(2, 2, KeyOf(PatternRecord(600, 2), 2)); },
      [](KeyedStore& s) { return s.DeleteKey(1, 2, KeyOf(PatternRecord(600, 2), 1)); },
      [](KeyedStore& s) { return s.DeleteRecord(2); },
      [](KeyedStore& s) { return s.UpdateRecord(4, PatternRecord(40, 12)); },
      add(700, 13),
      key(700),
  };
}

// A record a completed change left behind: its bytes and the change that made it (-1 for
// the baseline) and the change that replaced or removed it (99 for none). The versions of
// one record that rewrites replace share its reference.
struct Expected {
  std::vector<uint8_t> bytes;
  int madeBy;
  int goneBy;
  RecordRef ref;
};

std::vector<Expected> ExpectedRecords() {
  return {{PatternRecord(100, 1), -1, 2, 1},   {PatternRecord(600, 2), -1, 6, 2},
          {PatternRecord(900, 3), -1, 7, 4},   {PatternRecord(1200, 10), 0, 99, 7},
          {PatternRecord(1600, 11), 2, 99, 1}, {PatternRecord(40, 12), 7, 99, 4},
          {PatternRecord(700, 13), 8, 99, 5}};
}

// Whether a record that was on disk at the last completed flush must still be given back in
// one of its versions: no change to it was under way at the stop and no completed change
// deleted it.
bool MustSurvive(RecordRef ref, int durable, int completed) {
  bool durableVersion = false, deleted = false;
  const std::vector<Expected> all = ExpectedRecords();
  for (const Expected& e : all) {
    if (e.ref != ref) continue;
    if (e.madeBy < durable) durableVersion = true;
    if (e.madeBy == completed || e.goneBy == completed) return false;
    const bool replaced = std::any_of(all.begin(), all.end(), [&](const Expected& later) {
      return later.ref == ref && later.madeBy == e.goneBy;
    });
    if (e.goneBy < completed && !replaced) deleted = true;
  }
  return durableVersion && !deleted;
}

bool HoldsVersionOf(const std::vector<std::vector<uint8_t>>& records, RecordRef ref) {
  for (const Expected& e : ExpectedRecords())
    if (e.ref == ref && std::find(records.begin(), records.end(), e.bytes) != records.end())
      return true;
  return false;
}

class StoreCrashTest : public testing::PageBufferTest<::testing::TestWithParam<StoreMode>> {
 protected:
  // Three records with keys in both indexes, closed.
  void MakeBaseline(const std::string& base) {
    auto store = KeyedStore::Create(base, 512, kIndexes);
    ASSERT_TRUE(store);
    for (int r = 1; r <= 3; ++r) {
      std::vector<uint8_t> record = PatternRecord(r == 1 ? 100 : size_t(r) * 300, r);
      RecordRef ref = store->AddRecord(record);
      ASSERT_NE(ref, 0);
      ASSERT_TRUE(store->AddKey(1, ref, KeyOf(record, 1)));
      ASSERT_TRUE(store->AddKey(2, ref, KeyOf(record, 2)));
    }
    ASSERT_TRUE(store->Close());
  }

  std::vector<RecordRef> AllRefs() const {
    std::vector<RecordRef> refs;
    for (RecordRef r = 1; r <= 16; ++r) refs.push_back(r);
    return refs;
  }

  // Runs the changes; returns the states after each (states[0] before any) and the
  // number of the first change that failed (-1 when none did).
  int Run(const std::string& base, std::vector<StoreContent>* states) {
    auto store = KeyedStore::Open(base, GetParam());
    if (!store) return -2;
    if (states) states->push_back(ReadContent(*store, AllRefs()));
    int firstFailure = -1;
    std::vector<Change> changes = Changes();
    for (size_t i = 0; i < changes.size(); ++i) {
      if (!changes[i](*store) && firstFailure < 0) firstFailure = static_cast<int>(i);
      if (states) states->push_back(ReadContent(*store, AllRefs()));
    }
    store->Close();
    return firstFailure;
  }
};

TEST_P(StoreCrashTest, EveryStopLeavesARecoverableStore) {
  testing::ScratchDir clean;
  ASSERT_NO_FATAL_FAILURE(MakeBaseline(clean.Base()));
  std::vector<StoreContent> states;
  FaultInjectingFileSystem counter(RealStoreFileSystem());
  SetStoreFileSystem(&counter);
  counter.FailAt(0, FaultInjectingFileSystem::Failure::Stop);
  ASSERT_EQ(Run(clean.Base(), &states), -1);
  const int64_t total = counter.ModificationsSeen();
  SetStoreFileSystem(nullptr);
  ASSERT_GT(total, 10);

  FaultInjectingFileSystem noSyncs(RealStoreFileSystem());  // never armed: spares the syncs
  for (int64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("stopped at modification " + std::to_string(n));
    SetStoreFileSystem(nullptr);
    testing::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(MakeBaseline(dir.Base()));
    FaultInjectingFileSystem faulty(RealStoreFileSystem());
    SetStoreFileSystem(&faulty);
    faulty.FailAt(n, n % 2 ? FaultInjectingFileSystem::Failure::Stop
                           : FaultInjectingFileSystem::Failure::TornStop);
    int cut = Run(dir.Base(), nullptr);
    ASSERT_TRUE(faulty.Stopped());
    SetStoreFileSystem(&noSyncs);

    auto store = KeyedStore::Open(dir.Base(), GetParam());
    if (GetParam() == StoreMode::Safe) {
      ASSERT_TRUE(store) << StoreErrorCode();
      StoreContent now = ReadContent(*store, AllRefs());
      // -2: the open itself was stopped; -1: only the close was.
      size_t before = cut == -2 ? 0 : cut < 0 ? states.size() - 1 : static_cast<size_t>(cut);
      EXPECT_TRUE(now == states[before] || now == states[std::min(before + 1, states.size() - 1)]);
      EXPECT_EQ(store->Audit(), "");
      continue;
    }
    if (store) {  // only when nothing was changed on disk since the last completed flush
      const StoreContent now = ReadContent(*store, AllRefs());
      EXPECT_TRUE(now == states[0] || (cut > kFlushChange && now == states[kFlushChange + 1]));
      continue;
    }
    EXPECT_EQ(StoreErrorCode(), 10010);
    ASSERT_TRUE(ReorganiseStore(
        dir.Base(), 512, kIndexes, [](auto) { return true; }, KeyOf))
        << StoreErrorCode();
    store = KeyedStore::Open(dir.Base(), StoreMode::Normal);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Audit(), "");
    std::vector<std::vector<uint8_t>> records;
    for (const auto& [ref, bytes] : ReadContent(*store, AllRefs()).records)
      records.push_back(bytes);
    // Changes before `cut` completed; with cut -1 all did. Those before a completed flush
    // are on disk; later ones may have been held in memory when the process stopped.
    int completed = cut < 0 ? static_cast<int>(Changes().size()) : cut;
    int durable = completed > kFlushChange ? kFlushChange : 0;
    for (const Expected& e : ExpectedRecords()) {
      if (e.madeBy >= durable || e.goneBy <= completed) continue;
      EXPECT_NE(std::find(records.begin(), records.end(), e.bytes), records.end())
          << e.bytes.size() << " bytes, cut at change " << cut;
    }
    // A record on disk at the flush and rewritten since comes back old or new, never lost.
    for (RecordRef ref : {1, 2, 4}) {
      if (MustSurvive(ref, durable, completed)) {
        EXPECT_TRUE(HoldsVersionOf(records, ref)) << "record " << ref << ", cut at " << cut;
      }
    }
    // Every record given back is whole and was added by a change that at least began. (A
    // torn stop cuts even a one-slot write in place in half, which a disk writes whole; the
    // torn write of gathered slots has a test of its own below.)
    if (n % 2 == 0) continue;
    for (const std::vector<uint8_t>& bytes : records) {
      const std::vector<Expected> expected = ExpectedRecords();
      EXPECT_TRUE(
          std::any_of(expected.begin(), expected.end(),
                      [&](const Expected& e) { return e.bytes == bytes && e.madeBy <= completed; }))
          << bytes.size() << " bytes given back, cut at change " << cut;
    }
  }
  SetStoreFileSystem(nullptr);
}

// Adds gathered since the last flush reach the file in one write; a stop that cuts that
// write in half leaves the records before the cut, each whole, and none of those after.
class StoreCrashGatheredTest : public testing::PageBufferTest<> {};

TEST_F(StoreCrashGatheredTest, ACutWriteOfGatheredAddsGivesBackWholeRecordsOnly) {
  for (int count : {7, 20, 41}) {
    SCOPED_TRACE(std::to_string(count) + " records");
    testing::ScratchDir dir;
    FaultInjectingFileSystem faulty(RealStoreFileSystem());
    SetStoreFileSystem(&faulty);
    std::vector<std::vector<uint8_t>> added;
    {
      auto store = KeyedStore::Create(dir.Base(), 512, kIndexes);
      ASSERT_TRUE(store);
      for (int i = 0; i < count; ++i) {
        added.push_back(PatternRecord(100 + static_cast<size_t>(i * 523 % 2500), i));
        ASSERT_NE(store->AddRecord(added.back()), 0);
      }
      // No keys were added, so the gathered slots are the flush's first write.
      faulty.FailAt(1, FaultInjectingFileSystem::Failure::TornStop);
      EXPECT_FALSE(store->Flush());
    }
    SetStoreFileSystem(nullptr);
    ASSERT_FALSE(KeyedStore::Open(dir.Base(), StoreMode::Normal));
    EXPECT_EQ(StoreErrorCode(), 10010);
    ASSERT_TRUE(ReorganiseStore(
        dir.Base(), 512, kIndexes, [](auto) { return true; }, KeyOf))
        << StoreErrorCode();
    auto store = KeyedStore::Open(dir.Base(), StoreMode::Normal);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Audit(), "");
    std::vector<std::vector<uint8_t>> back;
    std::vector<RecordRef> refs;
    for (RecordRef r = 1; r <= store->HighestSlot(); ++r) refs.push_back(r);
    for (const auto& [ref, bytes] : ReadContent(*store, refs).records) back.push_back(bytes);
    EXPECT_LT(back.size(), added.size());
    EXPECT_GT(back.size(), 0u);
    EXPECT_EQ(back, std::vector<std::vector<uint8_t>>(added.begin(), added.begin() + back.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreCrashTest,
                         ::testing::Values(StoreMode::Normal, StoreMode::Safe));

}  // namespace
}  // namespace zr::store
