/*
 * Checks the data file first and then each index, and stops at the first violation, returned as
 * text; an empty string means none was found. The data file pass sorts slots into free ones and
 * record chains and collects the first slot of each record. The index passes look up their keys'
 * references in that set, so they can only run after it. Each index gets its own tree walker,
 * because the pages seen, the leaf depth, the previous pair and the pair count belong to one tree.
 */
#include "store/store_audit.h"

#include <climits>
#include <unordered_set>
#include <vector>

#include "fields/byte_fields.h"

namespace zr::store {
namespace {

std::string Describe(const char* what, int64_t number) {
  return std::string(what) + " " + std::to_string(number);
}

// Classifies every slot: on the free chain, first slot of a record, or continuation.
// Collects the record references into `heads`.
std::string AuditSlots(SlotFile& slots, std::unordered_set<int32_t>& heads) {
  const DataHeader& h = slots.Header();
  const size_t l = static_cast<size_t>(h.slotLength);
  // One entry more than there are slots, so that slot numbers, which start at 1, index it
  // directly.
  std::vector<uint8_t> kind(static_cast<size_t>(h.highest) + 1, 0);  // 1 free, 2 used
  std::vector<uint8_t> bytes;
  int32_t freeSeen = 0;
  for (int32_t at = h.firstFree; at != -1; ++freeSeen) {
    if (at < 1 || at > h.highest) return Describe("free chain leaves the file at", at);
    if (kind[static_cast<size_t>(at)] != 0) return Describe("free chain loops at slot", at);
    // Marked before the link is followed, so a looping chain meets its own mark and the walk ends
    // after at most `highest` slots.
    kind[static_cast<size_t>(at)] = 1;
    if (slots.ReadSlot(SlotNumber{at}, bytes) != 0) return Describe("unreadable slot", at);
    at = fields::GetInt32(bytes.data());
  }
  if (freeSeen != h.freeCount) return Describe("free count differs from the chain:", freeSeen);
  // Which slots some other slot continues into. A used slot that none points at must be the first
  // of a record.
  std::vector<uint8_t> pointedAt(kind.size(), 0);
  for (int32_t s = 1; s <= h.highest; ++s) {
    if (kind[static_cast<size_t>(s)] == 1) continue;
    if (slots.ReadSlot(SlotNumber{s}, bytes) != 0) return Describe("unreadable slot", s);
    int32_t next = fields::GetInt32(&bytes[l - 4]);
    if (next == 0) continue;
    if (next < 1 || next > h.highest || kind[static_cast<size_t>(next)] == 1)
      return Describe("slot chain leaves its record at slot", s);
    // The old value is tested: the first link to a slot finds 0 and passes, a second finds 1 and
    // is reported.
    if (pointedAt[static_cast<size_t>(next)]++ != 0) return Describe("two chains share slot", next);
  }
  int32_t used = 0;
  std::vector<SlotNumber> chain;
  for (int32_t s = 1; s <= h.highest; ++s) {
    if (kind[static_cast<size_t>(s)] == 1 || pointedAt[static_cast<size_t>(s)] != 0) continue;
    if (slots.Chain(s, chain) != 0) return Describe("damaged record at slot", s);
    heads.insert(s);
    // No two chains share a slot by now, so each slot is counted once.
    used += static_cast<int32_t>(chain.size());
  }
  // Used slots linked in a closed ring have no first slot and are never walked above; they show up
  // only here. With highest 10, 3 free slots and 5 in records, 2 are reported.
  if (used + h.freeCount != h.highest)
    return Describe("slots neither free nor in a record:", h.highest - used - h.freeCount);
  return "";
}

class TreeAudit {
 public:
  TreeAudit(IndexFile& indexes, int index, const std::unordered_set<int32_t>& heads)
      : indexes_(indexes),
        index_(index),
        heads_(heads),
        keyLength_(indexes.Header(index).keyLength) {}

