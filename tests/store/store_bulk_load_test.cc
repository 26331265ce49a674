// Bulk load of the indexes by a reorganisation: the trees hold exactly the pairs that
// adding the keys one by one gives, keep every invariant the audit proves at the sizes
// where pages and levels fill, take later adds and deletes, and come out the same when
// the pairs are gathered in several passes over the data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fields/byte_fields.h"
#include "store/index_bulk_load.h"
#include "store/keyed_store.h"
#include "store/store_bulk_keys.h"
#include "store/store_engine.h"
#include "store_testing.h"

namespace zr::store {
namespace {

using testing::FileBytes;
using testing::IndexPairs;
using testing::Pairs;
using testing::ScratchDir;

// A one-slot record carrying its number `i` in bytes 4 to 7.
std::vector<uint8_t> NumberedRecord(int32_t i) {
  std::vector<uint8_t> r(12, 0);
  fields::PutInt32(&r[4], i);
  return r;
}
// Every hundredth record takes 139 slots, the others one.
std::vector<uint8_t> MixedRecord(int32_t i) {
  std::vector<uint8_t> r = NumberedRecord(i);
  if (i % 100 == 99) r.resize(70000, 7);
  return r;
}
int32_t NumberOf(std::span<const uint8_t> record) {
  return fields::GetInt32(&record[4]);
}

// Keys with many repeats, prefixes of each other, zero bytes and the highest byte.
const std::vector<std::string> kKeyCycle = {
    "M", "", std::string(1, '\0'), "MA", std::string("M\0", 2), "\xff", "MAB", "M", "B"};

// Index 1: a key of the cycle; index 2: one key for all; index 3: every key its own.
std::string CycleKey(std::span<const uint8_t> record, int index) {
  const int32_t i = NumberOf(record);
  if (index == 1) return kKeyCycle[static_cast<size_t>(i) % kKeyCycle.size()];
  if (index == 2) return "SAME";
  return std::to_string(1000000 - i);
}

const std::vector<IndexDescription> kIndexes = {{3, true}, {4, true}, {9, true}};

IndexHeader HeaderOf(const std::vector<uint8_t>& ix, int64_t offset) {
  IndexHeader h;
  EXPECT_EQ(DecodeIndexHeader(&ix[static_cast<size_t>(offset)], h), 0);
  return h;
}

class StoreBulkLoadTest : public testing::PageBufferTest<> {
 protected:
  void MakeStore(const std::string& base, int32_t records) {
    auto store = KeyedStore::Create(base, 512, kIndexes);
    ASSERT_TRUE(store);
    for (int32_t i = 0; i < records; ++i) ASSERT_NE(store->AddRecord(NumberedRecord(i)), 0);
    ASSERT_TRUE(store->Close());
  }
  // The same records with their keys added one by one, in record order.
  void MakeIncrementalStore(const std::string& base, int32_t records,
                            std::vector<uint8_t> (*make)(int32_t) = NumberedRecord) {
    auto store = KeyedStore::Create(base, 512, kIndexes);
    ASSERT_TRUE(store);
    for (int32_t i = 0; i < records; ++i) {
      const std::vector<uint8_t> r = make(i);
      RecordRef ref = store->AddRecord(r);
      ASSERT_NE(ref, 0);
      for (int k = 1; k <= 3; ++k) ASSERT_TRUE(store->AddKey(k, ref, CycleKey(r, k)));
    }
    ASSERT_TRUE(store->Close());
  }
  std::vector<Pairs> AllPairs(const std::string& base) {
    auto store = KeyedStore::Open(base, StoreMode::Normal);
    EXPECT_TRUE(store);
    if (!store) return {};
    EXPECT_EQ(store->Audit(), "");
    std::vector<Pairs> out;
    for (int k = 1; k <= 3; ++k) out.push_back(IndexPairs(*store, k));
    return out;
  }
  ScratchDir dir_;
};

// Sizes around a full leaf (62), two leaves (63 to 125), a full two-level tree (3968) and
// the first three-level one; the pages a bottom-up build of full pages needs.
struct SizeCase {
  int32_t pairs;
  int32_t pages;
};
const SizeCase kSizes[] = {{0, 0},     {1, 1},     {31, 1},    {62, 1},    {63, 3},
                           {64, 3},    {125, 3},   {126, 4},   {127, 4},   {3905, 63},
                           {3906, 64}, {3907, 64}, {3968, 64}, {3969, 67}, {8000, 131}};

TEST_F(StoreBulkLoadTest, HoldsThePairsOfAnIncrementalBuildAtEveryPageBoundary) {
  for (const SizeCase& c : kSizes) {
    SCOPED_TRACE(c.pairs);
    const std::string bulk = dir_.Base("BULK" + std::to_string(c.pairs));
    const std::string oneByOne = dir_.Base("INC" + std::to_string(c.pairs));
    ASSERT_NO_FATAL_FAILURE(MakeStore(bulk, c.pairs));
    ASSERT_NO_FATAL_FAILURE(MakeIncrementalStore(oneByOne, c.pairs));
    ASSERT_TRUE(ReorganiseStore(
        bulk, 512, kIndexes, [](auto) { return true; }, CycleKey))
        << StoreErrorCode();
    const std::vector<Pairs> got = AllPairs(bulk);
    EXPECT_EQ(got, AllPairs(oneByOne));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].size(), static_cast<size_t>(c.pairs));
    // Every index: pages 1 to highest, the root last, none free, the key count set.
    const std::vector<uint8_t> ix = FileBytes(bulk + ".IX");
    int64_t partStart = 0;
    for (const IndexDescription& d : kIndexes) {
      IndexHeader h = HeaderOf(ix, partStart);
      EXPECT_EQ(h.highest, c.pages);
      EXPECT_EQ(h.root, c.pages);
      EXPECT_EQ(h.firstFree, -1);
      EXPECT_EQ(h.freeCount, 0);
      EXPECT_EQ(h.keyCount, c.pairs);
      partStart += static_cast<int64_t>(PageSize(d.KeyLength));
    }
    EXPECT_EQ(static_cast<int64_t>(ix.size()), (c.pages + 1) * partStart);
  }
}

