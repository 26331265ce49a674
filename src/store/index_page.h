// Owns the byte layout of one index page (see store_types.h): item count, leftmost child,
// and items of reference, right child and key. A view over a page image in memory that
// has room for one item more than a page holds, so an insert may overflow before a split.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "fields/byte_fields.h"
#include "store/store_types.h"

namespace zr::store {

constexpr size_t kPageHeaderSize = 6;
constexpr int kMinItemsPerPage = kItemsPerPage / 2;  // 31: every page but the root

constexpr size_t ItemSize(int keyLength) {
  return static_cast<size_t>(keyLength) + 9;
}
constexpr size_t PageSize(int keyLength) {
  return kPageHeaderSize + kItemsPerPage * ItemSize(keyLength);
}
// An image large enough for a page that has overflowed by one item.
constexpr size_t PageImageSize(int keyLength) {
  return PageSize(keyLength) + ItemSize(keyLength);
}

// Orders pairs: keys as unsigned bytes (a prefix first), then references.
inline int ComparePairs(std::string_view keyA, RecordRef refA, std::string_view keyB,
                        RecordRef refB) {
  int c = keyA.compare(keyB);
  if (c != 0) return c < 0 ? -1 : 1;
  return refA < refB ? -1 : (refA > refB ? 1 : 0);
}

class PageView {
 public:
  PageView(uint8_t* image, int keyLength) : image_(image), keyLength_(keyLength) {}

  int Count() const { return fields::GetInt16(image_); }
  void SetCount(int count) { fields::PutInt16(image_, static_cast<uint16_t>(count)); }
  bool IsLeaf() const { return Child(0) == 0; }
  // Child at position 0 (leftmost) to Count() (right of the last item).
  int32_t Child(int position) const {
    return fields::GetInt32(position == 0 ? image_ + 2 : Item(position - 1) + 4);
  }
  void SetChild(int position, int32_t page) {
    fields::PutInt32(position == 0 ? image_ + 2 : Item(position - 1) + 4, page);
  }
  RecordRef Ref(int i) const { return fields::GetInt32(Item(i)); }
  std::string_view Key(int i) const {
    const uint8_t* at = Item(i) + 8;
    return {reinterpret_cast<const char*>(at + 1), at[0]};
  }
  uint8_t KeyLengthByte(int i) const { return Item(i)[8]; }
  int Compare(int i, std::string_view key, RecordRef ref) const {
    return ComparePairs(Key(i), Ref(i), key, ref);
  }
  // Sets the pair of item i, keeping its right child.
  void SetPair(int i, RecordRef ref, std::string_view key) {
    uint8_t* at = Item(i);
    fields::PutInt32(at, ref);
    std::memset(at + 8, 0, static_cast<size_t>(keyLength_) + 1);
    at[8] = static_cast<uint8_t>(key.size());
    std::memcpy(at + 9, key.data(), key.size());
  }
  // Opens a gap at i and puts the pair there with `rightChild`.
  void Insert(int i, RecordRef ref, std::string_view key, int32_t rightChild) {
    int count = Count();
    std::memmove(Item(i + 1), Item(i), static_cast<size_t>(count - i) * ItemSize(keyLength_));
    SetCount(count + 1);
    SetPair(i, ref, key);
    fields::PutInt32(Item(i) + 4, rightChild);
  }
  void Remove(int i) {
    int count = Count();
    std::memmove(Item(i), Item(i + 1), static_cast<size_t>(count - i - 1) * ItemSize(keyLength_));
    SetCount(count - 1);
  }
  // Copies items [from, from + n) of `source` to the end of this page.
  void Append(const PageView& source, int from, int n) {
    int count = Count();
    std::memcpy(Item(count), source.Item(from), static_cast<size_t>(n) * ItemSize(keyLength_));
    SetCount(count + n);
  }
  // First position whose pair is >= (key, ref), or > it when `strict`.
  int LowerBound(std::string_view key, RecordRef ref, bool strict) const {
    int lo = 0, hi = Count();
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      int c = Compare(mid, key, ref);
      if (c < 0 || (strict && c == 0))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }
  size_t UsedBytes() const {
    return kPageHeaderSize + static_cast<size_t>(Count()) * ItemSize(keyLength_);
  }

 private:
  uint8_t* Item(int i) const {
    return image_ + kPageHeaderSize + static_cast<size_t>(i) * ItemSize(keyLength_);
  }
  uint8_t* image_;
  int keyLength_;
};

}  // namespace zr::store
