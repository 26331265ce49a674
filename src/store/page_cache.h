// Owns the page buffers of one open store: index page images, written back lazily through
// the owner's writer and evicted by a clock sweep (a page touched since the sweep last
// passed it is passed over once), which approximates least-recently-used order at a cost
// that does not depend on the number of pages. Pages used by the operation under way are
// never evicted (their addresses stay valid), nor, in safe mode, changed pages. A page's
// entry and its image's memory serve the next page once it is evicted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zr::store {

struct CachedPage {
  int index = 0;     // 1-based index number; 0 while the entry holds no page
  int32_t page = 0;  // page number within the index
  bool dirty = false;
  bool used = false;   // touched since the clock sweep last passed it
  uint64_t epoch = 0;  // operation that used it last
  std::vector<uint8_t> image;
};

class PageCache {
 public:
  using Writer = std::function<int(const CachedPage&)>;
  PageCache(size_t capacity, Writer writer) : capacity_(capacity), writer_(std::move(writer)) {}

  // Starts a store operation: pages it touches are pinned until the next one.
  void BeginOperation() { ++epoch_; }
  // The cached page, marked as used, or nullptr.
  CachedPage* Find(int index, int32_t page);
  // Makes room for a page that is not cached (evicting one when full) and gives its entry,
  // with an image of `imageSize` zero bytes for the caller to fill; a store code when
  // writing back the evicted page failed.
  int Insert(int index, int32_t page, size_t imageSize, bool keepDirty, CachedPage*& out);
  // Forgets a page just inserted whose image could not be filled.
  void Drop(CachedPage* page);
  // Writes back every changed page, in file order; the first failure's code.
  int WriteBackAll();
  void Clear();
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }

 private:
  // Where the entry of a page is noted (nullptr when the page is not cached).
  CachedPage*& Slot(int index, int32_t page);
  // Evicts the page the sweep reaches first that may go, writing it back when changed;
  // `freed` is its entry, nullptr when every page is pinned (the cache then grows).
  int Evict(bool keepDirty, CachedPage*& freed);

  size_t capacity_;
  Writer writer_;
  uint64_t epoch_ = 1;
  size_t size_ = 0;  // entries holding a page
  // Every entry, holding a page or free; an entry never moves, so pointers to it stay valid.
  std::vector<std::unique_ptr<CachedPage>> entries_;
  std::vector<CachedPage*> free_;
  size_t hand_ = 0;  // the clock sweep's next entry
  // Per index (from 0), per page number: a page's entry. Page numbers are bounded by the
  // index's highest page, which the file's size bounds, so this stays small.
  std::vector<std::vector<CachedPage*>> where_;
};

}  // namespace zr::store
