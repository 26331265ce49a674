// Cursors owned by their callers: several walk one index without moving each other, a
// cursor follows the index as others change it, a copy is a second cursor, and a cursor
// whose store was closed touches nothing.
#include "store/key_cursor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

#include "store/keyed_store.h"
#include "store_testing.h"

namespace zr::store {
namespace {

using testing::Pairs;
using Pair = std::pair<std::string, RecordRef>;

class KeyCursorTest : public testing::PageBufferTest<> {
 protected:
  // Index 1 of 4-byte keys over several leaves; index 2 the same keys backwards.
  void SetUp() override {
    testing::PageBufferTest<>::SetUp();
    store_ = KeyedStore::Create(dir_.Base(), 64, {{4, true}, {4, true}});
    ASSERT_TRUE(store_);
    for (RecordRef ref = 1; ref <= 400; ++ref) {
      const std::string key = KeyOf(ref);
      ASSERT_TRUE(store_->AddKey(1, ref, key));
      ASSERT_TRUE(store_->AddKey(2, ref, KeyOf(401 - ref)));
      pairs_.insert({key, ref});
    }
  }

  // Every third key repeats the one before: duplicates ordered by reference.
  static std::string KeyOf(RecordRef ref) {
    const int n = ref - ref % 3;
    return {static_cast<char>('A' + n / 260), static_cast<char>('a' + n / 10 % 26),
            static_cast<char>('0' + n % 10), 'x'};
  }

  static Pair Step(KeyCursor& cursor, bool forward) {
    Pair got{"", 0};
    const bool ok =
        forward ? cursor.Next(got.second, got.first) : cursor.Prev(got.second, got.first);
    return ok ? got : Pair{"end", StoreErrorCode()};
  }

