/*
 * Keeps several B-trees in one file, with page p of each index in row p and the headers in row 0.
 * Reset or Load must set up the headers and row layout first, as page offsets derive from them.
 * Insert and Remove descend from the root and note a path, which SplitUp and Rebalance climb to
 * restore the item limits. Their changes stay in cached images and headers in memory until the
 * cache's callback or WriteBack carries them to the file.
 */
#include "store/index_file.h"

#include <algorithm>
#include <climits>

#include "fields/byte_fields.h"
#include "store/store_status.h"

namespace zr::store {

// The key length is not written, as DecodeIndexHeader derives it from the page size. Bytes outside
// the fields, such as byte 21, stay 0 from the memset.
void EncodeIndexHeader(const IndexHeader& h, uint8_t* out) {
  std::memset(out, 0, kIndexHeaderSize);
  fields::PutInt32(out + 0, h.firstFree);
  fields::PutInt32(out + 4, h.freeCount);
  fields::PutInt32(out + 8, h.highest);
  fields::PutInt32(out + 12, h.pageSize);
  fields::PutInt32(out + 16, h.root);
  out[20] = h.duplicates;
  fields::PutInt32(out + 22, h.keyCount);
}

int DecodeIndexHeader(const uint8_t* in, IndexHeader& h) {
  h.firstFree = fields::GetInt32(in + 0);
  h.freeCount = fields::GetInt32(in + 4);
  h.highest = fields::GetInt32(in + 8);
  h.pageSize = fields::GetInt32(in + 12);
  h.root = fields::GetInt32(in + 16);
  h.duplicates = in[20] != 0 ? 1 : 0;
  h.keyCount = fields::GetInt32(in + 22);
  // A size below the page header is refused before the subtraction, which could
  // overflow for the most negative sizes.
  if (h.pageSize < static_cast<int32_t>(kPageHeaderSize))
    return Failure(store_code::kBadPageSize, "index header: page size not 6 + 62 items");
  int32_t body = h.pageSize - static_cast<int32_t>(kPageHeaderSize);
  if (body % kItemsPerPage != 0)
    return Failure(store_code::kBadPageSize, "index header: page size not 6 + 62 items");
  // An item takes its key length plus 9 bytes: a page size of 1184 leaves 1178, which is 62 items
  // of 19 bytes and so a key length of 10.
  h.keyLength = body / kItemsPerPage - 9;
  if (h.keyLength < 1 || h.keyLength > kMaxStoreKeyLength)
    return Failure(store_code::kBadPageSize, "index header: key length outside 1 to 45");
  // The chain head is -1 exactly when the free count is 0. With highest 5, head 4 and count 2
  // pass, while head -1 and count 2 are refused.
  if (h.highest < 0 || h.freeCount < 0 || h.freeCount > h.highest || h.keyCount < 0 || h.root < 0 ||
      h.root > h.highest || (h.firstFree != -1 && (h.firstFree < 1 || h.firstFree > h.highest)) ||
      ((h.firstFree == -1) != (h.freeCount == 0)))
    return Failure(store_code::kBadPageSize, "index header: counts or page numbers impossible");
  return 0;
}

// The callback looks up the header when a page is written, so headers_ must still describe that
// page's index. It writes the used bytes only, which is why ReadPage accepts a page cut off behind
// them.
IndexFile::IndexFile(StorePager& pager, size_t cacheCapacity)
    : pager_(pager), cache_(cacheCapacity, [this](const CachedPage& p) {
        PageView view(const_cast<uint8_t*>(p.image.data()), Header(p.index).keyLength);
        return pager_.Write(StoreFileId::Ix, PageOffset(p.index, p.page), p.image.data(),
                            view.UsedBytes(), true);
      }) {}

// Lays the indexes side by side: key lengths 10 and 20 give page sizes 1184 and 1804, prefixes 0
// and 1184 and a row of 2988 bytes. Cached images belong to the old layout and are dropped.
void IndexFile::Reset(const std::vector<IndexDescription>& indexes) {
  headers_.clear();
  prefix_.clear();
  rowSize_ = 0;
  for (const IndexDescription& d : indexes) {
    IndexHeader h;
    h.keyLength = d.KeyLength;
    h.pageSize = static_cast<int32_t>(PageSize(d.KeyLength));
    h.duplicates = d.AllowDuplicates ? 1 : 0;
    prefix_.push_back(rowSize_);
    rowSize_ += h.pageSize;
    headers_.push_back(h);
  }
  headersChanged_ = true;
  DropCache();
}

// Each header stands at the start of its index's part of row 0, so the next one's place is known
// only once the previous page size is decoded. After a failure the list of headers may be
// incomplete.
int IndexFile::Load(int indexCount) {
  headers_.clear();
  prefix_.clear();
  rowSize_ = 0;
  DropCache();
  for (int k = 0; k < indexCount; ++k) {
    uint8_t bytes[kIndexHeaderSize];
    size_t got = 0;
    if (int rc = pager_.Read(StoreFileId::Ix, rowSize_, bytes, sizeof bytes, got); rc != 0)
      return rc;
    if (got < sizeof bytes)
      return Failure(store_code::kReadShort, "index file shorter than its headers");
    IndexHeader h;
    if (int rc = DecodeIndexHeader(bytes, h); rc != 0) return rc;
    prefix_.push_back(rowSize_);
    rowSize_ += h.pageSize;
    headers_.push_back(h);
  }
  headersChanged_ = false;
  // Every page up to each index's highest lies in the file.
  int64_t size = 0;
  if (int rc = pager_.FileSize(StoreFileId::Ix, size); rc != 0) return rc;
  for (const IndexHeader& h : headers_)
    if ((static_cast<int64_t>(h.highest) + 1) * rowSize_ > size)
      return Failure(store_code::kReadShort, "index file shorter than its highest page");
  return 0;
}

// With rows of 2988 bytes and a prefix of 1184, page 3 of index 2 starts at 3 * 2988 + 1184 =
// 10148.
int64_t IndexFile::PageOffset(int index, int32_t page) const {
  return static_cast<int64_t>(page) * rowSize_ + prefix_[static_cast<size_t>(index - 1)];
}

int IndexFile::WriteBuiltPages(int64_t offset, const uint8_t* data, size_t size) {
  return pager_.Write(StoreFileId::Ix, offset, data, size);
}

// Built pages are numbered from 1 with the root last, so the page count is both the highest page
// and the root; 0 leaves an empty tree.
void IndexFile::InstallBuiltTree(int index, int32_t pages, int32_t keyCount) {
  IndexHeader& h = Mutable(index);
  h.firstFree = -1;
  h.freeCount = 0;
  h.highest = pages;
  h.root = pages;
  h.keyCount = keyCount;
}

// The count is checked first because it bounds the loops, and a key's length before the key is
// compared. Items must rise strictly, so a page holding the same pair twice is refused.
int IndexFile::CheckPage(int index, const std::vector<uint8_t>& image) const {
  const IndexHeader& h = Header(index);
  PageView v(const_cast<uint8_t*>(image.data()), h.keyLength);
  int count = v.Count();
  if (count > kItemsPerPage)
    return Failure(store_code::kBadPageSize, "index page holds more than 62 items");
  // A leaf has 0 in all its child fields and an inner page has page numbers in all of them; a mix
  // is refused.
  auto childOk = [&](int32_t c) { return v.IsLeaf() ? c == 0 : c >= 1 && c <= h.highest; };
  if (count == 0)  // a freed page: its leftmost field links the free chain
    return v.Child(0) == -1 || (v.Child(0) >= 0 && v.Child(0) <= h.highest)
               ? 0
               : Failure(store_code::kBadPageSize, "freed index page links outside the index");
  for (int i = 0; i <= count; ++i)
    if (!childOk(v.Child(i)))
      return Failure(store_code::kBadPageSize, "index page has a child outside the index");
  for (int i = 0; i < count; ++i) {
    if (v.KeyLengthByte(i) > h.keyLength)
      return Failure(store_code::kBadPageSize, "index page key longer than the key length");
    if (i > 0 && v.Compare(i - 1, v.Key(i), v.Ref(i)) >= 0)
      return Failure(store_code::kBadPageSize, "index page items out of order");
  }
  return 0;
}

// A page that cannot be read or fails its check is dropped from the cache again, so that a later
// Find does not return its image as a good one.
int IndexFile::GetPage(int index, int32_t page, CachedPage*& out) {
  out = cache_.Find(index, page);
  if (out) return 0;
  const IndexHeader& h = Header(index);
  if (page < 1 || page > h.highest)
    return Failure(store_code::kBadPageSize, "index page number outside the index");
  CachedPage* entry = nullptr;
  if (int rc = cache_.Insert(index, page, PageImageSize(h.keyLength), pager_.Safe(), entry);
      rc != 0)
    return rc;
  int rc = ReadPage(index, page, entry->image);
  if (rc != 0) {
    cache_.Drop(entry);
    return rc;
  }
  out = entry;
  return 0;
}

int IndexFile::ReadPage(int index, int32_t page, std::vector<uint8_t>& image) {
  const IndexHeader& h = Header(index);
  size_t got = 0;
  if (int rc = pager_.Read(StoreFileId::Ix, PageOffset(index, page), image.data(),
                           static_cast<size_t>(h.pageSize), got);
      rc != 0)
    return rc;
  PageView v(image.data(), h.keyLength);
  // A short read is accepted when the used bytes arrived. A count over 62 passes here, as its used
  // size means nothing, and is refused by CheckPage.
  if (got < kPageHeaderSize || (v.Count() <= kItemsPerPage && got < v.UsedBytes()))
    return Failure(store_code::kReadShort, "index page cut off by the end of the file");
  return CheckPage(index, image);
}

int IndexFile::AllocatePage(int index, CachedPage*& out) {
  IndexHeader& h = Mutable(index);
  if (h.firstFree != -1) {
    int rc = TakeFreePage(index, out);
    if (rc != store_code::kBadPageSize) return rc;
    // The chain cannot be followed: another writer may keep its freed pages in a form of
    // its own. Those pages are left alone (a page in use is never taken) and the index
    // grows instead.
    h.firstFree = -1;
    h.freeCount = 0;
  }
  if (h.highest == INT32_MAX) return store_code::kWriteShort;
  ++h.highest;
  if (int rc = cache_.Insert(index, h.highest, PageImageSize(h.keyLength), pager_.Safe(), out);
      rc != 0)
    return rc;
  out->dirty = true;
  return 0;
}

// Takes the head of the free chain when it is a freed page as this store writes them
// (count 0, the next one in the leftmost-child field); 10120 when it is not.
int IndexFile::TakeFreePage(int index, CachedPage*& out) {
  IndexHeader& h = Mutable(index);
  if (h.freeCount <= 0)
    return Failure(store_code::kBadPageSize, "free page chain longer than its count");
  if (int rc = GetPage(index, h.firstFree, out); rc != 0) return rc;
  PageView v(out->image.data(), h.keyLength);
  if (v.Count() != 0)
    return Failure(store_code::kBadPageSize, "free page chain reaches a page in use");
  // A link of 0 or -1 ends the chain. With head 7 linking to 3 and a count of 2, the head becomes
  // 3 and the count 1. The link must be read before the image is cleared.
  h.firstFree = v.Child(0) == 0 ? -1 : v.Child(0);
  --h.freeCount;
  std::fill(out->image.begin(), out->image.end(), 0);
  out->dirty = true;
  return 0;
}

// Puts the page at the front of the free chain: with head 3, freeing page 7 links 7 to 3 and makes
// 7 the head. The link overwrites child 0, so callers must read that first.
void IndexFile::FreePage(int index, CachedPage* page) {
  IndexHeader& h = Mutable(index);
  PageView v(page->image.data(), h.keyLength);
  v.SetCount(0);
  v.SetChild(0, h.firstFree);
  page->dirty = true;
  h.firstFree = page->page;
  ++h.freeCount;
}

// Checks the step to `child` below the pages of `path`: no loop, not too deep.
int IndexFile::Descend(const Path& path, int32_t child) const {
  if (static_cast<int>(path.size()) >= kMaxTreeDepth)
    return Failure(store_code::kBadPageSize, "index tree deeper than any tree can be");
  for (const auto& [page, pos] : path)
    if (page == child) return Failure(store_code::kBadPageSize, "index tree loops");
  return 0;
}

int IndexFile::Insert(int index, RecordRef ref, std::string_view key) {
  const int kl = Header(index).keyLength;
  // INT32_MIN as the reference places the search before the pairs with this key, so the first pair
  // found tells whether the key exists under any reference.
  if (!Header(index).duplicates) {
    KeyRef same;
    bool found = false;
    if (int rc = LowerBound(index, key, INT32_MIN, false, same, found); rc != 0) return rc;
    if (found && same.key == key) return store_code::kDuplicateKey;
  }
  CachedPage* page = nullptr;
  if (Header(index).root == 0) {
    if (int rc = AllocatePage(index, page); rc != 0) return rc;
    PageView(page->image.data(), kl).Insert(0, ref, key, 0);
    IndexHeader& h = Mutable(index);
    h.root = page->page;
    ++h.keyCount;
    return 0;
  }
  Path& path = insertPath_;
  path.clear();
  int32_t at = Header(index).root;
  for (;;) {
    if (int rc = GetPage(index, at, page); rc != 0) return rc;
    PageView v(page->image.data(), kl);
    if (v.Count() == 0) return Failure(store_code::kBadPageSize, "empty page inside an index tree");
    int pos = v.LowerBound(key, ref, false);
    // An index that allows duplicate keys still refuses the same key with the same reference, as
    // the pair is what identifies an item.
    if (pos < v.Count() && v.Compare(pos, key, ref) == 0) return store_code::kDuplicateKey;
    if (v.IsLeaf()) {
      // The leaf may now hold 63 items, one more than a page in the file may have, so SplitUp must
      // follow before it is written.
      v.Insert(pos, ref, key, 0);
      page->dirty = true;
      break;
    }
    path.push_back({at, pos});
    if (int rc = Descend(path, v.Child(pos)); rc != 0) return rc;
    at = v.Child(pos);
  }
  ++Mutable(index).keyCount;
  return SplitUp(index, page, path);
}

// Splits every overfull page on the way up: 31 items stay, the middle one moves up,
// 31 go to a new right sibling.
int IndexFile::SplitUp(int index, CachedPage* page, Path& path) {
  const int kl = Header(index).keyLength;
  while (PageView(page->image.data(), kl).Count() > kItemsPerPage) {
    CachedPage* right = nullptr;
    if (int rc = AllocatePage(index, right); rc != 0) return rc;
    PageView l(page->image.data(), kl), r(right->image.data(), kl);
    // Of 63 items numbered from 0, items 0 to 30 stay, item 31 moves up and items 32 to 62 go
    // right. Child 32 lies between items 31 and 32 and so becomes the right page's leftmost child.
    const int middle = kMinItemsPerPage;
    r.SetChild(0, l.Child(middle + 1));
    r.Append(l, middle + 1, l.Count() - middle - 1);
    RecordRef upRef = l.Ref(middle);
    std::string upKey(l.Key(middle));
    l.SetCount(middle);
    page->dirty = right->dirty = true;
    if (path.empty()) {
      CachedPage* root = nullptr;
      if (int rc = AllocatePage(index, root); rc != 0) return rc;
      PageView rv(root->image.data(), kl);
      rv.SetChild(0, page->page);
      rv.Insert(0, upRef, upKey, right->page);
      Mutable(index).root = root->page;
      return 0;
    }
    auto [parentNo, pos] = path.back();
    path.pop_back();
    if (int rc = GetPage(index, parentNo, page); rc != 0) return rc;
    // The descent went through child pos, which stays the left half; a separator at item pos makes
    // the right half child pos + 1. The parent may now be overfull and is tested next.
    PageView(page->image.data(), kl).Insert(pos, upRef, upKey, right->page);
    page->dirty = true;
  }
  return 0;
}

int IndexFile::Remove(int index, RecordRef ref, std::string_view key) {
  const int kl = Header(index).keyLength;
  Path path;
  CachedPage* page = nullptr;
  int32_t at = Header(index).root;
  int pos = 0;
  for (;;) {
    if (at == 0) return store_code::kKeyNotFound;
    if (int rc = GetPage(index, at, page); rc != 0) return rc;
    PageView v(page->image.data(), kl);
    if (v.Count() == 0) return Failure(store_code::kBadPageSize, "empty page inside an index tree");
    pos = v.LowerBound(key, ref, false);
    if (pos < v.Count() && v.Compare(pos, key, ref) == 0) break;
    if (v.IsLeaf()) return store_code::kKeyNotFound;
    path.push_back({at, pos});
    if (int rc = Descend(path, v.Child(pos)); rc != 0) return rc;
    at = v.Child(pos);
  }
  PageView found(page->image.data(), kl);
  if (found.IsLeaf()) {
    found.Remove(pos);
    page->dirty = true;
  } else {
    // Take the predecessor (the last pair of the left subtree) into the found item.
    CachedPage* holder = page;
    path.push_back({at, pos});
    int32_t down = found.Child(pos);
    for (;;) {
      if (int rc = Descend(path, down); rc != 0) return rc;
      if (int rc = GetPage(index, down, page); rc != 0) return rc;
      PageView v(page->image.data(), kl);
      if (v.Count() == 0)
        return Failure(store_code::kBadPageSize, "empty page inside an index tree");
      if (v.IsLeaf()) break;
      path.push_back({down, v.Count()});
      down = v.Child(v.Count());
    }
    // No pair lies between the predecessor and the removed one, so the order holds, and only a
    // leaf loses an item, which lets Rebalance start at the bottom.
    PageView leaf(page->image.data(), kl);
    int last = leaf.Count() - 1;
    found.SetPair(pos, leaf.Ref(last), leaf.Key(last));
    leaf.Remove(last);
    holder->dirty = page->dirty = true;
  }
  --Mutable(index).keyCount;
  return Rebalance(index, page, path);
}

// Refills every page on the way up that fell under 31 items, from a sibling with items to
// spare or by merging with it; an emptied root gives way to its only child.
int IndexFile::Rebalance(int index, CachedPage* page, Path& path) {
  const int kl = Header(index).keyLength;
  while (!path.empty() && PageView(page->image.data(), kl).Count() < kMinItemsPerPage) {
    auto [parentNo, pos] = path.back();
    path.pop_back();
    CachedPage* parent = nullptr;
    if (int rc = GetPage(index, parentNo, parent); rc != 0) return rc;
    PageView pv(parent->image.data(), kl), v(page->image.data(), kl);
    CachedPage* sibling = nullptr;
    int32_t siblingNo = pos > 0 ? pv.Child(pos - 1) : pv.Child(pos + 1);
    if (pos == 0 && pv.Count() == 0)
      return Failure(store_code::kBadPageSize, "empty page inside an index tree");
    // The parent was popped from path, so Descend no longer covers it and it is compared
    // separately.
    if (siblingNo == page->page || siblingNo == parentNo || Descend(path, siblingNo) != 0)
      return Failure(store_code::kBadPageSize, "index page sibling impossible");
    if (int rc = GetPage(index, siblingNo, sibling); rc != 0) return rc;
    PageView sv(sibling->image.data(), kl);
    if (sv.Count() == 0 || sv.IsLeaf() != v.IsLeaf())
      return Failure(store_code::kBadPageSize, "index page sibling impossible");
    parent->dirty = page->dirty = sibling->dirty = true;
    if (pos > 0 && sv.Count() > kMinItemsPerPage) {  // borrow from the left sibling
      // The separator comes down to the front and the sibling's last item replaces it. The
      // sibling's rightmost child lies between those two in order, so it becomes this page's
      // leftmost child.
      v.Insert(0, pv.Ref(pos - 1), pv.Key(pos - 1), v.Child(0));
      v.SetChild(0, sv.Child(sv.Count()));
      int last = sv.Count() - 1;
      pv.SetPair(pos - 1, sv.Ref(last), sv.Key(last));
      sv.Remove(last);
      return 0;
    }
    if (pos == 0 && sv.Count() > kMinItemsPerPage) {  // borrow from the right sibling
      // The sibling's leftmost child goes behind the lowered separator. Its child 1 must move to
      // child 0 before item 0 is removed, as that child belongs to item 0.
      v.Insert(v.Count(), pv.Ref(pos), pv.Key(pos), sv.Child(0));
      pv.SetPair(pos, sv.Ref(0), sv.Key(0));
      sv.SetChild(0, sv.Child(1));
      sv.Remove(0);
      return 0;
    }
    // Merge the right one of the two into the left one, with their separator.
    CachedPage* left = pos > 0 ? sibling : page;
    CachedPage* right = pos > 0 ? page : sibling;
    int separator = pos > 0 ? pos - 1 : pos;
    PageView lv(left->image.data(), kl), rv(right->image.data(), kl);
    // The short page has at most 30 items and the sibling at most 31, so with the separator the
    // result is at most 62 and fits.
    lv.Insert(lv.Count(), pv.Ref(separator), pv.Key(separator), rv.Child(0));
    lv.Append(rv, 0, rv.Count());
    pv.Remove(separator);
    FreePage(index, right);
    page = parent;
  }
  if (!path.empty()) return 0;
  PageView root(page->image.data(), kl);
  if (root.Count() > 0) return 0;
  // An empty inner root still has one child, which becomes the root; an empty leaf leaves no tree.
  // Child 0 is read before FreePage overwrites it.
  Mutable(index).root = root.IsLeaf() ? 0 : root.Child(0);
  FreePage(index, page);
  return 0;
}

// A candidate found deeper replaces the one from above, as it lies closer to the key. With 40 in
// the root and 10, 20, 30 in its left leaf, a search for 25 takes 40 and then 30; one for 35 runs
// past the leaf's end and keeps 40.
int IndexFile::LowerBound(int index, std::string_view key, RecordRef ref, bool strict, KeyRef& out,
                          bool& found, LeafHint* hint) {
  found = false;
  const int kl = Header(index).keyLength;
  if (hint) hint->page = 0;
  int depth = 0;
  for (int32_t at = Header(index).root; at != 0; ++depth) {
    if (depth >= kMaxTreeDepth)
      return Failure(store_code::kBadPageSize, "index tree deeper than any tree can be");
    CachedPage* page = nullptr;
    if (int rc = GetPage(index, at, page); rc != 0) return rc;
    PageView v(page->image.data(), kl);
    if (v.Count() == 0) return Failure(store_code::kBadPageSize, "empty page inside an index tree");
    int pos = v.LowerBound(key, ref, strict);
    if (pos < v.Count()) {
      out.key.assign(v.Key(pos));
      out.ref = v.Ref(pos);
      found = true;
      // A pair kept from an inner page leaves the hint's page at 0, because its successor lies in
      // another page.
      if (hint && v.IsLeaf()) *hint = LeafHint{at, pos, changes_};
    }
    at = v.Child(pos);
  }
  return 0;
}

bool IndexFile::HintHolds(int index, const LeafHint& hint, std::string_view key, RecordRef ref) {
  return HintedLeaf(index, hint, key, ref) != nullptr;
}

CachedPage* IndexFile::HintedLeaf(int index, const LeafHint& hint, std::string_view key,
                                  RecordRef ref) {
  if (hint.page == 0 || hint.changes != changes_) return nullptr;
  CachedPage* page = nullptr;
  if (GetPage(index, hint.page, page) != 0) return nullptr;
  PageView v(page->image.data(), Header(index).keyLength);
  if (!v.IsLeaf() || hint.position >= v.Count() || v.Compare(hint.position, key, ref) != 0)
    return nullptr;
  return page;
}

// The hint's pair must be exactly the one the step starts from, and have a next item in
// its leaf; else the caller descends as usual. The pair is read before it is overwritten.
bool IndexFile::NextFromHint(int index, KeyRef& pair, LeafHint& hint) {
  CachedPage* page = HintedLeaf(index, hint, pair.key, pair.ref);
  if (page == nullptr) return false;
  PageView v(page->image.data(), Header(index).keyLength);
  const int next = hint.position + 1;
  // The successor of a leaf's last item stands in a page above or does not exist, so the caller
  // must descend.
  if (next >= v.Count()) return false;
  pair.key.assign(v.Key(next));
  pair.ref = v.Ref(next);
  hint.position = next;
  return true;
}

// With fromEnd the key and reference are ignored and the last children lead to the greatest pair.
// Otherwise, with 40 in the root and 50, 60 in its right leaf, the predecessor of 50 is 40, kept
// from the root.
int IndexFile::Predecessor(int index, std::string_view key, RecordRef ref, bool fromEnd,
                           KeyRef& out, bool& found) {
  const int kl = Header(index).keyLength;
  found = false;
  int depth = 0;
  for (int32_t at = Header(index).root; at != 0; ++depth) {
    if (depth >= kMaxTreeDepth)
      return Failure(store_code::kBadPageSize, "index tree deeper than any tree can be");
    CachedPage* page = nullptr;
    if (int rc = GetPage(index, at, page); rc != 0) return rc;
    PageView v(page->image.data(), kl);
    if (v.Count() == 0) return Failure(store_code::kBadPageSize, "empty page inside an index tree");
    int pos = fromEnd ? v.Count() : v.LowerBound(key, ref, false);
    if (pos > 0) {
      out.key.assign(v.Key(pos - 1));
      out.ref = v.Ref(pos - 1);
      found = true;
    }
    at = v.Child(pos);
  }
  return 0;
}

// Pages go before headers, so a failed page write returns with no header written by this call.
// headersChanged_ is cleared only after all headers are written, so a call after a failure writes
// them again.
int IndexFile::WriteBack() {
  if (int rc = cache_.WriteBackAll(); rc != 0) return rc;
  int32_t rows = 1;
  for (size_t k = 0; k < headers_.size(); ++k) {
    rows = std::max(rows, headers_[k].highest + 1);
    if (!headersChanged_) continue;
    uint8_t bytes[kIndexHeaderSize];
    EncodeIndexHeader(headers_[k], bytes);
    if (int rc = pager_.Write(StoreFileId::Ix, prefix_[k], bytes, sizeof bytes); rc != 0) return rc;
  }
  headersChanged_ = false;
  // Pages are written up to their used bytes only, so the file is extended to whole rows; Load
  // refuses a file shorter than that.
  return pager_.EnsureSize(StoreFileId::Ix, static_cast<int64_t>(rows) * rowSize_);
}

}  // namespace zr::store