  std::string Run() {
    const IndexHeader& h = indexes_.Header(index_);
    // Root 0 is an empty tree: nothing is walked, and the header's key count must then be 0.
    if (h.root != 0) {
      if (std::string p = Walk(h.root, 0); !p.empty()) return p;
    }
    if (pairs_ != h.keyCount) return Describe("key count differs from the tree:", pairs_);
    int32_t freeSeen = 0;
    // The free pages go into the same set as the tree's pages, so one failed insert reveals both a
    // loop and a page that is also in the tree. Free pages are linked through child 0.
    for (int32_t at = h.firstFree; at != -1 && at != 0; ++freeSeen) {
      if (!seen_.insert(at).second) return Describe("page both free and used, or looping:", at);
      std::vector<uint8_t> image;
      if (std::string p = Load(at, image); !p.empty()) return p;
      PageView v(image.data(), keyLength_);
      if (v.Count() != 0) return Describe("free page holds items:", at);
      at = v.Child(0);
    }
    if (freeSeen != h.freeCount) return Describe("free page count differs:", freeSeen);
    if (static_cast<int32_t>(seen_.size()) != h.highest)
      return Describe("pages neither free nor in the tree:", h.highest - int32_t(seen_.size()));
    return "";
  }

 private:
  // Copies the image out of the cache: the next load begins a new operation, after which this page
  // may be evicted while a caller up the recursion still reads it.
  std::string Load(int32_t page, std::vector<uint8_t>& image) {
    indexes_.BeginOperation();
    CachedPage* cached = nullptr;
    if (indexes_.GetPage(index_, page, cached) != 0) return Describe("unreadable page", page);
    image = cached->image;
    return "";
  }

  // Visits the pairs in key order: child i, then pair i, and the last child after the last pair.
  // The depth limit also bounds the recursion.
  std::string Walk(int32_t page, int depth) {
    if (depth >= kMaxTreeDepth) return Describe("tree too deep at page", page);
    if (!seen_.insert(page).second) return Describe("page reached twice:", page);
    std::vector<uint8_t> image;
    if (std::string p = Load(page, image); !p.empty()) return p;
    PageView v(image.data(), keyLength_);
    bool root = depth == 0;
    // The root alone may hold fewer than the minimum, though at least one item.
    if (v.Count() == 0 || (!root && v.Count() < kMinItemsPerPage))
      return Describe("page under-full:", page);
    if (v.IsLeaf()) {
      if (leafDepth_ == -1) leafDepth_ = depth;
      if (leafDepth_ != depth) return Describe("leaves at different depths, page", page);
    }
    // One pass more than there are items: a page of 3 pairs has children 0 to 3.
    for (int i = 0; i <= v.Count(); ++i) {
      if (!v.IsLeaf()) {
        if (std::string p = Walk(v.Child(i), depth + 1); !p.empty()) return p;
      }
      if (i == v.Count()) break;
      // The previous pair is carried over page borders, so the order is proved for the whole tree
      // and not just within each page. A pair equal to its predecessor is refused too.
      if (havePrevious_ && ComparePairs(previous_.key, previous_.ref, v.Key(i), v.Ref(i)) >= 0)
        return Describe("keys out of order in page", page);
      if (!heads_.count(v.Ref(i))) return Describe("key names no record:", v.Ref(i));
      // The key is copied because it must outlive this page's image, which goes when the call
      // returns.
      previous_ = KeyRef{std::string(v.Key(i)), v.Ref(i)};
      havePrevious_ = true;
      ++pairs_;
    }
    return "";
  }

  IndexFile& indexes_;
  int index_;
  const std::unordered_set<int32_t>& heads_;
  int keyLength_;
  std::unordered_set<int32_t> seen_;
  int leafDepth_ = -1;
  int32_t pairs_ = 0;
  KeyRef previous_;
  bool havePrevious_ = false;
};

}  // namespace

std::string AuditStore(SlotFile& slots, IndexFile& indexes) {
  std::unordered_set<int32_t> heads;
  if (std::string p = AuditSlots(slots, heads); !p.empty()) return "data file: " + p;
  for (int k = 1; k <= indexes.IndexCount(); ++k) {
    if (std::string p = TreeAudit(indexes, k, heads).Run(); !p.empty())
      return "index " + std::to_string(k) + ": " + p;
  }
  return "";
}

}  // namespace zr::store
