/*
 * Keeps index pages in memory, found through a table per index and evicted by a clock hand that
 * passes over recently used pages. Find and Insert stamp a page with the current epoch, which bars
 * its eviction while that epoch lasts, so pointers held within an operation survive later inserts.
 */
#include "store/page_cache.h"

#include <algorithm>

namespace zr::store {

CachedPage*& PageCache::Slot(int index, int32_t page) {
  const size_t i = static_cast<size_t>(index - 1), p = static_cast<size_t>(page);
  if (where_.size() <= i) where_.resize(i + 1);
  std::vector<CachedPage*>& pages = where_[i];
  // Doubling keeps growth cheap for rising page numbers: size 4 and page 4 give 8.
  if (pages.size() <= p) pages.resize(std::max(p + 1, pages.size() * 2), nullptr);
  return pages[p];
}

CachedPage* PageCache::Find(int index, int32_t page) {
  const size_t i = static_cast<size_t>(index - 1), p = static_cast<size_t>(page);
  if (index < 1 || page < 0 || i >= where_.size() || p >= where_[i].size()) return nullptr;
  CachedPage* entry = where_[i][p];
  if (!entry) return nullptr;
  entry->used = true;
  entry->epoch = epoch_;
  return entry;
}

int PageCache::Evict(bool keepDirty, CachedPage*& freed) {
  freed = nullptr;
  // Two turns: the first may only clear the marks of pages touched since the last one.
  for (size_t step = 0, n = entries_.size(); step < 2 * n; ++step) {
    CachedPage& e = *entries_[hand_];
    hand_ = (hand_ + 1) % n;
    // Skipping dirty pages under keepDirty means nothing may be evictable; `freed` then stays null
    // with code 0, and Insert grows past capacity_.
    if (e.index == 0 || e.epoch == epoch_ || (keepDirty && e.dirty)) continue;
    if (e.used) {
      e.used = false;
      continue;
    }
    if (e.dirty) {
      // On a failed write the page stays cached and dirty, so its changes are not lost.
      if (int rc = writer_(e); rc != 0) return rc;
      e.dirty = false;
    }
    Slot(e.index, e.page) = nullptr;
    e.index = 0;
    --size_;
    freed = &e;
    return 0;
  }
  return 0;
}

int PageCache::Insert(int index, int32_t page, size_t imageSize, bool keepDirty, CachedPage*& out) {
  out = nullptr;
  CachedPage* entry = nullptr;
  if (size_ >= capacity_) {
    if (int rc = Evict(keepDirty, entry); rc != 0) return rc;
  }
  if (!entry && !free_.empty()) {
    entry = free_.back();
    free_.pop_back();
  }
  if (!entry) {
    entries_.push_back(std::make_unique<CachedPage>());
    entry = entries_.back().get();
  }
  entry->index = index;
  entry->page = page;
  entry->dirty = false;
  entry->used = true;
  entry->epoch = epoch_;
  entry->image.assign(imageSize, 0);
  Slot(index, page) = entry;
  ++size_;
  out = entry;
  return 0;
}

// Discards the page's changes unwritten; the entry is kept for reuse by Insert.
void PageCache::Drop(CachedPage* page) {
  Slot(page->index, page->page) = nullptr;
  page->index = 0;
  page->dirty = false;
  --size_;
  free_.push_back(page);
}

int PageCache::WriteBackAll() {
  std::vector<CachedPage*> dirty;
  for (const auto& e : entries_)
    if (e->index != 0 && e->dirty) dirty.push_back(e.get());
  std::sort(dirty.begin(), dirty.end(), [](const CachedPage* a, const CachedPage* b) {
    return a->page != b->page ? a->page < b->page : a->index < b->index;
  });
  for (CachedPage* p : dirty) {
    if (int rc = writer_(*p); rc != 0) return rc;
    // Cleared page by page, so after a failure a repeated call writes only what remains.
    p->dirty = false;
  }
  return 0;
}

// Dirty pages are dropped unwritten, and every CachedPage pointer handed out becomes invalid.
void PageCache::Clear() {
  entries_.clear();
  free_.clear();
  where_.clear();
  size_ = 0;
  hand_ = 0;
}

}  // namespace zr::store
