// The store's operations and their status values: every error code whose situation can
// arise, the in-use mark, safe mode's journal and its restore after a failed change.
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

class StoreApiTest : public testing::PageBufferTest<> {
 protected:
  // Index 1 takes 4-byte keys and allows duplicates; index 2 takes 2-byte keys and refuses them.
  // The key tests below depend on both lengths and both settings.
  std::unique_ptr<KeyedStore> Make(std::vector<IndexDescription> indexes = {{4, true},
                                                                            {2, false}}) {
    return KeyedStore::Create(dir_.Base(), 512, indexes);
  }
  // Overwrites bytes of a store file on disk, growing it with zeros if the patch reaches past its
  // end. The tests call it while no handle has the store open, so the next Open is what meets the
  // patched bytes. A failed assertion in here leaves this helper, not the calling test.
  void Patch(const std::string& ext, size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> file = FileBytes(dir_.Base() + ext);
    if (file.size() < at + bytes.size()) file.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
    ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ext, file), 0);
  }
  ScratchDir dir_;
};

TEST_F(StoreApiTest, CreateRefusesImpossibleDescriptions) {
  struct Case {
    int slotLength;
    std::vector<IndexDescription> indexes;
    int code;
  };
  // Each case lies just outside a limit: slot length 20 where 21 is the least, 11 indexes where 10
  // are allowed, and key lengths 0 and 46 around the range 1 to 45.
  const Case cases[] = {
      {20, {}, 10020},
      {512, std::vector<IndexDescription>(11, {4, true}), 10050},
      {512, {{0, true}}, 10055},
      {512, {{46, true}}, 10055},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyedStore::Create(dir_.Base(), c.slotLength, c.indexes), nullptr);
    EXPECT_FALSE(StoreOk());
    EXPECT_EQ(StoreErrorCode(), c.code);
  }
  // The smallest slot and the longest key together are still accepted.
  EXPECT_TRUE(KeyedStore::Create(dir_.Base(), 21, {{45, true}}));
}

TEST_F(StoreApiTest, PageBuffersBelowFourAreRefused) {
  EXPECT_FALSE(AllocatePageBuffers(3));
  EXPECT_EQ(StoreErrorCode(), 10000);
  // The refused allocation leaves no usable buffers, so creating a store fails with the same code.
  EXPECT_EQ(Make(), nullptr);
  EXPECT_EQ(StoreErrorCode(), 10000);
  // Freeing succeeds even after the refusal and replaces the error left in the status.
  FreePageBuffers();
  EXPECT_TRUE(StoreOk());
}

