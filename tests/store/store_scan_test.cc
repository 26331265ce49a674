// The scans over the data file's slots: FindRecordHead reports exactly the slots that
// start a live record, in either direction, across the blocks it reads, with the bytes the
// first slot holds, and stops where its visitor says; FindRecord reports the same slots
// with each record's bytes exactly as ReadRecord reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/file.h"
#include "store/keyed_store.h"
#include "store_testing.h"

namespace zr::store {
namespace {

using testing::PatternRecord;
using testing::ScratchDir;

class StoreScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AllocatePageBuffers(4));
    store_ = KeyedStore::Create(dir_.Base(), 512, {{4, true}});
    ASSERT_TRUE(store_);
  }
  void TearDown() override {
    store_.reset();
    FreePageBuffers();
  }

  // Every slot the scan reports from `from` in direction `step`, with its head bytes.
  std::vector<std::pair<RecordRef, std::vector<uint8_t>>> Visited(RecordRef from, int32_t step) {
    std::vector<std::pair<RecordRef, std::vector<uint8_t>>> seen;
    RecordRef stop = store_->FindRecordHead(from, step, [&](RecordRef ref, auto head) {
      seen.emplace_back(ref, std::vector<uint8_t>(head.begin(), head.end()));
      return false;
    });
    EXPECT_EQ(stop, 0);
    EXPECT_TRUE(StoreOk());
    return seen;
  }

  ScratchDir dir_;
  std::unique_ptr<KeyedStore> store_;
};

TEST_F(StoreScanTest, ReportsLiveRecordHeadsOnlyInBothDirections) {
  // Records of one, two and six slots, one of them deleted (its slots freed), and more
  // records than one block of the scan holds (2,048 slots of 512 bytes).
  std::map<RecordRef, std::vector<uint8_t>> live;
  std::vector<size_t> sizes = {100, 900, 3000, 506, 507};
  for (int i = 0; i < 2200; ++i) sizes.push_back(40 + static_cast<size_t>(i % 7));
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::vector<uint8_t> record = PatternRecord(sizes[i], static_cast<int>(i));
    RecordRef ref = store_->AddRecord(record);
    ASSERT_NE(ref, 0);
    live[ref] = record;
  }
  const RecordRef deleted = std::next(live.begin(), 2)->first;  // the six-slot record
  ASSERT_TRUE(store_->DeleteRecord(deleted));
  live.erase(deleted);

  std::vector<std::pair<RecordRef, std::vector<uint8_t>>> expected;
  for (const auto& [ref, bytes] : live)
    expected.emplace_back(
        ref,
        std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min<long>(506, bytes.size())));
  EXPECT_EQ(Visited(1, 1), expected);

  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(Visited(store_->HighestSlot(), -1), expected);

  // Starting in the middle, and outside the slots.
  const RecordRef middle = std::next(live.begin(), 1500)->first;
  std::vector<std::pair<RecordRef, std::vector<uint8_t>>> fromMiddle = Visited(middle, 1);
  ASSERT_FALSE(fromMiddle.empty());
  EXPECT_EQ(fromMiddle.front().first, middle);
  EXPECT_EQ(fromMiddle.size(), static_cast<size_t>(std::distance(live.find(middle), live.end())));
  EXPECT_TRUE(Visited(0, -1).empty());
  EXPECT_TRUE(Visited(store_->HighestSlot() + 1, 1).empty());
}

TEST_F(StoreScanTest, StopsAtTheSlotTheVisitorAccepts) {
  std::vector<RecordRef> refs;
  for (int i = 0; i < 5; ++i) refs.push_back(store_->AddRecord(PatternRecord(700, i)));
  int calls = 0;
  RecordRef found = store_->FindRecordHead(1, 1, [&](RecordRef ref, auto) {
    ++calls;
    return ref == refs[3];
  });
  EXPECT_EQ(found, refs[3]);
  EXPECT_EQ(calls, 4);
  found = store_->FindRecordHead(store_->HighestSlot(), -1,
                                 [&](RecordRef ref, auto) { return ref == refs[1]; });
  EXPECT_EQ(found, refs[1]);
}