TEST_F(StoreBulkLoadTest, ABulkBuiltTreeTakesAddsAndDeletes) {
  constexpr int32_t kRecords = 5000;
  ASSERT_NO_FATAL_FAILURE(MakeStore(dir_.Base(), kRecords));
  ASSERT_TRUE(ReorganiseStore(
      dir_.Base(), 512, kIndexes, [](auto) { return true; }, CycleKey));
  auto store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  std::map<std::pair<std::string, RecordRef>, bool> model;
  for (const auto& pair : IndexPairs(*store, 1)) model[pair] = true;
  // Deletes take most of the leaves under half and merge them; adds split full leaves.
  for (RecordRef ref = 1; ref <= kRecords; ref += 1 + ref % 3) {
    const std::string key = CycleKey(NumberedRecord(ref - 1), 1);
    ASSERT_TRUE(store->DeleteKey(1, ref, key)) << ref;
    model.erase({key, ref});
  }
  // Second keys of records already there, spread over the whole tree.
  for (RecordRef ref = 1; ref <= kRecords; ref += 2) {
    const std::string key = kKeyCycle[static_cast<size_t>(ref) % 4] + "Z";
    ASSERT_TRUE(store->AddKey(1, ref, key));
    model[{key, ref}] = true;
  }
  Pairs expected;
  for (const auto& [pair, present] : model) expected.push_back(pair);
  EXPECT_EQ(IndexPairs(*store, 1), expected);
  EXPECT_EQ(store->KeyCount(1), static_cast<int32_t>(expected.size()));
  EXPECT_EQ(store->Audit(), "");
}

