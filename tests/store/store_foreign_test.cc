// Files written by another writer of the same layout, built here byte by byte from the
// layout tables: junk in every byte that carries no meaning (reserved header bytes, row 0
// outside the index headers, bytes behind a key's length, behind a page's last item,
// behind a slot's record bytes, in unused pages), freed slots that keep old record bytes,
// partly filled slots before a record's last, half-empty pages numbered out of order and
// a free page chain in a form of that writer's own. The store must read and change them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "store/keyed_store.h"
#include "store_testing.h"

namespace zr::store {
namespace {

using testing::FileBytes;
using testing::Image;
using testing::ScratchDir;

constexpr size_t kSlot = 32;  // first slot holds 26 record bytes, a continuation slot 25
constexpr uint8_t kJunk = 0xA5;

std::vector<uint8_t> Junk(size_t n) {
  return std::vector<uint8_t>(n, kJunk);
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

std::vector<uint8_t> LiveRecord(const std::string& body) {
  std::vector<uint8_t> r(4 + body.size(), 0);  // four zero bytes: a live record
  std::copy(body.begin(), body.end(), r.begin() + 4);
  return r;
}

// Slot 0: free chain 2 -> 5, highest 5, no indexes, reserved bytes junk.
// Slot 1: record "ABCDEF" + "GHIJ", its first slot only partly filled (count 10), next 4.
// Slot 2: freed, link 5, still holding old record bytes and an old trailer (26, next 3).
// Slot 3: record "hello" in one slot.
// Slot 4: continuation of slot 1: marker 1, "GHIJ", count 4.
// Slot 5: freed, end of the chain, old continuation bytes behind the link.
std::vector<uint8_t> ForeignDataFile(int32_t indexCount = 0) {
  Image dat(6 * kSlot);
  dat.Bytes(0, Junk(kSlot));
  dat.I32(0, 2).I32(4, 2).I32(8, 5).I32(12, kSlot).I32(16, indexCount).U8(20, 0);
  dat.Bytes(1 * kSlot, Junk(kSlot)).Bytes(1 * kSlot, LiveRecord("ABCDEF"));
  dat.U16(1 * kSlot + 26, 10).I32(1 * kSlot + 28, 4);
  dat.Bytes(2 * kSlot, Bytes(std::string(kSlot, 'x'))).I32(2 * kSlot, 5);
  dat.U16(2 * kSlot + 26, 26).I32(2 * kSlot + 28, 3);
  dat.Bytes(3 * kSlot, Junk(kSlot)).Bytes(3 * kSlot, LiveRecord("hello"));
  dat.U16(3 * kSlot + 26, 9).I32(3 * kSlot + 28, 0);
  dat.Bytes(4 * kSlot, Junk(kSlot)).U8(4 * kSlot, 1).Text(4 * kSlot + 1, "GHIJ");
  dat.U16(4 * kSlot + 26, 4).I32(4 * kSlot + 28, 0);
  dat.Bytes(5 * kSlot, Junk(kSlot)).I32(5 * kSlot, -1).U8(5 * kSlot + 4, 1);
  dat.U16(5 * kSlot + 26, 25).I32(5 * kSlot + 28, 0);
  return dat.Get();
}

class StoreForeignTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocatePageBuffers(8)); }
  void TearDown() override { FreePageBuffers(); }
  void Write(const std::vector<uint8_t>& dat, const std::vector<uint8_t>& ix) {
    ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DAT", dat), 0);
    ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".IX", ix), 0);
  }
  std::vector<uint8_t> Read(KeyedStore& store, RecordRef ref) {
    std::vector<uint8_t> buffer(1000);
    buffer.resize(store.ReadRecord(ref, buffer));
    EXPECT_TRUE(StoreOk()) << ref << " " << StoreErrorCode();
    return buffer;
  }
  ScratchDir dir_;
};

TEST_F(StoreForeignTest, RecordsAreReadChangedAndTheFreeChainFollowed) {
  Write(ForeignDataFile(), {});
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  EXPECT_EQ(Read(*store, 1), LiveRecord("ABCDEFGHIJ"));
  EXPECT_EQ(Read(*store, 3), LiveRecord("hello"));
  // A header read of the freed slot yields its link, never a live record's zeros.
  std::vector<uint8_t> head(8);
  EXPECT_EQ(store->ReadRecord(2, head), 8u);
  EXPECT_EQ(std::vector<uint8_t>(head.begin(), head.begin() + 4),
            (std::vector<uint8_t>{5, 0, 0, 0}));

  const std::vector<uint8_t> added = LiveRecord(std::string(30, 'n'));  // two slots
  EXPECT_EQ(store->AddRecord(added), 2);  // slots 2, then 5, from the chain
  EXPECT_EQ(store->HighestSlot(), 5);
  const std::vector<uint8_t> longer = LiveRecord(std::string(56, 'u'));  // three slots
  ASSERT_TRUE(store->UpdateRecord(1, longer));
  EXPECT_EQ(store->HighestSlot(), 7);  // the chain was empty: 6 and 7; 4 is freed
  ASSERT_TRUE(store->DeleteRecord(3));
  EXPECT_EQ(store->AddRecord(LiveRecord("z")), 3);
  EXPECT_EQ(store->AddRecord(LiveRecord("y")), 4);
  EXPECT_EQ(store->HighestSlot(), 7);
  ASSERT_TRUE(store->Close());

  store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  EXPECT_EQ(Read(*store, 1), longer);
  EXPECT_EQ(Read(*store, 2), added);
  EXPECT_EQ(Read(*store, 3), LiveRecord("z"));
  EXPECT_EQ(Read(*store, 4), LiveRecord("y"));
  EXPECT_EQ(store->Audit(), "");
}