// A base whose records cross the scan's blocks (8 slots of 512 bytes at first, doubling up
// to 2,048) in both directions, with records whose slots reuse freed ones (continuations before
// their first slot, and blocks away from it), freed slots, a killed record and a damaged chain.
TEST_F(StoreScanTest, ReadsWholeRecordsAsTheChainReadDoes) {
  std::vector<RecordRef> refs;
  for (int i = 0; i < 2600; ++i) {
    const size_t size = i % 37 == 5 ? 3000 : (i % 11 == 3 ? 900 : 40 + static_cast<size_t>(i % 9));
    std::vector<uint8_t> record = PatternRecord(size, i);
    if (i % 101 == 7) record[1] = 1;  // killed: its first four bytes are not 0
    refs.push_back(store_->AddRecord(record));
    ASSERT_NE(refs.back(), 0);
  }
  const RecordRef damaged = store_->AddRecord(PatternRecord(900, 1));  // slots damaged, +1
  ASSERT_NE(damaged, 0);
  // Freed slots taken again by records of three slots: the free chain ends up as the
  // slots of 60, 100, 40, 2577 (two slots) and 5 (six), so the first new record goes on
  // backwards in its block, the second jumps from one block to another, the third runs on.
  for (int i : {5, 2577, 40, 100, 60}) ASSERT_TRUE(store_->DeleteRecord(refs[i]));
  for (int i = 0; i < 3; ++i) ASSERT_NE(store_->AddRecord(PatternRecord(1400, 900 + i)), 0);
  ASSERT_TRUE(store_->Close());
  store_.reset();

  std::vector<uint8_t> dat = testing::FileBytes(dir_.Base() + ".DAT");
  const size_t countAt = static_cast<size_t>(damaged + 1) * 512 + 506;
  ASSERT_LT(countAt + 2, dat.size());
  dat[countAt] = dat[countAt + 1] = 0;  // a continuation slot holding no bytes
  ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DAT", dat), 0);
  store_ = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store_);

  using Visits = std::vector<std::pair<RecordRef, std::vector<uint8_t>>>;
  const RecordRef highest = store_->HighestSlot();
  struct Case {
    RecordRef from;
    int32_t step;
    size_t bufferSize;
    bool damagedReadsEmpty;  // the buffer wants the damaged slot's bytes
  };
  for (const Case& c :
       {Case{1, 1, 65536, true}, Case{highest, -1, 65536, true}, Case{1000, 1, 65536, true},
        Case{1, 1, 700, true}, Case{highest, -1, 100, false}}) {
    SCOPED_TRACE(::testing::Message() << c.from << " " << c.step << " " << c.bufferSize);
    Visits expected;
    std::vector<uint8_t> buffer(c.bufferSize);
    for (const auto& [ref, head] : Visited(c.from, c.step)) {
      const size_t n = store_->ReadRecord(ref, buffer);
      expected.emplace_back(ref, std::vector<uint8_t>(buffer.begin(), buffer.begin() + n));
    }
    Visits seen;
    std::vector<uint8_t> scanBuffer(c.bufferSize);
    EXPECT_EQ(store_->FindRecord(c.from, c.step, scanBuffer,
                                 [&](RecordRef ref, std::span<const uint8_t> record) {
                                   seen.emplace_back(
                                       ref, std::vector<uint8_t>(record.begin(), record.end()));
                                   return false;
                                 }),
              0);
    EXPECT_TRUE(StoreOk());
    EXPECT_EQ(seen, expected);
    const auto damagedVisit =
        std::find_if(seen.begin(), seen.end(), [&](const auto& v) { return v.first == damaged; });
    ASSERT_NE(damagedVisit, seen.end());
    EXPECT_EQ(damagedVisit->second.empty(), c.damagedReadsEmpty);
  }

  // The reused slots: the three new records read back whole.
  size_t wholeNew = 0;
  std::vector<uint8_t> buffer(65536);
  store_->FindRecord(1, 1, buffer, [&](RecordRef, std::span<const uint8_t> record) {
    for (int i = 0; i < 3; ++i)
      if (std::ranges::equal(record, PatternRecord(1400, 900 + i))) ++wholeNew;
    return false;
  });
  EXPECT_EQ(wholeNew, 3u);
  EXPECT_EQ(store_->FindRecord(highest, -1, buffer,
                               [&](RecordRef ref, auto) { return ref == refs[2000]; }),
            refs[2000]);
}

}  // namespace
}  // namespace zr::store