TEST_F(StoreApiTest, OpenReportsMissingLockedAndInconsistentFiles) {
  EXPECT_EQ(KeyedStore::Open(dir_.Base(), StoreMode::Normal), nullptr);
  EXPECT_EQ(StoreErrorCode(), 9903);
  auto store = Make();
  ASSERT_TRUE(store);
  // The first handle is still open, so a second one on the same files is refused until Close.
  EXPECT_EQ(KeyedStore::Open(dir_.Base(), StoreMode::Normal), nullptr);
  EXPECT_EQ(StoreErrorCode(), 10011);
  ASSERT_TRUE(store->Close());
  // The object outlives its Close: later calls report 10080, and AddRecord returns 0, which is no
  // valid reference.
  EXPECT_FALSE(store->Close());
  EXPECT_EQ(StoreErrorCode(), 10080);
  EXPECT_EQ(store->AddRecord(PatternRecord(10, 1)), 0);
  EXPECT_EQ(StoreErrorCode(), 10080);

  struct Case {
    const char* ext;
    size_t at;
    std::vector<uint8_t> bytes;
    int code;
    std::string reason;
  };
  // Numbers in the headers are little-endian. A page size of 100 fails because 100 - 6 = 94 is no
  // multiple of 62, while 0x0D58 = 3416 divides evenly but gives a key length one over the limit.
  const Case cases[] = {
      {".DAT", 20, {1}, 10010, "the in-use mark is set: not closed properly"},
      {".DAT", 16, {11, 0, 0, 0}, 10060, "data header: index count outside 0 to 10"},
      {".DAT", 12, {20, 0, 0, 0}, 10140, "data header: counts or slot numbers impossible"},
      // page size not 6 + 62 * (K + 9)
      {".IX", 12, {100, 0, 0, 0}, 10120, "index header: page size not 6 + 62 items"},
      // 3416 = 6 + 62 * (46 + 9): key length 46
      {".IX", 12, {0x58, 0x0D, 0, 0}, 10120, "index header: key length outside 1 to 45"},
      {".IX", 8, {5, 0, 0, 0}, 10070, "index file shorter than its highest page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ext) + " at " + std::to_string(c.at));
    // Both files are saved before the patch and put back afterwards, so every case starts from the
    // same properly closed store and its code comes from its own patch alone.
    std::vector<uint8_t> dat = FileBytes(dir_.Base() + ".DAT"), ix = FileBytes(dir_.Base() + ".IX");
    Patch(c.ext, c.at, c.bytes);
    EXPECT_EQ(KeyedStore::Open(dir_.Base(), StoreMode::Normal), nullptr);
    EXPECT_EQ(StoreErrorCode(), c.code);
    EXPECT_EQ(StoreErrorReason(), c.reason);
    ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DAT", dat), 0);
    ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".IX", ix), 0);
  }
  // With the data file present and the index file gone, the code is the same 10010 as for the
  // in-use mark; the reason text tells the two apart.
  ASSERT_EQ(platform::RemoveFile(dir_.Base() + ".IX"), 0);
  EXPECT_EQ(KeyedStore::Open(dir_.Base(), StoreMode::Normal), nullptr);
  EXPECT_EQ(StoreErrorCode(), 10010);
  EXPECT_STREQ(StoreErrorReason(), "the index file cannot be opened");
}

