// Reorganisation: killed records dropped, the order of records kept, indexes rebuilt from
// the build-key routine, duplicates logged to the MSG file, and a run cut short after the
// rename picked up again from the SAV file it left.
#include "store/store_reorganise.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "store/keyed_store.h"
#include "store_testing.h"
#include "support/store_fault_io.h"

namespace zr::store {
namespace {

using testing::FileBytes;
using testing::PatternRecord;
using testing::ScratchDir;

// A record counts as live while its first four bytes are all zero, so a 1 in the first is enough
// to kill it. The record must not be empty.
std::vector<uint8_t> Killed(std::vector<uint8_t> record) {
  record[0] = 1;
  return record;
}

// Index 1: the record's size as text; index 2: its byte 10.
std::string BuildKey(std::span<const uint8_t> record, int index) {
  // Index 1 keys are decimal text and so sort as text: "1500" comes before "300". Index 2 needs a
  // record of at least 11 bytes, as there is no length check here.
  return index == 1 ? std::to_string(record.size()) : std::string(1, char(record[10]));
}

// Tries every slot number, continuation and freed slots included, and picks out live records by
// their four leading zero bytes. PatternRecord gives bytes of 1 to 251 after the fourth, so the
// middle of a test record cannot pass for the start of a live one.
std::vector<std::vector<uint8_t>> LiveRecordsInOrder(KeyedStore& store) {
  std::vector<std::vector<uint8_t>> out;
  std::vector<uint8_t> buffer(1 << 16);
  for (RecordRef r = 1; r <= store.HighestSlot(); ++r) {
    size_t n = store.ReadRecord(r, buffer);
    // The buffer is reused for each slot, so without the length check the zeros left by an earlier
    // record could make a short or empty read look live.
    if (n >= 4 && buffer[0] == 0 && buffer[1] == 0 && buffer[2] == 0 && buffer[3] == 0)
      out.emplace_back(buffer.begin(), buffer.begin() + static_cast<long>(n));
  }
  return out;
}

class StoreReorganiseTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocatePageBuffers(8)); }
  void TearDown() override {
    // A fault-injecting layer is a local of its test, and a failed ASSERT leaves the test before
    // its own reset. Resetting here keeps the next test from using a pointer to a destroyed
    // object.
    SetStoreFileSystem(nullptr);
    FreePageBuffers();
  }
  // Each entry is a key length and whether duplicate keys are allowed. Index 1 has to allow them
  // for the chain test, where 997 records share the key "1500".
  const std::vector<IndexDescription> indexes_ = {{5, true}, {1, true}};
  // Live 300, killed 200, live 1500 (three slots), a record deleted, live 50.
  void MakeStore() {
    // A 512-byte slot carries 506 bytes of record, so the five records take slots 1, 2, 3 to 5, 6
    // to 7, and 8. No keys are added, so any key a test finds after a reorganisation came from its
    // build-key routine.
    auto store = KeyedStore::Create(dir_.Base(), 512, indexes_);
    ASSERT_TRUE(store);
    for (const auto& r : {PatternRecord(300, 1), Killed(PatternRecord(200, 2)),
                          PatternRecord(1500, 3), PatternRecord(800, 4), PatternRecord(50, 5)})
      ASSERT_NE(store->AddRecord(r), 0);
    ASSERT_TRUE(store->DeleteRecord(6));  // the 800-byte record at slots 6 and 7
    ASSERT_TRUE(store->Close());
  }
  std::vector<std::vector<uint8_t>> Survivors() const {
    return {PatternRecord(300, 1), PatternRecord(1500, 3), PatternRecord(50, 5)};
  }
  ScratchDir dir_;
};

