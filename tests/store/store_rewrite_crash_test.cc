// The in-place rewrite: a change that stays inside a record's first slot (a flag change)
// writes that one slot and nothing else, and a run of such rewrites stopped at any single
// modifying file call leaves every record whole, with either its old or its new bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "store/keyed_store.h"
#include "store_testing.h"
#include "support/store_fault_io.h"

namespace zr::store {
namespace {

using testing::PatternRecord;

const std::vector<IndexDescription> kIndexes = {{4, true}};

// A rewrite keeps the record's size, so old and new bytes give the same key and the index entry
// fits whichever of them a stop leaves behind. The five sizes differ, so the keys do too.
std::string KeyOf(std::span<const uint8_t> record, int) {
  return std::to_string(record.size());
}

// Record sizes of the baseline (one slot, exactly one slot, two, six) and, for each, the
// byte a rewrite flips: a flag byte, or the last byte the first slot carries.
struct Rewrite {
  size_t size;
  // Must lie from 4 to 505: the first four bytes stay 0 so that the record still counts as live,
  // and a 512-byte slot carries 506 record bytes. A record of 507 bytes has index 505 in its first
  // slot and index 506 in its second.
  size_t at;
};
const Rewrite kRewrites[] = {{100, 10}, {506, 505}, {507, 505}, {900, 12}, {3000, 11}};

// Starts from the pattern and not from the stored bytes, so repeated calls give the same result.
std::vector<uint8_t> Changed(const Rewrite& r) {
  std::vector<uint8_t> bytes = PatternRecord(r.size, static_cast<int>(r.size));
  bytes[r.at] ^= 0x5A;
  return bytes;
}

class StoreRewriteTest : public testing::PageBufferTest<::testing::TestWithParam<StoreMode>> {
 protected:
  // Fills refs_ in the order of kRewrites, so refs_[i] belongs to kRewrites[i]. A failing ASSERT
  // only leaves this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void MakeBaseline(const std::string& base) {
    auto store = KeyedStore::Create(base, 512, kIndexes);
    ASSERT_TRUE(store);
    refs_.clear();
    for (const Rewrite& r : kRewrites) {
      std::vector<uint8_t> record = PatternRecord(r.size, static_cast<int>(r.size));
      RecordRef ref = store->AddRecord(record);
      ASSERT_NE(ref, 0);
      ASSERT_TRUE(store->AddKey(1, ref, KeyOf(record, 1)));
      refs_.push_back(ref);
    }
    ASSERT_TRUE(store->Close());
  }

