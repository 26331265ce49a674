// The page buffers: the clock sweep evicts a page nobody touched since it last passed,
// never one the operation under way uses, never a changed one in safe mode, and writes a
// changed page back exactly once on its way out.
#include "store/page_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr::store {
namespace {

class PageCacheTest : public ::testing::Test {
 protected:
  CachedPage* Add(int32_t page, bool keepDirty = false) {
    CachedPage* out = nullptr;
    EXPECT_EQ(cache_.Insert(1, page, 16, keepDirty, out), 0);
    return out;
  }
  bool Cached(int32_t page) {
    cache_.BeginOperation();  // a look of its own, pinning nothing the test relies on
    return cache_.Find(1, page) != nullptr;
  }

  std::vector<int32_t> written_;
  PageCache cache_{3, [this](const CachedPage& p) {
                     written_.push_back(p.page);
                     return 0;
                   }};
};

TEST_F(PageCacheTest, EvictsThePageNotTouchedSinceTheSweepPassed) {
  for (int32_t p = 1; p <= 3; ++p) {
    cache_.BeginOperation();
    Add(p)->dirty = p == 3;
  }
  cache_.BeginOperation();
  Add(4);  // every page was touched: the sweep clears the marks, then takes page 1
  EXPECT_TRUE(written_.empty());
  EXPECT_FALSE(Cached(1));
  EXPECT_TRUE(Cached(2));  // touched again since the sweep passed it
  cache_.BeginOperation();
  Add(5);  // page 2 is passed over, page 3 goes and is written back
  EXPECT_EQ(written_, std::vector<int32_t>{3});
  EXPECT_TRUE(Cached(2));
  EXPECT_FALSE(Cached(3));
  EXPECT_EQ(cache_.Size(), 3u);
  // The entry and its image serve the next page: zeroed and of the size asked for.
  cache_.BeginOperation();
  CachedPage* reused = cache_.Find(1, 5);
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(reused->image, std::vector<uint8_t>(16, 0));
}

TEST_F(PageCacheTest, PagesOfTheOperationUnderWayAreNeverEvicted) {
  cache_.BeginOperation();
  std::vector<CachedPage*> pinned;
  for (int32_t p = 1; p <= 5; ++p) pinned.push_back(Add(p));  // the cache grows past 3
  EXPECT_EQ(cache_.Size(), 5u);
  for (int32_t p = 1; p <= 5; ++p) EXPECT_EQ(cache_.Find(1, p), pinned[static_cast<size_t>(p - 1)]);
  cache_.BeginOperation();
  Add(6);
  EXPECT_EQ(cache_.Size(), 5u);  // a later operation evicts again
}

TEST_F(PageCacheTest, SafeModeKeepsChangedPages) {
  for (int32_t p = 1; p <= 3; ++p) {
    cache_.BeginOperation();
    Add(p, true)->dirty = p != 3;
  }
  cache_.BeginOperation();
  Add(4, true);
  EXPECT_TRUE(written_.empty());
  EXPECT_TRUE(Cached(1));
  EXPECT_TRUE(Cached(2));
  EXPECT_FALSE(Cached(3));
  EXPECT_EQ(cache_.WriteBackAll(), 0);
  EXPECT_EQ(written_, (std::vector<int32_t>{1, 2}));
}

TEST_F(PageCacheTest, ADroppedPageIsForgottenAndItsEntryServesAgain) {
  cache_.BeginOperation();
  CachedPage* page = Add(7);
  cache_.Drop(page);
  EXPECT_EQ(cache_.Find(1, 7), nullptr);
  EXPECT_EQ(cache_.Size(), 0u);
  EXPECT_EQ(Add(8), page);
}

}  // namespace
}  // namespace zr::store
