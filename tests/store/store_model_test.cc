// Random adds, deletes, searches and cursor steps on several indexes, each checked against
// an ordered set of (key, reference) pairs; the trees grow to several levels and shrink to
// nothing again, so splits, borrows and merges happen at every depth. Then the store is
// closed, reopened and checked once more.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <random>
#include <set>

#include "store/keyed_store.h"
#include "store_testing.h"

namespace zr::store {
namespace {

using Pair = std::pair<std::string, RecordRef>;

// The expected behaviour of one index: its pairs and its cursor.
class IndexModel {
 public:
  explicit IndexModel(size_t keyLength) : keyLength_(keyLength) {}
  std::string Cut(const std::string& key) const { return key.substr(0, keyLength_); }
  bool Add(const std::string& key, RecordRef ref) { return pairs_.insert({Cut(key), ref}).second; }
  bool Remove(const std::string& key, RecordRef ref) { return pairs_.erase({Cut(key), ref}) == 1; }
  std::optional<Pair> Search(const std::string& key) {
    auto it = pairs_.lower_bound({Cut(key), INT32_MIN});
    if (it == pairs_.end()) {
      state_ = State::PastEnd;
      return std::nullopt;
    }
    Set(*it);
    return *it;
  }
  std::optional<Pair> Next() {
    if (state_ != State::At && state_ != State::BeforeFirst) return std::nullopt;
    auto it = state_ == State::BeforeFirst ? pairs_.begin() : pairs_.upper_bound(at_);
    if (it == pairs_.end()) {
      state_ = State::PastEnd;
      return std::nullopt;
    }
    Set(*it);
    return *it;
  }
  std::optional<Pair> Prev() {
    if (state_ != State::At && state_ != State::PastEnd) return std::nullopt;
    auto it = state_ == State::PastEnd ? pairs_.end() : pairs_.lower_bound(at_);
    if (it == pairs_.begin()) {
      state_ = State::BeforeFirst;
      return std::nullopt;
    }
    Set(*--it);
    return *it;
  }
  int NextFailure() const { return state_ == State::None ? 10255 : 10250; }
  int PrevFailure() const { return state_ == State::None ? 10265 : 10260; }
  const std::set<Pair>& Pairs() const { return pairs_; }
  // A walk over the whole index leaves the cursor past the end.
  void WalkedToEnd() { state_ = State::PastEnd; }

 private:
  enum class State { None, At, BeforeFirst, PastEnd };
  void Set(const Pair& p) {
    at_ = p;
    state_ = State::At;
  }
  size_t keyLength_;
  std::set<Pair> pairs_;
  State state_ = State::None;
  Pair at_;
};

class StoreModelTest : public ::testing::Test {
 protected:
  static constexpr int kRecords = 3000;
  void SetUp() override { ASSERT_TRUE(AllocatePageBuffers(64)); }
  void TearDown() override { FreePageBuffers(); }

  // Keys over a small alphabet, 0 to 7 bytes long: many duplicates, many longer than
  // the declared length.
  std::string RandomKey() {
    std::string key(rng_() % 8, ' ');
    for (char& c : key) c = static_cast<char>("AB\x80z\xff"[rng_() % 5]);
    return key;
  }

  static void Check(int index, bool ok, RecordRef ref, const std::string& key,
                    const std::optional<Pair>& want, int failure) {
    if (want) {
      ASSERT_TRUE(ok) << StoreErrorCode();
      ASSERT_EQ(Pair(key, ref), *want) << "index " << index;
    } else {
      ASSERT_FALSE(ok);
      ASSERT_EQ(StoreErrorCode(), failure) << "index " << index;
    }
  }

  // The test's one cursor on each index, the one the model follows; made again for a
  // store opened since.
  KeyCursor& CursorOf(KeyedStore& store, int index) {
    if (cursors_.size() < static_cast<size_t>(index)) cursors_.resize(static_cast<size_t>(index));
    KeyCursor& cursor = cursors_[static_cast<size_t>(index - 1)];
    if (!cursor.IsOn(store, index)) cursor = KeyCursor(store, index);
    return cursor;
  }