TEST_F(StoreReorganiseTest, DropsKilledRecordsKeepsOrderAndRebuildsIndexes) {
  ASSERT_NO_FATAL_FAILURE(MakeStore());
  ASSERT_TRUE(ReorganiseStore(
      dir_.Base(), 512, indexes_, [](auto) { return true; }, BuildKey));
  EXPECT_FALSE(platform::IsRegularFile(dir_.Base() + ".SAV"));
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  EXPECT_EQ(LiveRecordsInOrder(*store), Survivors());
  EXPECT_EQ(store->HighestSlot(), 5);  // 1 + 3 + 1 slots, no free chain
  // The references are the new slots: with the killed record gone, the 1500-byte record moves from
  // slot 3 to 2 and the 50-byte one from 8 to 5.
  const std::vector<std::pair<std::string, RecordRef>> index1 = {
      {"1500", 2}, {"300", 1}, {"50", 5}};
  EXPECT_EQ(testing::IndexPairs(*store, 1), index1);
  EXPECT_EQ(store->KeyCount(2), 3);
  EXPECT_EQ(store->Audit(), "");
}

TEST_F(StoreReorganiseTest, KeepRoutineDecidesWhichLiveRecordsStay) {
  ASSERT_NO_FATAL_FAILURE(MakeStore());
  // The killed 200-byte record would pass this test too, yet it is not expected back: the routine
  // can only drop further records, not revive killed ones.
  auto keepShort = [](std::span<const uint8_t> r) { return r.size() < 1000; };
  ASSERT_TRUE(ReorganiseStore(dir_.Base(), 512, indexes_, keepShort, BuildKey));
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  EXPECT_EQ(LiveRecordsInOrder(*store),
            (std::vector<std::vector<uint8_t>>{PatternRecord(300, 1), PatternRecord(50, 5)}));
}

TEST_F(StoreReorganiseTest, ConvertRoutineReplacesRecordsAndKeysAreBuiltFromTheNewBytes) {
  ASSERT_NO_FATAL_FAILURE(MakeStore());
  // The 1500-byte record is dropped; the others grow by two bytes of 7.
  auto grow = [](std::span<const uint8_t> r, std::vector<uint8_t>& converted) {
    // Returning false drops the record, whatever is in the output vector.
    if (r.size() > 1000) return false;
    converted.assign(r.begin(), r.end());
    converted.insert(converted.end(), {7, 7});
    return true;
  };
  ASSERT_TRUE(ReorganiseStoreConverting(dir_.Base(), 512, indexes_, grow, BuildKey));
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  std::vector<uint8_t> first = PatternRecord(300, 1), last = PatternRecord(50, 5);
  first.insert(first.end(), {7, 7});
  last.insert(last.end(), {7, 7});
  EXPECT_EQ(LiveRecordsInOrder(*store), (std::vector<std::vector<uint8_t>>{first, last}));
  RecordRef ref = 0;
  std::string key;
  // 302 is the converted size, 300 + 2; a key built from the old bytes would read "300". The key
  // handed back is compared as well, to show which one the search stopped at.
  ASSERT_TRUE(KeyCursor(*store, 1).Search("302", ref, key));
  EXPECT_EQ(key, "302");
  EXPECT_EQ(store->Audit(), "");
  EXPECT_FALSE(ReorganiseStoreConverting(dir_.Base(), 512, indexes_, nullptr, BuildKey));
  EXPECT_EQ(StoreErrorCode(), store_code::kReorganiseBadArguments);
}

TEST_F(StoreReorganiseTest, RunCutShortAfterTheRenameIsPickedUpFromTheSavFile) {
  ASSERT_NO_FATAL_FAILURE(MakeStore());
  FaultInjectingFileSystem faulty(RealStoreFileSystem());
  SetStoreFileSystem(&faulty);
  faulty.FailAt(2, FaultInjectingFileSystem::Failure::Stop);  // after the rename
  EXPECT_FALSE(ReorganiseStore(
      dir_.Base(), 512, indexes_, [](auto) { return true; }, BuildKey));
  SetStoreFileSystem(nullptr);
  // These two checks pin down the state the second run starts from: the SAV file holds the only
  // copy of the records. Without them the test could pass without any interruption having
  // happened.
  ASSERT_TRUE(platform::IsRegularFile(dir_.Base() + ".SAV"));
  ASSERT_FALSE(platform::IsRegularFile(dir_.Base() + ".DAT"));

  ASSERT_TRUE(ReorganiseStore(
      dir_.Base(), 512, indexes_, [](auto) { return true; }, BuildKey))
      << StoreErrorCode();
  EXPECT_FALSE(platform::IsRegularFile(dir_.Base() + ".SAV"));
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  EXPECT_EQ(LiveRecordsInOrder(*store), Survivors());
  EXPECT_EQ(store->Audit(), "");
}

