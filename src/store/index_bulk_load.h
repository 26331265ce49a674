// Owns the bulk load of empty indexes from their pairs: fixed-size entries (key length
// byte, key bytes, reference) gathered in flat chunks, sorted through a permutation, and
// written as B-trees built bottom-up (leaves full, the last two pages of each level shared
// so that every page but the root holds at least 31 items, pages numbered from 1 in level
// order, the root last, no free pages). Relies on index_file.h for the file layout and on
// its pager for every write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "store/index_file.h"

namespace zr::store {

// The pairs of one index in the order they were added, and once sorted in pair order.
// Sorting takes a permutation and its spare of SortBytesPerEntry() bytes an entry on top,
// for its time.
class KeyEntries {
 public:
  explicit KeyEntries(int keyLength);

  // `key` is already cut to the key length.
  void Add(std::string_view key, RecordRef ref);
  size_t Count() const { return count_; }
  int KeyLength() const { return keyLength_; }
  // The memory one entry takes.
  static size_t BytesPerEntry(int keyLength);
  static constexpr size_t SortBytesPerEntry() { return 2 * sizeof(uint32_t); }
  size_t MemoryBytes() const { return count_ * BytesPerEntry(keyLength_); }

  // Orders the entries in place: keys as unsigned bytes (a prefix first), then references.
  // Fastest when entries were added in ascending reference order, as a copy adds them.
  // Entries sorted and not added to since are left as they are.
  void Sort();
  // Replaces every reference r by refs[r] (false, nothing changed, when one lies outside
  // `refs`). With `refs` ascending the pair order stays, sorted or not: pairs can be
  // gathered and sorted under stand-in numbers before their records have references.
  bool Renumber(std::span<const RecordRef> refs);
  // The entry at `rank` of the sorted order.
  std::string_view SortedKey(size_t rank) const;
  RecordRef SortedRef(size_t rank) const;

 private:
  static constexpr size_t kChunkShift = 12;  // entries per chunk: 4096
  uint8_t* Entry(size_t i) const {
    return chunks_[i >> kChunkShift].get() + (i & ((size_t{1} << kChunkShift) - 1)) * entrySize_;
  }
  bool Less(uint32_t a, uint32_t b) const;
  // Sorts the n entries at `order` whose sort bytes before `depth` are equal; `spare` has
  // room for n.
  void RadixSort(uint32_t* order, uint32_t* spare, size_t n, size_t depth) const;
  // Moves the entries so that entry i becomes the one at order[i]; order is used up.
  void Permute(std::vector<uint32_t>& order);

  int keyLength_;
  size_t entrySize_;
  size_t count_ = 0;
  bool sorted_ = true;
  std::vector<std::unique_ptr<uint8_t[]>> chunks_;
};

// Writes indexes first .. first + entries.size() - 1 of `indexes`, which must be empty and
// consecutive, from their sorted entries (every one of the same count) and sets their
// headers. The pages go out a block of rows at a time; with `wholeRows`, which only
// indexes that all others leave without pages may take, the rows are written whole, the
// other indexes' parts as zeros, in one write a block.
int WriteBulkTrees(IndexFile& indexes, int first, const std::vector<KeyEntries>& entries,
                   bool wholeRows = false);

}  // namespace zr::store