TEST_F(StoreForeignTest, ReorganiseKeepsRecordsOfPartlyFilledSlotsWhole) {
  Write(ForeignDataFile(), {});
  std::vector<std::vector<uint8_t>> seen;
  ASSERT_TRUE(ReorganiseStore(
      dir_.Base(), kSlot, {},
      [&](std::span<const uint8_t> r) {
        seen.emplace_back(r.begin(), r.end());
        return true;
      },
      [](std::span<const uint8_t>, int) { return std::string(); }))
      << StoreErrorCode();
  EXPECT_EQ(seen,
            (std::vector<std::vector<uint8_t>>{LiveRecord("ABCDEFGHIJ"), LiveRecord("hello")}));
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  EXPECT_EQ(Read(*store, 1), LiveRecord("ABCDEFGHIJ"));
  EXPECT_EQ(Read(*store, 2), LiveRecord("hello"));
}

// A chain that comes back to a slot it passed (slot 4 continuing to slot 1 again, or to
// itself) is damage: a rewrite, a delete and the audit refuse the record and leave its
// slots as they are; a read stops at the first slot that is no continuation, or when its
// buffer is full.
TEST_F(StoreForeignTest, AChainThatLoopsIsRefused) {
  for (int32_t back : {1, 4}) {
    SCOPED_TRACE(back);
    Image dat(0);
    dat.Bytes(0, ForeignDataFile());
    dat.I32(4 * kSlot + 28, back);
    Write(dat.Get(), {});
    {
      auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
      ASSERT_TRUE(store) << StoreErrorCode();
      std::vector<uint8_t> buffer(100);
      EXPECT_EQ(store->ReadRecord(1, buffer), back == 1 ? 0 : buffer.size());
      EXPECT_FALSE(store->UpdateRecord(1, LiveRecord("ABCDEFGHIK")));
      EXPECT_EQ(StoreErrorCode(), store_code::kReadShort);
      EXPECT_FALSE(store->DeleteRecord(1));
      EXPECT_EQ(StoreErrorCode(), store_code::kReadShort);
      EXPECT_NE(store->Audit(), "");
      EXPECT_EQ(Read(*store, 3), LiveRecord("hello"));
    }
    const std::vector<uint8_t> after = FileBytes(dir_.Base() + ".DAT");
    ASSERT_EQ(after.size(), dat.Get().size());
    EXPECT_TRUE(std::equal(after.begin() + kSlot, after.end(), dat.Get().begin() + kSlot));
  }
}

// Index 1 (key length 2, page 688 bytes) and index 2 (key length 1, page 626); a row is
// 1314 bytes and the file holds rows 0 to 4.
constexpr size_t kPage1 = 688, kPage2 = 626, kRow = kPage1 + kPage2;

size_t PageAt(int index, int page) {
  return static_cast<size_t>(page) * kRow + (index == 1 ? 0 : kPage1);
}

// Writes a page's count and leftmost child and its items (reference, right child, key),
// leaving the junk behind each key and behind the last item.
void PutPage(Image& ix, size_t at, int32_t leftmost,
             const std::vector<std::tuple<int32_t, int32_t, std::string>>& items, size_t item) {
  ix.U16(at, static_cast<uint16_t>(items.size())).I32(at + 2, leftmost);
  for (size_t i = 0; i < items.size(); ++i) {
    size_t p = at + 6 + i * item;
    const auto& [ref, child, key] = items[i];
    ix.I32(p, ref).I32(p + 4, child).U8(p + 8, static_cast<uint8_t>(key.size())).Text(p + 9, key);
  }
}