  std::vector<RecordRef> refs_;
};

TEST_P(StoreRewriteTest, AFlagChangeWritesOnlyTheFirstSlot) {
  for (size_t i = 0; i < std::size(kRewrites); ++i) {
    SCOPED_TRACE("record of " + std::to_string(kRewrites[i].size) + " bytes");
    testing::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(MakeBaseline(dir.Base()));
    FaultInjectingFileSystem counter(RealStoreFileSystem());
    SetStoreFileSystem(&counter);
    auto store = KeyedStore::Open(dir.Base(), GetParam());
    ASSERT_TRUE(store);
    // The first change of a session marks the file in use; the rewrite under test follows.
    const size_t other = (i + 1) % std::size(kRewrites);
    // The index wraps from 4 to 0 and is never i, so record i still has its old bytes when its own
    // rewrite is measured.
    ASSERT_TRUE(store->UpdateRecord(refs_[other], Changed(kRewrites[other])));
    store->Flush();
    const std::vector<uint8_t> before = testing::FileBytes(dir.Base() + ".DAT");

    const int64_t seenBefore = counter.ModificationsSeen();
    ASSERT_TRUE(store->UpdateRecord(refs_[i], Changed(kRewrites[i])));
    if (GetParam() == StoreMode::Normal) {
      EXPECT_EQ(counter.ModificationsSeen() - seenBefore, 2) << "the in-use mark and one slot";
    }

    std::vector<uint8_t> after = testing::FileBytes(dir.Base() + ".DAT");
    ASSERT_EQ(after.size(), before.size());
    after[20] = before[20];  // the in-use mark
    // A reference is a slot number counted from the start of the file: slot 1 covers bytes 512 to
    // 1023.
    const size_t slotStart = static_cast<size_t>(refs_[i]) * 512;
    for (size_t b = 0; b < after.size(); ++b)
      if (b < slotStart || b >= slotStart + 512) {
        ASSERT_EQ(after[b], before[b]) << "byte " << b;
      }

    std::vector<uint8_t> read(1 << 16);
    read.resize(store->ReadRecord(refs_[i], read));
    EXPECT_EQ(read, Changed(kRewrites[i]));
    EXPECT_EQ(store->Audit(), "");
    store.reset();
    SetStoreFileSystem(nullptr);
  }
}

TEST_P(StoreRewriteTest, EveryStopLeavesEachRecordOldOrNew) {
  // Results are ignored because calls after the stop may fail. The counting run and the stopped
  // runs share this sequence, so that modification n falls on the same call in both.
  auto rewriteAll = [&](KeyedStore& store) {
    for (size_t i = 0; i < std::size(kRewrites); ++i)
      store.UpdateRecord(refs_[i], Changed(kRewrites[i]));
    store.Close();
  };
  testing::ScratchDir clean;
  ASSERT_NO_FATAL_FAILURE(MakeBaseline(clean.Base()));
  FaultInjectingFileSystem counter(RealStoreFileSystem());
  SetStoreFileSystem(&counter);
  {
    auto store = KeyedStore::Open(clean.Base(), GetParam());
    ASSERT_TRUE(store);
    rewriteAll(*store);
  }
  const int64_t total = counter.ModificationsSeen();
  ASSERT_GE(total, static_cast<int64_t>(std::size(kRewrites)));

  FaultInjectingFileSystem noSyncs(RealStoreFileSystem());
  for (int64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("stopped at modification " + std::to_string(n));
    // The baseline is built without the last round's failing layer, and the new layer goes in only
    // afterwards, so n counts from Open and not from the baseline's own writes.
    SetStoreFileSystem(nullptr);
    testing::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(MakeBaseline(dir.Base()));
    FaultInjectingFileSystem faulty(RealStoreFileSystem());
    SetStoreFileSystem(&faulty);
    faulty.FailAt(n, n % 2 ? FaultInjectingFileSystem::Failure::Stop
                           : FaultInjectingFileSystem::Failure::TornStop);
    // The stop can fall inside Open itself; then nothing is rewritten and the checks below must
    // find the old records.
    if (auto store = KeyedStore::Open(dir.Base(), GetParam())) rewriteAll(*store);
    ASSERT_TRUE(faulty.Stopped());
    SetStoreFileSystem(&noSyncs);

    auto store = KeyedStore::Open(dir.Base(), GetParam());
    if (!store) {
      ASSERT_EQ(StoreErrorCode(), 10010);
      ASSERT_TRUE(ReorganiseStore(
          dir.Base(), 512, kIndexes, [](auto) { return true; }, KeyOf))
          << StoreErrorCode();
      store = KeyedStore::Open(dir.Base(), StoreMode::Normal);
      ASSERT_TRUE(store);
    }
    EXPECT_EQ(store->Audit(), "");
    std::vector<std::vector<uint8_t>> records;
    std::vector<uint8_t> buffer(1 << 16);
    // Tries each slot instead of using refs_, so the check does not depend on the records keeping
    // their references through a reorganisation.
    for (RecordRef ref = 1; ref <= store->HighestSlot(); ++ref) {
      size_t got = store->ReadRecord(ref, buffer);
      // The length is tested before the four bytes because the buffer still holds what earlier
      // reads left in it.
      if (StoreOk() && got >= 4 &&
          std::all_of(buffer.begin(), buffer.begin() + 4, [](uint8_t b) { return b == 0; }))
        records.emplace_back(buffer.begin(), buffer.begin() + static_cast<long>(got));
    }
    ASSERT_EQ(records.size(), std::size(kRewrites));
    // Vector equality includes the length and the sizes all differ, so one record cannot stand in
    // for another.
    for (const Rewrite& r : kRewrites) {
      const std::vector<uint8_t> old = PatternRecord(r.size, static_cast<int>(r.size));
      const std::vector<uint8_t> changed = Changed(r);
      EXPECT_TRUE(std::find(records.begin(), records.end(), old) != records.end() ||
                  std::find(records.begin(), records.end(), changed) != records.end())
          << r.size << " bytes: neither the old nor the new record";
    }
  }
  SetStoreFileSystem(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreRewriteTest,
                         ::testing::Values(StoreMode::Normal, StoreMode::Safe));

}  // namespace
}  // namespace zr::store
