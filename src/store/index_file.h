// Owns the index file (IX) of a store: the per-index headers of row 0 and one B-tree per
// index with duplicate keys ordered by reference (layout and invariants in store_types.h).
// Pages go through the page cache; every read and write through store_pager.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/cursor_place.h"
#include "store/index_page.h"
#include "store/page_cache.h"
#include "store/store_pager.h"
#include "store/store_types.h"

namespace zr::store {

constexpr size_t kIndexHeaderSize = 26;
// Deeper than any B-tree of 2^31 keys can be, even one whose pages hold a single item
// (another writer may fill its pages as it likes): a deeper walk is a loop.
constexpr int kMaxTreeDepth = 32;

struct IndexHeader {
  int32_t firstFree = -1;
  int32_t freeCount = 0;
  int32_t highest = 0;
  int32_t pageSize = 0;
  int32_t root = 0;
  uint8_t duplicates = 1;
  int32_t keyCount = 0;
  int keyLength = 0;  // derived from pageSize
};

void EncodeIndexHeader(const IndexHeader& header, uint8_t* out /* 26 bytes */);
// Decodes and checks a header; 10120 when it is impossible.
int DecodeIndexHeader(const uint8_t* in /* 26 bytes */, IndexHeader& header);

class IndexFile {
 public:
  IndexFile(StorePager& pager, size_t cacheCapacity);

  // A new, empty set of indexes (headers changed, nothing written yet).
  void Reset(const std::vector<IndexDescription>& indexes);
  // Reads and checks the headers of `indexCount` indexes from row 0.
  int Load(int indexCount);
  int IndexCount() const { return static_cast<int>(headers_.size()); }
  const IndexHeader& Header(int index) const { return headers_[static_cast<size_t>(index - 1)]; }
  int64_t RowSize() const { return rowSize_; }

  void BeginOperation() { cache_.BeginOperation(); }
  // `key` is already cut to the index's key length.
  int Insert(int index, RecordRef ref, std::string_view key);
  int Remove(int index, RecordRef ref, std::string_view key);
  // The first pair >= (key, ref), or > it when `strict`; found = false when there is none.
  // With a hint, the hint is left on the pair found in its leaf (or cleared).
  int LowerBound(int index, std::string_view key, RecordRef ref, bool strict, KeyRef& out,
                 bool& found, LeafHint* hint = nullptr);
  // Steps `pair` to the next pair of its leaf when the hint still holds for it (no page
  // changed since and the pair stands where the hint says) and the leaf has one more;
  // false, with `pair` untouched, when the step needs a descent from the root.
  bool NextFromHint(int index, KeyRef& pair, LeafHint& hint);
  // True when the hint still holds and its leaf item is exactly (key, ref).
  bool HintHolds(int index, const LeafHint& hint, std::string_view key, RecordRef ref);
  // The last pair < (key, ref), or the last pair of the index when `fromEnd`.
  int Predecessor(int index, std::string_view key, RecordRef ref, bool fromEnd, KeyRef& out,
                  bool& found);

  // Writes back changed pages and headers and makes the file whole rows long.
  int WriteBack();
  // Forgets cached pages (after the files were restored under them).
  void DropCache() {
    cache_.Clear();
    ++changes_;
  }
  // A page of the index, checked (10120 when impossible, 10070 when beyond the file).
  int GetPage(int index, int32_t page, CachedPage*& out);
  int64_t PageOffset(int index, int32_t page) const;

  // For a tree built whole outside the cache (index_bulk_load.h): writes its page bytes
  // at `offset`, and then makes pages 1 to `pages` of an empty index its tree, the root
  // last, with no free pages.
  int WriteBuiltPages(int64_t offset, const uint8_t* data, size_t size);
  void InstallBuiltTree(int index, int32_t pages, int32_t keyCount);

 private:
  using Path = std::vector<std::pair<int32_t, int>>;  // page and child position taken
  // Every insert or remove that changes an index's pages also changes its header (its key
  // count, free pages or root) before the next search, so this also counts the changes
  // that make a cursor's leaf hint stale.
  IndexHeader& Mutable(int index) {
    headersChanged_ = true;
    ++changes_;
    return headers_[static_cast<size_t>(index - 1)];
  }
  int CheckPage(int index, const std::vector<uint8_t>& image) const;
  // Reads a page's image from the file and checks it.
  int ReadPage(int index, int32_t page, std::vector<uint8_t>& image);
  int AllocatePage(int index, CachedPage*& out);
  int TakeFreePage(int index, CachedPage*& out);
  void FreePage(int index, CachedPage* page);
  int SplitUp(int index, CachedPage* page, Path& path);
  int Rebalance(int index, CachedPage* page, Path& path);
  int Descend(const Path& path, int32_t child) const;

  // The hint's leaf when the hint still holds for (key, ref), else nullptr.
  CachedPage* HintedLeaf(int index, const LeafHint& hint, std::string_view key, RecordRef ref);

  StorePager& pager_;
  PageCache cache_;
  uint64_t changes_ = 1;  // hints start stale
  std::vector<IndexHeader> headers_;
  std::vector<int64_t> prefix_;  // offset of each index's part within a row
  int64_t rowSize_ = 0;
  bool headersChanged_ = false;
  Path insertPath_;  // Insert's way down, kept from insert to insert
};

}  // namespace zr::store