  std::unique_ptr<KeyedStore> store_;
  std::set<Pair> pairs_;
  testing::ScratchDir dir_;
};

TEST_F(KeyCursorTest, CursorsOnOneIndexWalkWithoutMovingEachOther) {
  KeyCursor forward(*store_, 1), backward(*store_, 1), other(*store_, 2);
  Pair f, b, o;
  ASSERT_TRUE(forward.Search("", f.second, f.first));
  // Past every key: the cursor stands past the end and steps back onto the last pair.
  EXPECT_FALSE(backward.Search("zzzz", b.second, b.first));
  EXPECT_EQ(StoreErrorCode(), 10210);
  ASSERT_TRUE(other.Search("", o.second, o.first));
  Pairs walkedForward{f}, walkedBackward, walkedOther{o};
  for (size_t i = 1; i < pairs_.size(); ++i) {
    walkedForward.push_back(Step(forward, true));
    walkedBackward.push_back(Step(backward, false));
    walkedOther.push_back(Step(other, true));
  }
  walkedBackward.push_back(Step(backward, false));
  EXPECT_EQ(walkedForward, Pairs(pairs_.begin(), pairs_.end()));
  EXPECT_EQ(walkedBackward, Pairs(pairs_.rbegin(), pairs_.rend()));
  EXPECT_EQ(walkedOther, testing::IndexPairs(*store_, 2));
  EXPECT_EQ(Step(forward, true), (Pair{"end", 10250}));
  EXPECT_EQ(Step(backward, false), (Pair{"end", 10260}));
}

// While one cursor walks, the handle adds and deletes pairs around it, its own pair
// among them, and splits and merges pages: each step gives the pair's neighbour in the
// index as it is then.
TEST_F(KeyCursorTest, ACursorFollowsTheIndexAsItChangesUnderIt) {
  std::mt19937 rng(20270103);
  KeyCursor walker(*store_, 1);
  Pair at;
  ASSERT_TRUE(walker.Search("", at.second, at.first));
  RecordRef nextRef = 1000;
  for (int step = 0; step < 600; ++step) {
    const bool forward = step % 5 != 4;
    for (int k = 0; k < 3; ++k) {
      const std::string key = KeyOf(static_cast<RecordRef>(rng() % 400 + 1));
      ASSERT_TRUE(store_->AddKey(1, nextRef, key));
      pairs_.insert({key, nextRef++});
    }
    for (int k = 0; k < 2 && !pairs_.empty(); ++k) {
      auto it = pairs_.lower_bound(at);
      if (k == 0 && step % 7 == 0 && it != pairs_.end() && *it == at) {
        // The cursor's own pair goes: Current says so, the steps still start from it.
        ASSERT_TRUE(store_->DeleteKey(1, at.second, at.first));
        pairs_.erase(it);
        Pair current;
        EXPECT_FALSE(walker.Current(current.second, current.first));
        EXPECT_EQ(StoreErrorCode(), 10220);
        continue;
      }
      it = pairs_.begin();
      std::advance(it, static_cast<long>(rng() % pairs_.size()));
      if (*it == at) continue;
      ASSERT_TRUE(store_->DeleteKey(1, it->second, it->first));
      pairs_.erase(it);
    }
    auto expected = forward ? pairs_.upper_bound(at) : pairs_.lower_bound(at);
    const bool off = forward ? expected == pairs_.end() : expected == pairs_.begin();
    if (!forward && !off) --expected;
    const Pair got = Step(walker, forward);
    if (off) {
      EXPECT_EQ(got, (Pair{"end", forward ? 10250 : 10260})) << step;
      ASSERT_TRUE(walker.Search("", at.second, at.first));
      continue;
    }
    ASSERT_EQ(got, *expected) << step;
    at = got;
    Pair current;
    ASSERT_TRUE(walker.Current(current.second, current.first));
    EXPECT_EQ(current, at);
  }
  EXPECT_EQ(testing::IndexPairs(*store_, 1), Pairs(pairs_.begin(), pairs_.end()));
  EXPECT_EQ(store_->KeyCount(1), static_cast<int32_t>(pairs_.size()));
}

TEST_F(KeyCursorTest, ACopyIsASecondCursorAtTheSamePlace) {
  KeyCursor first(*store_, 1);
  Pair p;
  ASSERT_TRUE(first.Search("B", p.second, p.first));
  KeyCursor copy = first;
  EXPECT_EQ(copy, first);
  const Pair a = Step(first, true), b = Step(first, true);
  EXPECT_NE(copy, first);
  EXPECT_EQ(Step(copy, true), a);
  EXPECT_EQ(Step(copy, true), b);
  EXPECT_EQ(copy, first);
  EXPECT_NE(KeyCursor(*store_, 2), KeyCursor(*store_, 1));
  EXPECT_EQ(KeyCursor(*store_, 1), KeyCursor(*store_, 1));  // neither placed yet
}

TEST_F(KeyCursorTest, ACursorOfAClosedStoreTouchesNothing) {
  KeyCursor cursor(*store_, 1);
  Pair p;
  ASSERT_TRUE(cursor.Search("", p.second, p.first));
  EXPECT_TRUE(cursor.IsOn(*store_, 1));
  EXPECT_FALSE(cursor.IsOn(*store_, 2));
  ASSERT_TRUE(store_->Close());
  EXPECT_FALSE(cursor.IsOn(*store_, 1));
  store_.reset();
  // The same files open again, perhaps where the old handle stood in memory.
  store_ = KeyedStore::Open(dir_.Base(), StoreMode::Normal);
  ASSERT_TRUE(store_);
  EXPECT_FALSE(cursor.IsOn(*store_, 1));
  for (bool ok : {cursor.Next(p.second, p.first), cursor.Prev(p.second, p.first),
                  cursor.Current(p.second, p.first), cursor.Find(1, "A"),
                  cursor.Search("", p.second, p.first)}) {
    EXPECT_FALSE(ok);
    EXPECT_EQ(StoreErrorCode(), 10080);
  }
  KeyCursor fresh(*store_, 1);
  EXPECT_FALSE(fresh.Next(p.second, p.first));
  EXPECT_EQ(StoreErrorCode(), 10255);
  EXPECT_FALSE(fresh.Current(p.second, p.first));
  EXPECT_EQ(StoreErrorCode(), 10255);
  ASSERT_TRUE(fresh.Search("", p.second, p.first));
  EXPECT_EQ(p, *pairs_.begin());
}

}  // namespace
}  // namespace zr::store
