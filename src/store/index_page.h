// Owns the byte layout of one index page (see store_types.h): item count, leftmost child,
// and items of reference, right child and key. A view over a page image in memory that
// has room for one item more than a page holds, so an insert may overflow before a split.
#pragma once

#include <algorithm>
#include <bit>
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

// The page's integers, read inline: a key comparison reads a reference, and the descent a
// count and a child, so often that a call per read shows in an import's profile. The same
// little-endian layout as fields::GetInt16 and GetInt32.
inline uint16_t PageUint16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}
inline int32_t PageInt32(const uint8_t* at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 |
                              static_cast<uint32_t>(at[3]) << 24);
}

// memcmp's sign for n bytes, eight at a time: the keys are short, and a call per comparison
// showed in an import's profile.
inline int CompareKeyBytes(const uint8_t* a, const uint8_t* b, size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; n > 0; ++a, ++b, --n)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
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

  int Count() const { return PageUint16(image_); }
  void SetCount(int count) { fields::PutInt16(image_, static_cast<uint16_t>(count)); }
  bool IsLeaf() const { return Child(0) == 0; }
  // Child at position 0 (leftmost) to Count() (right of the last item).
  int32_t Child(int position) const {
    return PageInt32(position == 0 ? image_ + 2 : Item(position - 1) + 4);
  }
  void SetChild(int position, int32_t page) {
    fields::PutInt32(position == 0 ? image_ + 2 : Item(position - 1) + 4, page);
  }
  RecordRef Ref(int i) const { return PageInt32(Item(i)); }
  std::string_view Key(int i) const {
    const uint8_t* at = Item(i) + 8;
    return {reinterpret_cast<const char*>(at + 1), at[0]};
  }
  uint8_t KeyLengthByte(int i) const { return Item(i)[8]; }
  // ComparePairs(Key(i), Ref(i), key, ref), comparing the key in place and reading the
  // reference only when the keys are equal.
  int Compare(int i, std::string_view key, RecordRef ref) const {
    const uint8_t* at = Item(i);
    const size_t length = at[8];
    const size_t common = std::min(length, key.size());
    if (int c = CompareKeyBytes(at + 9, reinterpret_cast<const uint8_t*>(key.data()), common);
        c != 0)
      return c;
    if (length != key.size()) return length < key.size() ? -1 : 1;
    const RecordRef mine = PageInt32(at);
    return mine < ref ? -1 : (mine > ref ? 1 : 0);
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