TEST_F(StoreReorganiseTest, LeftoverSavWinsOverAHalfBuiltDataFile) {
  ASSERT_NO_FATAL_FAILURE(MakeStore());
  ASSERT_EQ(platform::RenameFile(dir_.Base() + ".DAT", dir_.Base() + ".SAV"), 0);
  // 700 bytes of 9 stand for a data file whose building was broken off. Were it taken as the
  // source, the records in the SAV file would be lost.
  ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DAT", std::vector<uint8_t>(700, 9)), 0);
  ASSERT_TRUE(ReorganiseStore(
      dir_.Base(), 512, indexes_, [](auto) { return true; }, BuildKey));
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  EXPECT_EQ(LiveRecordsInOrder(*store), Survivors());
}

TEST_F(StoreReorganiseTest, DuplicateKeyIsLoggedAndItsRecordTakenOut) {
  const std::vector<IndexDescription> unique = {{5, true}, {1, false}};
  {
    auto store = KeyedStore::Create(dir_.Base(), 512, unique);
    ASSERT_TRUE(store);
    std::vector<uint8_t> a = PatternRecord(20, 1), b = PatternRecord(30, 2);
    // The patterns alone would give different keys here: byte 10 is 67 for seed 1 and 74 for seed
    // 2.
    b[10] = a[10];  // same key in the index without duplicates
    ASSERT_NE(store->AddRecord(a), 0);
    ASSERT_NE(store->AddRecord(b), 0);
    ASSERT_TRUE(store->Close());
  }
  ASSERT_TRUE(ReorganiseStore(
      dir_.Base(), 512, unique, [](auto) { return true; }, BuildKey));
  std::vector<uint8_t> b = PatternRecord(30, 2);
  b[10] = PatternRecord(20, 1)[10];
  // The number in the message is the index that refused the key, not the record. The record's raw
  // bytes follow, so the file is compared as bytes rather than as text.
  std::string text = std::string("Key ") + char(b[10]) + "\r\nwith the number 2 duplicate!\r\n" +
                     "Data record - Dump follows\r\n";
  std::vector<uint8_t> log(text.begin(), text.end());
  log.insert(log.end(), b.begin(), b.end());
  log.push_back('\r');
  log.push_back('\n');
  EXPECT_EQ(FileBytes(dir_.Base() + ".MSG"), log);
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  EXPECT_EQ(LiveRecordsInOrder(*store), (std::vector<std::vector<uint8_t>>{PatternRecord(20, 1)}));
  EXPECT_EQ(store->KeyCount(1), 1);  // the second record's index 1 key was taken back
  EXPECT_EQ(store->Audit(), "");
}

// Records of three slots across the first block of slots read, one whose chain was moved
// far behind it by a rewrite, one whose chain loops and one whose chain leaves the file.
TEST_F(StoreReorganiseTest, ChainsAcrossBlocksAreReadWholeAndDamagedOnesPassedOver) {
  constexpr int kRecords = 1000;
  std::vector<std::vector<uint8_t>> expected;
  {
    auto store = KeyedStore::Create(dir_.Base(), 512, indexes_);
    ASSERT_TRUE(store);
    for (int i = 0; i < kRecords; ++i) ASSERT_NE(store->AddRecord(PatternRecord(1500, i)), 0);
    // 3000 bytes need six slots where the record had three. Slots 1 to 3000 are all in use, so the
    // chain has to go on beyond them, while the record keeps its reference 1.
    ASSERT_TRUE(store->UpdateRecord(1, PatternRecord(3000, 7)));
    ASSERT_TRUE(store->Close());
  }
  std::vector<uint8_t> dat = FileBytes(dir_.Base() + ".DAT");
  // Slot n starts at byte n * 512, and its last four bytes hold the number of the next slot, low
  // byte first: 999999 is stored as 3F 42 0F 00.
  auto setNext = [&dat](int slot, int32_t next) {
    for (int b = 0; b < 4; ++b) dat[slot * 512 + 508 + b] = uint8_t(uint32_t(next) >> (8 * b));
  };
  setNext(5, 4);       // the record at slot 4 loops back to its first slot
  setNext(7, 999999);  // the record at slot 7 leaves the file
  ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DAT", dat), 0);
  expected.push_back(PatternRecord(3000, 7));
  // Record i starts at slot 1 + 3 * i, so the damaged chains at slots 4 and 7 are records 1 and 2,
  // and the intact ones go on from 3.
  for (int i = 3; i < kRecords; ++i) expected.push_back(PatternRecord(1500, i));
  ASSERT_TRUE(ReorganiseStore(
      dir_.Base(), 512, indexes_, [](auto) { return true; }, BuildKey));
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  EXPECT_EQ(LiveRecordsInOrder(*store), expected);
  EXPECT_EQ(store->KeyCount(1), kRecords - 2);
  EXPECT_EQ(store->Audit(), "");
}