// Short keys over a few byte values (0, 1, 'A', 255) make long runs of equal keys and of
// prefixes; references come in a shuffled order, not the order a copy adds them in.
TEST(KeyEntriesTest, SortsInPairOrderWhateverTheOrderOfAdding) {
  std::mt19937 random(5);
  const char bytes[] = {'\0', '\1', 'A', '\xff'};
  std::vector<std::pair<std::string, RecordRef>> pairs;
  for (RecordRef ref = 1; ref <= 6000; ++ref) {
    std::string key(random() % 5, '\0');
    for (char& c : key) c = bytes[random() % 4];
    pairs.emplace_back(key, ref);
  }
  std::shuffle(pairs.begin(), pairs.end(), random);
  KeyEntries entries(4);
  for (const auto& [key, ref] : pairs) entries.Add(key, ref);
  entries.Sort();
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    return ComparePairs(a.first, a.second, b.first, b.second) < 0;
  });
  ASSERT_EQ(entries.Count(), pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    ASSERT_EQ(entries.SortedKey(i), pairs[i].first) << i;
    ASSERT_EQ(entries.SortedRef(i), pairs[i].second) << i;
  }
}

// A budget of a few bytes makes each index a group of its own: the first from the copy,
// the others from passes over the new data file, which find records of 139 slots too.
TEST_F(StoreBulkLoadTest, PairsGatheredInSeveralPassesGiveTheSameTrees) {
  constexpr int32_t kRecords = 700;
  ASSERT_NO_FATAL_FAILURE(MakeIncrementalStore(dir_.Base("INC"), kRecords, MixedRecord));
  {
    std::unique_ptr<StoreEngine> engine;
    ASSERT_EQ(StoreEngine::Create(dir_.Base("BULK"), 512, kIndexes, engine), 0);
    BuildKeyFn keys = CycleKey;
    BulkKeyBuild build(*engine, keys, 64);
    for (int32_t i = 0; i < kRecords; ++i) {
      RecordRef ref = 0;
      const std::vector<uint8_t> r = MixedRecord(i);
      ASSERT_EQ(engine->AddRecord(r, ref), 0);
      build.AddCopied(r, ref);
    }
    ASSERT_EQ(build.Finish(), 0);
    ASSERT_EQ(engine->Close(), 0);
  }
  EXPECT_EQ(AllPairs(dir_.Base("BULK")), AllPairs(dir_.Base("INC")));
}

// A store whose indexes are loaded one at a time from their pairs: the first while the
// others have no pages (its rows go out whole), the next beside it, the last by adds.
TEST_F(StoreBulkLoadTest, AnEmptyIndexLoadedFromItsPairsHoldsThePairsOfAnIncrementalBuild) {
  for (const int32_t records : {0, 1, 63, 3969}) {
    SCOPED_TRACE(records);
    const std::string loaded = dir_.Base("LOAD" + std::to_string(records));
    const std::string oneByOne = dir_.Base("INC" + std::to_string(records));
    ASSERT_NO_FATAL_FAILURE(MakeIncrementalStore(oneByOne, records));
    {
      auto store = KeyedStore::Create(loaded, 512, kIndexes);
      ASSERT_TRUE(store);
      std::vector<KeyEntries> pairs;
      for (const IndexDescription& d : kIndexes) pairs.emplace_back(d.KeyLength);
      std::vector<RecordRef> refs;
      for (int32_t i = 0; i < records; ++i) {
        const std::vector<uint8_t> r = NumberedRecord(i);
        refs.push_back(store->AddRecord(r));
        for (int k : {1, 3}) {
          const std::string key = CycleKey(r, k);
          pairs[static_cast<size_t>(k - 1)].Add(
              std::string_view(key).substr(0, static_cast<size_t>(kIndexes[k - 1].KeyLength)),
              refs.back());
        }
      }
      ASSERT_TRUE(store->LoadEmptyIndex(3, pairs[2])) << StoreErrorCode();
      ASSERT_TRUE(store->LoadEmptyIndex(1, pairs[0])) << StoreErrorCode();
      for (int32_t i = 0; i < records; ++i)
        ASSERT_TRUE(store->AddKey(2, refs[static_cast<size_t>(i)], CycleKey(NumberedRecord(i), 2)));
      EXPECT_EQ(store->KeyCount(3), records);
      // The loaded tree takes adds and deletes.
      ASSERT_TRUE(store->AddKey(3, 1, "EXTRA"));
      ASSERT_TRUE(store->DeleteKey(3, 1, "EXTRA"));
      ASSERT_TRUE(store->Close());
    }
    EXPECT_EQ(AllPairs(loaded), AllPairs(oneByOne));
  }
}