TEST_F(StoreApiTest, KeyOperationsReportTheirCodes) {
  auto store = Make();
  ASSERT_TRUE(store);
  RecordRef ref = 0;
  std::string key;
  KeyCursor cursor(*store, 1);
  // A cursor that has not been placed has its own codes, 10255 and 10265, distinct from 10250 and
  // 10260 for running off either end.
  EXPECT_FALSE(cursor.Next(ref, key));
  EXPECT_EQ(StoreErrorCode(), 10255);
  EXPECT_FALSE(cursor.Prev(ref, key));
  EXPECT_EQ(StoreErrorCode(), 10265);
  EXPECT_FALSE(cursor.Search("", ref, key));
  EXPECT_EQ(StoreErrorCode(), 10210);
  // Reference 7 goes in before 3 on purpose, so that the walk below shows order by reference and
  // not by insertion.
  ASSERT_TRUE(store->AddKey(1, 7, "KEY"));
  ASSERT_TRUE(store->AddKey(1, 3, "KEY"));
  ASSERT_TRUE(store->AddKey(1, 5, "KEYS-AND-MORE"));  // stored as "KEYS"
  ASSERT_TRUE(store->AddKey(2, 1, "ab"));

  struct Case {
    std::function<bool()> call;
    int code;
  };
  // The calls run later, in order, against the pairs added above, and each must return false. An
  // index number out of range gets a different code for each operation, 10170 to 10175. ReadRecord
  // returns a size, so its case turns false only if the size is 0 and the status holds an error.
  const Case cases[] = {
      {[&] { return store->AddKey(1, 7, "KEY"); }, 10230},
      {[&] { return store->AddKey(2, 2, "abc"); }, 10230},  // no duplicates: "ab" is there
      {[&] { return store->DeleteKey(1, 4, "KEY"); }, 10220},
      {[&] { return cursor.Search("L", ref, key); }, 10210},
      {[&] { return cursor.Find(4, "KEY"); }, 10220},
      {[&] { return store->AddKey(0, 1, "X"); }, 10170},
      {[&] { return store->DeleteKey(3, 1, "X"); }, 10171},
      {[&] { return KeyCursor(*store, 3).Search("X", ref, key); }, 10172},
      {[&] { return KeyCursor(*store, -1).Find(1, "X"); }, 10173},
      {[&] { return KeyCursor(*store, 3).Next(ref, key); }, 10174},
      {[&] { return KeyCursor(*store, 3).Prev(ref, key); }, 10175},
      {[&] { return KeyCursor().Next(ref, key); }, 10080},  // a cursor on no store
      {[&] { return store->UpdateRecord(0, PatternRecord(10, 1)); }, 10193},
      {[&] { return store->ReadRecord(9, std::span<uint8_t>()) != 0 || StoreOk(); }, 10070},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(cases[i].call()) << i;
    EXPECT_EQ(StoreErrorCode(), cases[i].code) << i;
  }
  // Equal keys come back by reference; a long search key finds what its cut form finds.
  ASSERT_TRUE(cursor.Search("KEY", ref, key));
  EXPECT_EQ(std::make_pair(key, ref), std::make_pair(std::string("KEY"), 3));
  ASSERT_TRUE(cursor.Next(ref, key));
  EXPECT_EQ(ref, 7);
  ASSERT_TRUE(cursor.Next(ref, key));
  EXPECT_EQ(std::make_pair(key, ref), std::make_pair(std::string("KEYS"), 5));
  EXPECT_FALSE(cursor.Next(ref, key));
  EXPECT_EQ(StoreErrorCode(), 10250);
  // Cut to 4 bytes the search key equals the stored "KEYS". Uncut it would sort after every key
  // and the search would fail with 10210.
  ASSERT_TRUE(cursor.Search("KEYSTONE", ref, key));
  EXPECT_EQ(ref, 5);
  // Find needs the exact pair of reference and key, so the cursor stands on the second "KEY" and
  // Prev gives reference 3.
  ASSERT_TRUE(cursor.Find(7, "KEY"));
  ASSERT_TRUE(cursor.Prev(ref, key));
  EXPECT_EQ(ref, 3);
  EXPECT_FALSE(cursor.Prev(ref, key));
  EXPECT_EQ(StoreErrorCode(), 10260);
  ASSERT_TRUE(cursor.Next(ref, key));  // from before the first: the first
  EXPECT_EQ(ref, 3);
  // The cursor keeps its place when its own pair is deleted.
  ASSERT_TRUE(store->DeleteKey(1, 3, "KEY"));
  ASSERT_TRUE(cursor.Next(ref, key));
  EXPECT_EQ(ref, 7);
  EXPECT_TRUE(StoreOk());
}

TEST_F(StoreApiTest, RecordsReadOnlyWhatIsAskedAndShortReadsStopAtTheRecord) {
  auto store = Make();
  ASSERT_TRUE(store);
  // 79 slots of 512 bytes would be 40448 bytes, more than the record, but part of each slot is not
  // record data, hence the 80 slots expected below.
  std::vector<uint8_t> big = PatternRecord(40165, 3);
  RecordRef ref = store->AddRecord(big);
  ASSERT_EQ(ref, 1);
  EXPECT_EQ(store->HighestSlot(), 80);  // the largest message needs 80 slots
  std::vector<uint8_t> buffer(50000);
  // The buffer is larger than the record, so the result is the record's size, not the buffer's.
  EXPECT_EQ(store->ReadRecord(ref, buffer), big.size());
  EXPECT_TRUE(std::equal(big.begin(), big.end(), buffer.begin()));
  ASSERT_TRUE(store->Close());
  // Slot 0 is the header and slot 1 starts the record, so the second slot of the chain begins at
  // byte 1024.
  Patch(".DAT", 2 * 512, {7});  // damage the first continuation slot's marker
  store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  std::vector<uint8_t> header(165);
  EXPECT_EQ(store->ReadRecord(ref, header), 165u);  // only the first slot is read
  EXPECT_TRUE(std::equal(header.begin(), header.end(), big.begin()));
  // The full read follows the chain into the damaged slot and returns 0, not the size of the part
  // read before it.
  EXPECT_EQ(store->ReadRecord(ref, buffer), 0u);
  EXPECT_EQ(StoreErrorCode(), 10070);
  EXPECT_NE(store->Audit(), "");
}