// In indexes without duplicates the keys go in record by record: B is refused in index 3
// and taken out of index 2 again, so C's key in index 2 is no longer taken.
TEST_F(StoreReorganiseTest, WithoutDuplicatesEachRecordGetsAllItsKeysBeforeTheNext) {
  const std::vector<IndexDescription> mixed = {{5, true}, {1, false}, {1, false}};
  auto keyOf = [](std::span<const uint8_t> record, int index) {
    return index == 1 ? std::to_string(record.size()) : std::string(1, char(record[8 + index]));
  };
  auto withKeys = [](int size, char two, char three) {
    std::vector<uint8_t> r = PatternRecord(size, size);
    r[10] = uint8_t(two);
    r[11] = uint8_t(three);
    return r;
  };
  // A and B clash in index 3 on 'p', B and C in index 2 on 'b'. Filling index 2 for all records
  // first would refuse C as well, and the log would hold two reports instead of one.
  const std::vector<uint8_t> a = withKeys(20, 'a', 'p'), b = withKeys(30, 'b', 'p'),
                             c = withKeys(40, 'b', 'q');
  {
    auto store = KeyedStore::Create(dir_.Base(), 512, mixed);
    ASSERT_TRUE(store);
    for (const auto& r : {a, b, c}) ASSERT_NE(store->AddRecord(r), 0);
    ASSERT_TRUE(store->Close());
  }
  ASSERT_TRUE(ReorganiseStore(
      dir_.Base(), 512, mixed, [](auto) { return true; }, keyOf));
  std::vector<uint8_t> log = DuplicateKeyReport("p", 3, b);
  EXPECT_EQ(FileBytes(dir_.Base() + ".MSG"), log);
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  EXPECT_EQ(LiveRecordsInOrder(*store), (std::vector<std::vector<uint8_t>>{a, c}));
  // C keeps reference 3: B had already been copied to slot 2 when its key was refused, and taking
  // it out does not move the records behind it.
  EXPECT_EQ(testing::IndexPairs(*store, 2), (testing::Pairs{{"a", 1}, {"b", 3}}));
  EXPECT_EQ(store->KeyCount(1), 2);
  EXPECT_EQ(store->Audit(), "");
}

TEST_F(StoreReorganiseTest, RefusesBadArgumentsAndAMissingSource) {
  auto keep = [](auto) { return true; };
  // The arguments are valid but no store was created, so this is the missing-source code. The two
  // calls below lack a source as well and still give 10412, which shows that arguments are checked
  // first.
  EXPECT_FALSE(ReorganiseStore(dir_.Base(), 512, indexes_, keep, BuildKey));
  EXPECT_EQ(StoreErrorCode(), 10410);
  EXPECT_FALSE(ReorganiseStore(dir_.Base(), 512, indexes_, nullptr, BuildKey));
  EXPECT_EQ(StoreErrorCode(), 10412);
  EXPECT_FALSE(ReorganiseStore(dir_.Base(), 20, indexes_, keep, BuildKey));
  EXPECT_EQ(StoreErrorCode(), 10412);
}

}  // namespace
}  // namespace zr::store