TEST_F(StoreBulkLoadTest, OnlyAnEmptyIndexOfDuplicatesInNormalModeIsLoaded) {
  const std::vector<IndexDescription> indexes = {{3, true}, {4, false}};
  struct Refusal {
    const char* what;
    int index;
    int keyLength;
    bool keyFirst;
    bool safe;
    int code;
  };
  const Refusal refusals[] = {
      {"a key already there", 1, 3, true, false, store_code::kBadIndexAddKey},
      {"no duplicates allowed", 2, 4, false, false, store_code::kBadIndexAddKey},
      {"another key length", 1, 4, false, false, store_code::kBadKeyLength},
      {"safe mode", 1, 3, false, true, store_code::kBadAccessMode},
      {"no such index", 3, 3, false, false, store_code::kBadIndexAddKey},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    {
      auto store = KeyedStore::Create(dir_.Base(), 512, indexes);
      ASSERT_TRUE(store);
      const RecordRef ref = store->AddRecord(NumberedRecord(1));
      if (r.keyFirst) {
        ASSERT_TRUE(store->AddKey(1, ref, "ABC"));
      }
      ASSERT_TRUE(store->Close());
    }
    auto store = KeyedStore::Open(dir_.Base(), r.safe ? StoreMode::Safe : StoreMode::Normal);
    ASSERT_TRUE(store);
    KeyEntries pairs(r.keyLength);
    pairs.Add("AB", 1);
    EXPECT_FALSE(store->LoadEmptyIndex(r.index, pairs));
    EXPECT_EQ(StoreErrorCode(), r.code);
    EXPECT_EQ(store->KeyCount(1), r.keyFirst ? 1 : 0);
    EXPECT_EQ(store->Audit(), "");
    ASSERT_TRUE(store->Close());
  }
}

// Pairs gathered under stand-in numbers 0, 1, 2, ... and sorted come out, renumbered, as
// the same pairs gathered under their references would.
TEST(KeyEntriesTest, RenumberedPairsKeepTheirOrder) {
  const std::vector<RecordRef> refs = {3, 4, 9, 200, 201, 70000};
  KeyEntries standIn(2), real(2);
  for (size_t i = 0; i < 60; ++i) {
    const std::string key = kKeyCycle[i % kKeyCycle.size()].substr(0, 2);
    standIn.Add(key, static_cast<RecordRef>(i % refs.size()));
    real.Add(key, refs[i % refs.size()]);
  }
  standIn.Sort();
  real.Sort();
  ASSERT_TRUE(standIn.Renumber(refs));
  for (size_t i = 0; i < real.Count(); ++i) {
    ASSERT_EQ(standIn.SortedKey(i), real.SortedKey(i)) << i;
    ASSERT_EQ(standIn.SortedRef(i), real.SortedRef(i)) << i;
  }
  KeyEntries beyond(2);
  beyond.Add("A", 0);
  beyond.Add("B", 6);
  EXPECT_FALSE(beyond.Renumber(refs));
  beyond.Sort();
  EXPECT_EQ(beyond.SortedRef(0), 0);  // nothing changed
}

}  // namespace
}  // namespace zr::store
