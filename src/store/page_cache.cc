#include "store/page_cache.h"

#include <algorithm>

namespace zr::store {

PageCache::Entry& PageCache::Slot(int index, int32_t page) {
  const size_t i = static_cast<size_t>(index - 1), p = static_cast<size_t>(page);
  if (where_.size() <= i) where_.resize(i + 1);
  std::vector<Entry>& pages = where_[i];
  if (pages.size() <= p) pages.resize(std::max(p + 1, pages.size() * 2), lru_.end());
  return pages[p];
}

CachedPage* PageCache::Find(int index, int32_t page) {
  const size_t i = static_cast<size_t>(index - 1), p = static_cast<size_t>(page);
  if (index < 1 || page < 0 || i >= where_.size() || p >= where_[i].size()) return nullptr;
  Entry& e = where_[i][p];
  if (e == lru_.end()) return nullptr;
  if (e != lru_.begin()) lru_.splice(lru_.begin(), lru_, e);
  e->epoch = epoch_;
  return &*e;
}

int PageCache::EvictOne(bool keepDirty) {
  for (auto it = lru_.end(); it != lru_.begin();) {
    --it;
    if (it->epoch == epoch_ || (keepDirty && it->dirty)) continue;
    if (it->dirty) {
      if (int rc = writer_(*it); rc != 0) return rc;
    }
    Slot(it->index, it->page) = lru_.end();
    lru_.erase(it);
    --size_;
    return 0;
  }
  return 0;  // everything is pinned: the cache grows for this operation
}

int PageCache::Insert(int index, int32_t page, std::vector<uint8_t> image, bool keepDirty,
                      CachedPage*& out) {
  out = nullptr;
  if (size_ >= capacity_) {
    if (int rc = EvictOne(keepDirty); rc != 0) return rc;
  }
  lru_.push_front(CachedPage{index, page, false, epoch_, std::move(image)});
  Slot(index, page) = lru_.begin();
  ++size_;
  out = &lru_.front();
  return 0;
}

int PageCache::WriteBackAll() {
  std::vector<CachedPage*> dirty;
  for (CachedPage& p : lru_)
    if (p.dirty) dirty.push_back(&p);
  std::sort(dirty.begin(), dirty.end(), [](const CachedPage* a, const CachedPage* b) {
    return a->page != b->page ? a->page < b->page : a->index < b->index;
  });
  for (CachedPage* p : dirty) {
    if (int rc = writer_(*p); rc != 0) return rc;
    p->dirty = false;
  }
  return 0;
}

void PageCache::Clear() {
  lru_.clear();
  where_.clear();
  size_ = 0;
}

}  // namespace zr::store
