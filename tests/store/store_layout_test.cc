// Byte-exact layout of the data and index files, against images written by hand from the
// layout tables (offsets and values spelled out here, not taken from the store's code).
#include <gtest/gtest.h>

#include "fields/byte_fields.h"
#include "store/index_file.h"
#include "store/keyed_store.h"
#include "store_testing.h"

namespace zr::store {
namespace {

using testing::FileBytes;
using testing::Image;
using testing::PatternRecord;
using testing::ScratchDir;

class StoreLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocatePageBuffers(8)); }
  void TearDown() override { FreePageBuffers(); }
  ScratchDir dir_;
};

// Two indexes: key length 3 (page 6 + 62 * 12 = 750 bytes) and 1 (626); a row is 1376.
TEST_F(StoreLayoutTest, TinyBaseMatchesHandBuiltImages) {
  auto store = KeyedStore::Create(dir_.Base("G"), 512, {{3, true}, {1, true}});
  ASSERT_TRUE(store);
  std::vector<uint8_t> a = PatternRecord(506, 1), b = PatternRecord(507, 2);
  EXPECT_EQ(store->AddRecord(a), 1);
  EXPECT_EQ(store->AddRecord(b), 2);
  ASSERT_TRUE(store->AddKey(1, 2, "BB"));
  ASSERT_TRUE(store->AddKey(1, 1, "BB"));
  ASSERT_TRUE(store->AddKey(1, 1, "AAAA"));  // stored cut to "AAA"
  ASSERT_TRUE(store->AddKey(2, 1, "X"));
  EXPECT_EQ(store->Audit(), "");
  ASSERT_TRUE(store->Close());

  Image dat(4 * 512);
  dat.I32(0, -1).I32(4, 0).I32(8, 3).I32(12, 512).I32(16, 2).U8(20, 0);
  // Slot 1: the whole 506-byte record, count 506 at 506, next 0 at 508.
  dat.Bytes(512, a).U16(512 + 506, 506).I32(512 + 508, 0);
  // Slot 2: first 506 bytes of b, next slot 3; slot 3: marker 1, one byte, count 1.
  dat.Bytes(1024, std::vector<uint8_t>(b.begin(), b.begin() + 506)).U16(1024 + 506, 506);
  dat.I32(1024 + 508, 3);
  dat.U8(1536, 1).U8(1537, b[506]).U16(1536 + 506, 1).I32(1536 + 508, 0);
  EXPECT_EQ(FileBytes(dir_.Base("G") + ".DAT"), dat.Get());

  Image ix(2 * 1376);
  // Row 0: index 1's header at 0, index 2's at 750.
  ix.I32(0, -1).I32(4, 0).I32(8, 1).I32(12, 750).I32(16, 1).U8(20, 1).U8(21, 0).I32(22, 3);
  ix.I32(750, -1).I32(754, 0).I32(758, 1).I32(762, 626).I32(766, 1).U8(770, 1).I32(772, 1);
  // Page 1 of index 1 at 1376: three items of 12 bytes, duplicates "BB" ordered by reference.
  ix.U16(1376, 3).I32(1378, 0);
  ix.I32(1382, 1).I32(1386, 0).U8(1390, 3).Text(1391, "AAA");
  ix.I32(1394, 1).I32(1398, 0).U8(1402, 2).Text(1403, "BB");
  ix.I32(1406, 2).I32(1410, 0).U8(1414, 2).Text(1415, "BB");
  // Page 1 of index 2 at 1376 + 750.
  ix.U16(2126, 1).I32(2128, 0).I32(2132, 1).I32(2136, 0).U8(2140, 1).Text(2141, "X");
  EXPECT_EQ(FileBytes(dir_.Base("G") + ".IX"), ix.Get());
}