  void Step(KeyedStore& store, std::vector<IndexModel>& models, int addWeight) {
    int index = 1 + static_cast<int>(rng_() % models.size());
    IndexModel& m = models[static_cast<size_t>(index - 1)];
    RecordRef ref = 1 + static_cast<RecordRef>(rng_() % kRecords);
    std::string key = RandomKey(), found;
    RecordRef foundRef = 0;
    int op = static_cast<int>(rng_() % 100);
    if (op < addWeight) {
      bool want = m.Add(key, ref);
      ASSERT_EQ(store.AddKey(index, ref, key), want);
      if (!want) {
        ASSERT_EQ(StoreErrorCode(), 10230);
      }
    } else if (op < 60) {
      // Mostly pairs that exist, some that do not.
      if (!m.Pairs().empty() && rng_() % 4 != 0) {
        auto it = m.Pairs().begin();
        std::advance(it, static_cast<long>(rng_() % std::min<size_t>(m.Pairs().size(), 50)));
        key = it->first + (rng_() % 2 ? "tail" : "");  // a longer key is cut the same way
        ref = it->second;
      }
      bool want = m.Remove(key, ref);
      ASSERT_EQ(store.DeleteKey(index, ref, key), want);
      if (!want) {
        ASSERT_EQ(StoreErrorCode(), 10220);
      }
    } else if (op < 70) {
      bool ok = CursorOf(store, index).Search(key, foundRef, found);
      Check(index, ok, foundRef, found, m.Search(key), 10210);
    } else if (op < 85) {
      int failure = m.NextFailure();
      bool ok = CursorOf(store, index).Next(foundRef, found);
      Check(index, ok, foundRef, found, m.Next(), failure);
    } else {
      int failure = m.PrevFailure();
      bool ok = CursorOf(store, index).Prev(foundRef, found);
      Check(index, ok, foundRef, found, m.Prev(), failure);
    }
  }

  void ExpectSame(KeyedStore& store, std::vector<IndexModel>& models) {
    for (size_t k = 0; k < models.size(); ++k) {
      std::vector<Pair> got;
      RecordRef ref = 0;
      std::string key;
      int index = static_cast<int>(k + 1);
      KeyCursor& cursor = CursorOf(store, index);
      for (bool ok = cursor.Search("", ref, key); ok; ok = cursor.Next(ref, key))
        got.emplace_back(key, ref);
      EXPECT_EQ(got, std::vector<Pair>(models[k].Pairs().begin(), models[k].Pairs().end()));
      EXPECT_EQ(store.KeyCount(index), static_cast<int32_t>(models[k].Pairs().size()));
      models[k].WalkedToEnd();
    }
    EXPECT_EQ(store.Audit(), "");
  }

  std::mt19937 rng_{20261222};
  std::vector<KeyCursor> cursors_;
  testing::ScratchDir dir_;
};

TEST_F(StoreModelTest, RandomOperationsMatchAnOrderedSetOfPairs) {
  std::vector<IndexDescription> descriptions = {{2, true}, {4, true}, {1, true}};
  auto store = KeyedStore::Create(dir_.Base(), 64, descriptions);
  ASSERT_TRUE(store);
  for (int r = 1; r <= kRecords; ++r) ASSERT_EQ(store->AddRecord(testing::PatternRecord(8, r)), r);
  std::vector<IndexModel> models;
  for (const auto& d : descriptions) models.emplace_back(static_cast<size_t>(d.KeyLength));

  // Grow: mostly adds, until the trees are three levels deep.
  for (int i = 0; i < 30000; ++i) {
    ASSERT_NO_FATAL_FAILURE(Step(*store, models, 55));
    if (i % 10000 == 9999) ExpectSame(*store, models);
  }
  ASSERT_GT(models[1].Pairs().size(), 62u * 63u);  // index 2 needs a third level
  ASSERT_TRUE(store->Close());
  store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store) << StoreErrorCode();
  ExpectSame(*store, models);

  // Shrink: mostly deletes, until the indexes are nearly empty again.
  for (int i = 0; i < 45000; ++i) {
    ASSERT_NO_FATAL_FAILURE(Step(*store, models, 8));
    if (i % 15000 == 14999) ExpectSame(*store, models);
  }
  ASSERT_TRUE(store->Close());
  store = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store);
  ExpectSame(*store, models);
}

}  // namespace
}  // namespace zr::store