// Index 1: root page 4 ("MM", 30) over leaf page 2 (AA/10, C/20) and leaf page 1 (Q/40,
// Q/41, ZZ/5); page 3 is on the free chain in that writer's form (count 3, old items).
// Index 2: one leaf, page 1 (a/1, b/2); its parts of rows 2 to 4 are unused.
std::vector<uint8_t> ForeignIndexFile() {
  Image ix(5 * kRow);
  ix.Bytes(0, Junk(5 * kRow));
  ix.I32(0, 3).I32(4, 1).I32(8, 4).I32(12, kPage1).I32(16, 4).U8(20, 1).U8(21, kJunk).I32(22, 6);
  ix.I32(kPage1, -1).I32(kPage1 + 4, 0).I32(kPage1 + 8, 1).I32(kPage1 + 12, kPage2);
  ix.I32(kPage1 + 16, 1).U8(kPage1 + 20, 1).U8(kPage1 + 21, kJunk).I32(kPage1 + 22, 2);
  PutPage(ix, PageAt(1, 4), 2, {{30, 1, "MM"}}, 11);
  PutPage(ix, PageAt(1, 2), 0, {{10, 0, "AA"}, {20, 0, "C"}}, 11);
  PutPage(ix, PageAt(1, 1), 0, {{40, 0, "Q"}, {41, 0, "Q"}, {5, 0, "ZZ"}}, 11);
  PutPage(ix, PageAt(1, 3), 77, {{9, 88, "B"}, {8, 99, "D"}, {7, 66, "E"}}, 11);
  PutPage(ix, PageAt(2, 1), 0, {{1, 0, "a"}, {2, 0, "b"}}, 10);
  return ix.Get();
}

using testing::IndexPairs;
using testing::Pairs;

TEST_F(StoreForeignTest, HalfEmptyPagesAreSearchedInKeyOrder) {
  Write(ForeignDataFile(2), ForeignIndexFile());
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  const Pairs all = {{"AA", 10}, {"C", 20}, {"MM", 30}, {"Q", 40}, {"Q", 41}, {"ZZ", 5}};
  EXPECT_EQ(IndexPairs(*store, 1), all);
  EXPECT_EQ(IndexPairs(*store, 2), (Pairs{{"a", 1}, {"b", 2}}));

  Pairs backward;
  RecordRef ref = 0;
  std::string key;
  KeyCursor cursor(*store, 1);
  ASSERT_TRUE(cursor.Search("ZZ", ref, key));
  for (bool ok = true; ok; ok = cursor.Prev(ref, key)) backward.emplace_back(key, ref);
  EXPECT_EQ(backward, Pairs(all.rbegin(), all.rend()));

  struct Case {
    std::string search;
    std::string key;
    RecordRef ref;
  };
  for (const Case& c : {Case{"", "AA", 10}, Case{"B", "C", 20}, Case{"MMX", "MM", 30},
                        Case{"N", "Q", 40}, Case{"Q", "Q", 40}, Case{"R", "ZZ", 5}}) {
    ASSERT_TRUE(cursor.Search(c.search, ref, key)) << c.search;
    EXPECT_EQ(std::make_pair(key, ref), std::make_pair(c.key, c.ref)) << c.search;
  }
  EXPECT_FALSE(cursor.Search("Z[", ref, key));
  EXPECT_EQ(StoreErrorCode(), store_code::kNoKeyGreaterOrEqual);
  ASSERT_TRUE(cursor.Find(41, "Q"));
  ASSERT_TRUE(cursor.Next(ref, key));
  EXPECT_EQ(std::make_pair(key, ref), std::make_pair(std::string("ZZ"), RecordRef{5}));
}

TEST_F(StoreForeignTest, HalfEmptyTreeTakesDeletesAndAddsWithoutTouchingAForeignFreePage) {
  const std::vector<uint8_t> ix = ForeignIndexFile();
  Write(ForeignDataFile(2), ix);
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  std::set<std::pair<std::string, RecordRef>> model = {{"AA", 10}, {"C", 20}, {"MM", 30},
                                                       {"Q", 40},  {"Q", 41}, {"ZZ", 5}};
  // Leaf page 2 falls to one item and merges with page 1; the root gives way.
  ASSERT_TRUE(store->DeleteKey(1, 10, "AA"));
  model.erase({"AA", 10});
  EXPECT_EQ(IndexPairs(*store, 1), Pairs(model.begin(), model.end()));
  // Enough keys for splits that need more pages than the store's own freed ones.
  for (int i = 0; i < 150; ++i) {
    std::string key{char('D' + i % 9), char('a' + i / 9)};
    ASSERT_TRUE(store->AddKey(1, 100 + i, key)) << i << " " << StoreErrorCode();
    model.insert({key, 100 + i});
  }
  ASSERT_TRUE(store->DeleteKey(1, 41, "Q"));
  model.erase({"Q", 41});
  EXPECT_EQ(IndexPairs(*store, 1), Pairs(model.begin(), model.end()));
  EXPECT_EQ(IndexPairs(*store, 2), (Pairs{{"a", 1}, {"b", 2}}));
  ASSERT_TRUE(store->Close());

  std::vector<uint8_t> after = FileBytes(dir_.Base() + ".IX");
  ASSERT_GE(after.size(), PageAt(1, 4));
  // The page on that writer's free chain was never taken for a page in use.
  EXPECT_EQ(
      std::vector<uint8_t>(after.begin() + PageAt(1, 3), after.begin() + PageAt(1, 3) + kPage1),
      std::vector<uint8_t>(ix.begin() + PageAt(1, 3), ix.begin() + PageAt(1, 3) + kPage1));
  store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  EXPECT_EQ(IndexPairs(*store, 1), Pairs(model.begin(), model.end()));
}

}  // namespace
}  // namespace zr::store
