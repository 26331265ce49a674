/*
 * Holds pages in a list ordered by last use, with a map from index and page to the list position.
 * Pages touched in the current epoch are pinned, so eviction passes over them and the cache may
 * outgrow its capacity.
 */
#include "base/page_cache.h"

#include <algorithm>

namespace zr::base {

CachedPage* PageCache::Find(int index, int32_t page) {
  auto it = map_.find(KeyOf(index, page));
  if (it == map_.end()) return nullptr;
  // Splicing moves the node without copying it, so the map's iterators and page pointers already
  // handed out stay valid.
  lru_.splice(lru_.begin(), lru_, it->second);
  it->second->epoch = epoch_;
  return &*it->second;
}

int PageCache::EvictOne(bool keepDirty) {
  for (auto it = lru_.end(); it != lru_.begin();) {
    --it;
    if (it->epoch == epoch_ || (keepDirty && it->dirty)) continue;
    if (it->dirty) {
      if (int rc = writer_(*it); rc != 0) return rc;
    }
    // The map entry goes first because its key is read from the node that the next line destroys.
    map_.erase(KeyOf(it->index, it->page));
    lru_.erase(it);
    return 0;
  }
  return 0;  // everything is pinned: the cache grows for this operation
}

int PageCache::Insert(int index, int32_t page, std::vector<uint8_t> image, bool keepDirty,
                      CachedPage*& out) {
  out = nullptr;
  if (map_.size() >= capacity_) {
    if (int rc = EvictOne(keepDirty); rc != 0) return rc;
  }
  // The page must not be cached already: the map would move to the new node and leave the old one
  // stranded in the list.
  lru_.push_front(CachedPage{index, page, false, epoch_, std::move(image)});
  map_[KeyOf(index, page)] = lru_.begin();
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
    // Cleared only after a successful write, so after an error the failed page and those behind it
    // stay dirty for another try.
    p->dirty = false;
  }
  return 0;
}

void PageCache::Clear() {
  lru_.clear();
  map_.clear();
}

}  // namespace zr::base