TEST_F(StoreLayoutTest, FreedSlotsFormAChainAndAreReusedBeforeTheFileGrows) {
  auto store = KeyedStore::Create(dir_.Base("F"), 512, {});
  ASSERT_TRUE(store);
  ASSERT_EQ(store->AddRecord(PatternRecord(100, 1)), 1);
  ASSERT_EQ(store->AddRecord(PatternRecord(1100, 2)), 2);      // slots 2, 3, 4
  ASSERT_TRUE(store->UpdateRecord(2, PatternRecord(300, 3)));  // frees 3 and 4
  ASSERT_TRUE(store->Flush());
  std::vector<uint8_t> dat = FileBytes(dir_.Base("F") + ".DAT");
  ASSERT_EQ(dat.size(), 5u * 512);
  Image header(26);
  header.I32(0, 3).I32(4, 2).I32(8, 4).I32(12, 512).I32(16, 0);
  EXPECT_EQ(std::vector<uint8_t>(dat.begin(), dat.begin() + 26), header.Get());
  // Freed slot 3 links to 4, slot 4 ends the chain; each carries count 4.
  Image freed3(512), freed4(512);
  freed3.I32(0, 4).U16(506, 4);
  freed4.I32(0, -1).U16(506, 4);
  EXPECT_EQ(std::vector<uint8_t>(dat.begin() + 1536, dat.begin() + 2048), freed3.Get());
  EXPECT_EQ(std::vector<uint8_t>(dat.begin() + 2048, dat.begin() + 2560), freed4.Get());

  EXPECT_EQ(store->AddRecord(PatternRecord(600, 4)), 3);  // takes 3, then 4
  EXPECT_EQ(store->HighestSlot(), 4);
  EXPECT_EQ(store->Audit(), "");
}

TEST_F(StoreLayoutTest, MessageBaseHeadersGiveTheDocumentedPageAndRowSizes) {
  auto store = KeyedStore::Create(dir_.Base(), 512, testing::MessageBaseIndexes());
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->Close());
  std::vector<uint8_t> ix = FileBytes(dir_.Base() + ".IX");
  ASSERT_EQ(ix.size(), 11450u);  // row 0 only
  const int sizes[] = {1494, 1494, 1494, 1060, 626, 2610, 2672};
  size_t at = 0;
  for (int size : sizes) {
    Image h(26);
    h.I32(0, -1).I32(4, 0).I32(8, 0).I32(12, size).I32(16, 0).U8(20, 1).I32(22, 0);
    EXPECT_EQ(std::vector<uint8_t>(ix.begin() + at, ix.begin() + at + 26), h.Get()) << at;
    at += static_cast<size_t>(size);
  }
  std::vector<uint8_t> dat = FileBytes(dir_.Base() + ".DAT");
  Image slot0(512);
  slot0.I32(0, -1).I32(8, 0).I32(12, 512).I32(16, 7);
  EXPECT_EQ(dat, slot0.Get());
}

}  // namespace
}  // namespace zr::store

namespace zr::store {
namespace {

// Page sizes read from an index header: only 6 + 62 * (K + 9) for K of 1 to 45 is a page;
// sizes at the ends of the 32-bit range are refused without overflowing.
TEST(IndexHeaderTest, PageSizesOutsideTheKeyLengthsAreRefused) {
  struct Case {
    uint32_t pageSize;
    int keyLength;  // 0: refused
  };
  const Case cases[] = {
      {6 + 62 * 10, 1}, {6 + 62 * 54, 45}, {6 + 62 * 55, 0}, {6 + 62 * 9, 0},  {0, 0},
      {5, 0},           {0x80000000u, 0},  {0x7FFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {6 + 62 * 10 + 1, 0},
  };
  for (const Case& c : cases) {
    uint8_t bytes[26] = {};
    fields::PutInt32(bytes + 0, -1);
    fields::PutInt32(bytes + 12, static_cast<int32_t>(c.pageSize));
    IndexHeader header;
    int rc = DecodeIndexHeader(bytes, header);
    if (c.keyLength == 0) {
      EXPECT_EQ(rc, store_code::kBadPageSize) << c.pageSize;
    } else {
      EXPECT_EQ(rc, 0) << c.pageSize;
      EXPECT_EQ(header.keyLength, c.keyLength) << c.pageSize;
    }
  }
}

}  // namespace
}  // namespace zr::store
