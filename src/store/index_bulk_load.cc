#include "store/index_bulk_load.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "fields/byte_fields.h"
#include "store/index_page.h"

namespace zr::store {
namespace {

// An entry: the key length byte, the key bytes (0 behind the key), the reference.
constexpr size_t EntrySize(int keyLength) {
  return 1 + static_cast<size_t>(keyLength) + 4;
}

// A full page has 62 items and 63 children; a leaf's items count as its children less one
// too, so that every level is planned alike.
constexpr int64_t kFullChildren = kItemsPerPage + 1;

// One level of a tree built bottom-up: its pages are numbered from firstPage on and have
// `children` children between them (for the leaves: the pairs plus one).
struct Level {
  int32_t firstPage = 0;
  int32_t pages = 0;
  int64_t children = 0;
};

std::vector<Level> PlanLevels(int64_t pairs) {
  std::vector<Level> levels;
  if (pairs == 0) return levels;
  int64_t children = pairs + 1;
  int32_t next = 1;
  for (;;) {
    const auto pages = static_cast<int32_t>((children + kFullChildren - 1) / kFullChildren);
    levels.push_back({next, pages, children});
    next += pages;
    if (pages == 1) return levels;
    children = pages;
  }
}

// Pages are full but the last two, which share what is left: 64 to 126 children, so each
// has at least 32 (31 items). A level of one page is the root and takes all.
int64_t ChildrenOfPage(const Level& level, int32_t page) {
  if (level.pages == 1) return level.children;
  if (page < level.pages - 2) return kFullChildren;
  const int64_t rest = level.children - kFullChildren * (level.pages - 2);
  return page == level.pages - 2 ? rest - rest / 2 : rest / 2;
}

// Collects the pages of consecutive indexes row by row and writes a block of rows at a
// time: one write when the indexes fill whole rows, else one per row.
class RowWriter {
 public:
  RowWriter(IndexFile& indexes, int first, int last)
      : indexes_(indexes),
        spanStart_(indexes.PageOffset(first, 0)),
        spanBytes_(static_cast<size_t>(indexes.PageOffset(last, 0) - spanStart_ +
                                       indexes.Header(last).pageSize)),
        rowsPerBlock_(std::max<size_t>(1, kBlockBytes / spanBytes_)),
        block_(rowsPerBlock_ * spanBytes_, 0) {}

  // Where page `page` of the index at `offsetInRow` goes; pages come in ascending order.
  int Place(int32_t page, int64_t offsetInRow, uint8_t*& image) {
    if (page >= firstRow_ + static_cast<int32_t>(rowsPerBlock_)) {
      if (int rc = Flush(); rc != 0) return rc;
      firstRow_ = page;
    }
    rowsUsed_ = static_cast<size_t>(page - firstRow_) + 1;
    image = &block_[(rowsUsed_ - 1) * spanBytes_ + static_cast<size_t>(offsetInRow)];
    return 0;
  }

  int Flush() {
    if (rowsUsed_ == 0) return 0;
    int rc = 0;
    if (spanBytes_ == static_cast<size_t>(indexes_.RowSize())) {
      rc = indexes_.WriteBuiltPages(Offset(firstRow_), block_.data(), rowsUsed_ * spanBytes_);
    } else {
      for (size_t r = 0; r < rowsUsed_ && rc == 0; ++r)
        rc = indexes_.WriteBuiltPages(Offset(firstRow_ + static_cast<int32_t>(r)),
                                      &block_[r * spanBytes_], spanBytes_);
    }
    std::fill(block_.begin(), block_.begin() + static_cast<long>(rowsUsed_ * spanBytes_), 0);
    rowsUsed_ = 0;
    return rc;
  }

 private:
  static constexpr size_t kBlockBytes = size_t{1} << 20;
  int64_t Offset(int32_t row) const { return row * indexes_.RowSize() + spanStart_; }

