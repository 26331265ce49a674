// Crash tests: a run of adds, updates and deletes is stopped at every single modifying
// file call in turn (the layer underneath refuses that call and every later one, as a
// killed process would). Safe mode must reopen to the state before or after the call that
// was cut; normal mode must refuse to open (10010) and a reorganisation must then give
// back every record whose add had completed.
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
// records: 100 bytes at 1, 600 at 2, 900 at 4.
using Change = std::function<bool(KeyedStore&)>;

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
      [](KeyedStore& s) { return s.DeleteKey(2, 2, KeyOf(PatternRecord(600, 2), 2)); },
      [](KeyedStore& s) { return s.DeleteKey(1, 2, KeyOf(PatternRecord(600, 2), 1)); },
      [](KeyedStore& s) { return s.DeleteRecord(2); },
      [](KeyedStore& s) { return s.UpdateRecord(4, PatternRecord(40, 12)); },
      add(700, 13),
      key(700),
  };
}

// A record a completed change left behind: its bytes and the change that made it (-1 for
// the baseline) and the change that replaced or removed it (99 for none).
struct Expected {
  std::vector<uint8_t> bytes;
  int madeBy;
  int goneBy;
};

std::vector<Expected> ExpectedRecords() {
  return {{PatternRecord(100, 1), -1, 2},   {PatternRecord(600, 2), -1, 5},
          {PatternRecord(900, 3), -1, 6},   {PatternRecord(1200, 10), 0, 99},
          {PatternRecord(1600, 11), 2, 99}, {PatternRecord(40, 12), 6, 99},
          {PatternRecord(700, 13), 7, 99}};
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
    if (store) {  // only when nothing at all was changed on disk
      EXPECT_EQ(ReadContent(*store, AllRefs()), states[0]);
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
    // Changes before `cut` completed; with cut -1 all did.
    int completed = cut < 0 ? 99 : cut;
    for (const Expected& e : ExpectedRecords()) {
      if (e.madeBy >= completed || e.goneBy <= completed) continue;
      EXPECT_NE(std::find(records.begin(), records.end(), e.bytes), records.end())
          << e.bytes.size() << " bytes, cut at change " << cut;
    }
  }
  SetStoreFileSystem(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreCrashTest,
                         ::testing::Values(StoreMode::Normal, StoreMode::Safe));

}  // namespace
}  // namespace zr::store
