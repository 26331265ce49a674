// The scan over the data file's slots (FindRecordHead): it reports exactly the slots that
// start a live record, in either direction, across the blocks it reads, with the bytes the
// first slot holds, and stops where its visitor says.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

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

}  // namespace
}  // namespace zr::store
