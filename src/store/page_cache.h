// Owns the page buffers of one open store: index page images kept in least-recently-used
// order, written back lazily through the owner's writer. Pages used by the operation under
// way are never evicted (their addresses stay valid), nor, in safe mode, changed pages.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace zr::store {

struct CachedPage {
  int index = 0;     // 1-based index number
  int32_t page = 0;  // page number within the index
  bool dirty = false;
  uint64_t epoch = 0;  // operation that used it last
  std::vector<uint8_t> image;
};

class PageCache {
 public:
  using Writer = std::function<int(const CachedPage&)>;
  PageCache(size_t capacity, Writer writer) : capacity_(capacity), writer_(std::move(writer)) {}

  // Starts a store operation: pages it touches are pinned until the next one.
  void BeginOperation() { ++epoch_; }
  // The cached page, marked most recently used, or nullptr.
  CachedPage* Find(int index, int32_t page);
  // Adds a page image (evicting one when full); a store code when writing back failed.
  int Insert(int index, int32_t page, std::vector<uint8_t> image, bool keepDirty, CachedPage*& out);
  // Writes back every changed page, in file order; the first failure's code.
  int WriteBackAll();
  void Clear();
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }

 private:
  using Entry = std::list<CachedPage>::iterator;
  // The entry of a page, lru_.end() when the page is not cached; makes room for it.
  Entry& Slot(int index, int32_t page);
  int EvictOne(bool keepDirty);

  size_t capacity_;
  Writer writer_;
  uint64_t epoch_ = 1;
  size_t size_ = 0;
  std::list<CachedPage> lru_;  // front: most recently used
  // Per index (from 0), per page number: a page's entry. Page numbers are bounded by the
  // index's highest page, which the file's size bounds, so this stays small.
  std::vector<std::vector<Entry>> where_;
};

}  // namespace zr::store