TEST_F(StoreApiTest, InUseMarkIsSetByTheFirstChangeAndClearedByFlush) {
  auto store = Make();
  ASSERT_TRUE(store);
  EXPECT_EQ(FileBytes(dir_.Base() + ".DAT")[20], 0);
  ASSERT_NE(store->AddRecord(PatternRecord(10, 1)), 0);
  // The mark reaches the disk with the change itself, without waiting for a flush, so a program
  // that stops here leaves a store that Open refuses with 10010.
  EXPECT_EQ(FileBytes(dir_.Base() + ".DAT")[20], 1);
  ASSERT_TRUE(store->AddKey(1, 1, "A"));
  ASSERT_TRUE(FlushAllStores());
  std::vector<uint8_t> dat = FileBytes(dir_.Base() + ".DAT");
  EXPECT_EQ(dat[20], 0);
  EXPECT_EQ(dat[8], 1);                              // the header written back: highest slot 1
  EXPECT_EQ(FileBytes(dir_.Base() + ".IX")[22], 1);  // index 1 holds one key
  // The flush cleared the mark but left the store open, so the next change has to set it again.
  ASSERT_TRUE(store->AddKey(1, 1, "B"));
  EXPECT_EQ(FileBytes(dir_.Base() + ".DAT")[20], 1);
  ASSERT_TRUE(store->Close());
  EXPECT_EQ(FileBytes(dir_.Base() + ".DAT")[20], 0);
}

TEST_F(StoreApiTest, SafeModeKeepsAJournalAndRestoresAFailedChange) {
  // The returned handle is destroyed at the end of this statement, which releases the files for
  // the Open below.
  ASSERT_TRUE(Make());
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Safe);
  ASSERT_TRUE(store) << StoreErrorCode();
  EXPECT_TRUE(platform::IsRegularFile(dir_.Base() + ".DIA"));
  ASSERT_NE(store->AddRecord(PatternRecord(700, 1)), 0);
  ASSERT_TRUE(store->AddKey(1, 1, "A"));
  EXPECT_EQ(FileBytes(dir_.Base() + ".DAT")[20], 0);  // no mark in safe mode
  // The journal file exists while the store is open but is empty between changes, since a
  // completed change needs no restore.
  EXPECT_TRUE(FileBytes(dir_.Base() + ".DIA").empty());

  struct Case {
    std::function<bool()> call;
    int code;
  };
  // Each kind of change reports its own code when it fails and is rolled back. Because of the
  // rollback, record 1 and key "A" are still there for the cases that delete them.
  const Case cases[] = {
      {[&] { return store->AddRecord(PatternRecord(900, 2)) != 0; }, 10001},
      {[&] { return store->DeleteRecord(1); }, 10002},
      {[&] { return store->AddKey(1, 1, "B"); }, 10003},
      {[&] { return store->DeleteKey(1, 1, "A"); }, 10004},
  };
  FaultInjectingFileSystem faulty(RealStoreFileSystem());
  for (const Case& c : cases) {
    // The store's files were opened through the real layer; reopen through the faulty one.
    ASSERT_TRUE(store->Close());
    SetStoreFileSystem(&faulty);
    store = KeyedStore::Open(dir_.Base(), StoreMode::Safe);
    ASSERT_TRUE(store);
    // Taken after the reopen, so the comparison below covers nothing but the failed change.
    std::vector<uint8_t> dat = FileBytes(dir_.Base() + ".DAT"), ix = FileBytes(dir_.Base() + ".IX");
    // An earlier file write has gone through by then, so the equal bytes below show a restore and
    // not a change that never started.
    faulty.FailAt(3, FaultInjectingFileSystem::Failure::FailOne);  // the second file write
    EXPECT_FALSE(c.call());
    EXPECT_EQ(StoreErrorCode(), c.code);
    EXPECT_EQ(FileBytes(dir_.Base() + ".DAT"), dat);
    EXPECT_EQ(FileBytes(dir_.Base() + ".IX"), ix);
    EXPECT_EQ(store->Audit(), "");
    // Later opens must not go through the faulty layer, a local of this test.
    SetStoreFileSystem(nullptr);
  }
  ASSERT_TRUE(store->Close());
  EXPECT_TRUE(platform::IsRegularFile(dir_.Base() + ".DIA"));
  // Opening in normal mode removes the journal file that safe mode leaves behind on Close.
  store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  EXPECT_FALSE(platform::IsRegularFile(dir_.Base() + ".DIA"));
  // Key "A" alone remains: the failed add of "B" and the failed delete of "A" both left no trace.
  EXPECT_EQ(store->KeyCount(1), 1);
}