  IndexFile& indexes_;
  const int64_t spanStart_;
  const size_t spanBytes_;
  const size_t rowsPerBlock_;
  std::vector<uint8_t> block_;
  int32_t firstRow_ = 1;
  size_t rowsUsed_ = 0;
};

}  // namespace

KeyEntries::KeyEntries(int keyLength) : keyLength_(keyLength), entrySize_(EntrySize(keyLength)) {}

size_t KeyEntries::BytesPerEntry(int keyLength) {
  return EntrySize(keyLength);
}

void KeyEntries::Add(std::string_view key, RecordRef ref) {
  const size_t perChunk = size_t{1} << kChunkShift;
  if (count_ == chunks_.size() * perChunk)
    chunks_.push_back(std::make_unique<uint8_t[]>(perChunk * entrySize_));
  sorted_ = false;
  uint8_t* at = Entry(count_++);
  at[0] = static_cast<uint8_t>(key.size());
  std::memcpy(at + 1, key.data(), key.size());
  std::memset(at + 1 + key.size(), 0, static_cast<size_t>(keyLength_) - key.size());
  fields::PutInt32(at + 1 + keyLength_, ref);
}

// With the bytes behind each key 0, comparing all key bytes and then the lengths orders
// keys as comparing the shorter length's bytes does, a prefix first. These K + 1 bytes are
// the sort bytes of an entry.
bool KeyEntries::Less(uint32_t a, uint32_t b) const {
  const size_t kl = static_cast<size_t>(keyLength_);
  const uint8_t* x = Entry(a);
  const uint8_t* y = Entry(b);
  if (int c = std::memcmp(x + 1, y + 1, kl); c != 0) return c < 0;
  if (x[0] != y[0]) return x[0] < y[0];
  return fields::GetInt32(x + 1 + kl) < fields::GetInt32(y + 1 + kl);
}

void KeyEntries::Sort() {
  if (sorted_) return;
  std::vector<uint32_t> order(count_), spare(count_);
  std::iota(order.begin(), order.end(), uint32_t{0});
  RadixSort(order.data(), spare.data(), count_, 0);
  spare = {};
  Permute(order);
  sorted_ = true;
}

bool KeyEntries::Renumber(std::span<const RecordRef> refs) {
  const size_t kl = static_cast<size_t>(keyLength_);
  for (size_t i = 0; i < count_; ++i) {
    const RecordRef r = fields::GetInt32(Entry(i) + 1 + kl);
    if (r < 0 || static_cast<size_t>(r) >= refs.size()) return false;
  }
  for (size_t i = 0; i < count_; ++i) {
    uint8_t* at = Entry(i) + 1 + kl;
    fields::PutInt32(at, refs[static_cast<size_t>(fields::GetInt32(at))]);
  }
  return true;
}

// Splits by one sort byte at a time, keeping equal entries in their order, so that equal
// keys come out in the order they were added; a byte all entries share costs one counting
// pass over them. Small ranges and entries equal in all sort bytes are ordered by the
// whole comparison.
void KeyEntries::RadixSort(uint32_t* order, uint32_t* spare, size_t n, size_t depth) const {
  constexpr size_t kSmallRange = 32;
  const size_t kl = static_cast<size_t>(keyLength_);
  auto less = [this](uint32_t a, uint32_t b) { return Less(a, b); };
  for (;; ++depth) {
    if (n < kSmallRange) return std::sort(order, order + n, less);
    if (depth > kl) {
      if (!std::is_sorted(order, order + n, less)) std::sort(order, order + n, less);
      return;
    }
    auto byteOf = [&](uint32_t i) {
      const uint8_t* e = Entry(i);
      return depth < kl ? e[1 + depth] : e[0];
    };
    size_t start[257] = {};
    for (size_t i = 0; i < n; ++i) ++start[byteOf(order[i]) + 1];
    if (start[byteOf(order[0]) + 1] == n) continue;
    for (size_t b = 1; b < 257; ++b) start[b] += start[b - 1];
    size_t next[256];
    std::copy(start, start + 256, next);
    for (size_t i = 0; i < n; ++i) spare[next[byteOf(order[i])]++] = order[i];
    std::copy(spare, spare + n, order);
    for (size_t b = 0; b < 256; ++b) {
      if (start[b + 1] - start[b] > 1)
        RadixSort(order + start[b], spare + start[b], start[b + 1] - start[b], depth + 1);
    }
    return;
  }
}

// Follows each cycle of the permutation once, with one entry held aside; a place done is
// marked by order[i] == i.
void KeyEntries::Permute(std::vector<uint32_t>& order) {
  std::vector<uint8_t> held(entrySize_);
  for (size_t start = 0; start < count_; ++start) {
    if (order[start] == start) continue;
    std::memcpy(held.data(), Entry(start), entrySize_);
    size_t at = start;
    while (order[at] != start) {
      const size_t from = order[at];
      std::memcpy(Entry(at), Entry(from), entrySize_);
      order[at] = static_cast<uint32_t>(at);
      at = from;
    }
    std::memcpy(Entry(at), held.data(), entrySize_);
    order[at] = static_cast<uint32_t>(at);
  }
}

std::string_view KeyEntries::SortedKey(size_t rank) const {
  const uint8_t* at = Entry(rank);
  return {reinterpret_cast<const char*>(at + 1), at[0]};
}

RecordRef KeyEntries::SortedRef(size_t rank) const {
  return fields::GetInt32(Entry(rank) + 1 + keyLength_);
}

// All indexes have the same number of pairs, so their trees have one shape: page p of
// every index lies in row p, and the rows are written in order. Level 0 takes the sorted
// pairs in turn, a page's items and then one separator for the level above; each level
// above takes the separators of the one below the same way.
int WriteBulkTrees(IndexFile& indexes, int first, const std::vector<KeyEntries>& entries,
                   bool wholeRows) {
  if (entries.empty()) return 0;
  const int last = first + static_cast<int>(entries.size()) - 1;
  const int64_t pairs = static_cast<int64_t>(entries.front().Count());
  const std::vector<Level> levels = PlanLevels(pairs);
  const int spanFirst = wholeRows ? 1 : first;
  RowWriter rows(indexes, spanFirst, wholeRows ? indexes.IndexCount() : last);
  std::vector<int64_t> offsetInRow;
  for (int k = first; k <= last; ++k)
    offsetInRow.push_back(indexes.PageOffset(k, 0) - indexes.PageOffset(spanFirst, 0));
  std::vector<uint32_t> ranks, above;  // ranks of this level's items; level 0: all in turn
  for (size_t l = 0; l < levels.size(); ++l) {
    const Level& level = levels[l];
    auto rankAt = [&](size_t i) { return l == 0 ? static_cast<uint32_t>(i) : ranks[i]; };
    const bool leaf = l == 0;
    int32_t child = leaf ? 0 : levels[l - 1].firstPage;
    size_t at = 0;
    above.clear();
    for (int32_t p = 0; p < level.pages; ++p) {
      const int items = static_cast<int>(ChildrenOfPage(level, p) - 1);
      for (size_t e = 0; e < entries.size(); ++e) {
        uint8_t* image = nullptr;
        if (int rc = rows.Place(level.firstPage + p, offsetInRow[e], image); rc != 0) return rc;
        PageView page(image, indexes.Header(first + static_cast<int>(e)).keyLength);
        page.SetCount(items);
        page.SetChild(0, child);
        for (int i = 0; i < items; ++i) {
          const uint32_t rank = rankAt(at + static_cast<size_t>(i));
          page.SetPair(i, entries[e].SortedRef(rank), entries[e].SortedKey(rank));
          page.SetChild(i + 1, leaf ? 0 : child + i + 1);
        }
      }
      at += static_cast<size_t>(items);
      if (!leaf) child += items + 1;
      if (p + 1 < level.pages) above.push_back(rankAt(at++));
    }
    ranks.swap(above);
  }
  if (int rc = rows.Flush(); rc != 0) return rc;
  const int32_t pages = levels.empty() ? 0 : levels.back().firstPage;
  for (int k = first; k <= last; ++k)
    indexes.InstallBuiltTree(k, pages, static_cast<int32_t>(pairs));
  return 0;
}

}  // namespace zr::store