TEST_F(StoreApiTest, JournalLeftBehindIsReplayedOrRefused) {
  ASSERT_TRUE(Make());
  std::vector<uint8_t> datBefore = FileBytes(dir_.Base() + ".DAT");
  // A whole journal: slot 0's first four bytes were 0xFF; the files were one slot (512)
  // and one row (812 + 688) long.
  testing::Image journal;
  // This record takes 19 bytes: tag 1000, file 0 (the data file), length 4 at offset 11 and the
  // old bytes from 15. The end record, tag 2000, follows at 19 with the file lengths 512 and 1500.
  journal.U16(0, 1000).U8(2, 0).I32(3, 0).I32(7, 0).I32(11, 4).Bytes(15, {0xFF, 0xFF, 0xFF, 0xFF});
  journal.U16(19, 2000).I32(21, 512).I32(25, 0).I32(29, 1500).I32(33, 0);
  // Stands for a change that was interrupted halfway; the replay must put the four 0xFF bytes back
  // before the header is checked.
  Patch(".DAT", 0, {9, 9, 9, 9});
  ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DIA", journal.Get()), 0);
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  ASSERT_TRUE(store->Close());
  EXPECT_EQ(FileBytes(dir_.Base() + ".DAT"), datBefore);
  EXPECT_FALSE(platform::IsRegularFile(dir_.Base() + ".DIA"));

  // None of these has an end record either, yet they are refused and not taken for a cut-off
  // journal, because their first record is already malformed.
  const std::vector<std::pair<std::vector<uint8_t>, std::string>> bad = {
      {{0x39, 0x05}, "journal: unknown tag"},  // tag 1337
      {testing::Image().U16(0, 1000).U8(2, 7).I32(11, 0).Get(), "journal: unknown file"},
      // count 6 under tag 5
      {testing::Image().U16(0, 5).U8(2, 1).I32(11, 2).U16(15, 6).Get(),
       "journal: page image does not match its tag"},
  };
  for (const auto& [bytes, reason] : bad) {
    ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DIA", bytes), 0);
    EXPECT_EQ(KeyedStore::Open(dir_.Base(), StoreMode::Safe), nullptr);
    EXPECT_EQ(StoreErrorCode(), 10180);
    EXPECT_EQ(StoreErrorReason(), reason);
  }
  // Cut off before its end record: the change never began, nothing is written back.
  ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DIA",
                                     {journal.Get().begin(), journal.Get().begin() + 19}),
            0);
  Patch(".DAT", 0, {9, 9, 9, 9});
  // Had the 19 bytes been replayed, the header would be whole again and this would succeed; 10140
  // shows that the journal was passed over.
  store = KeyedStore::Open(dir_.Base(), StoreMode::Safe);
  EXPECT_EQ(store, nullptr);  // the damaged header stays damaged
  EXPECT_EQ(StoreErrorCode(), 10140);
}

}  // namespace
}  // namespace zr::store
