/*
 * Gathers neighbouring writes in one buffer that stands for the file bytes from start_ onwards.
 * The owner asks Accepts before Put on a run that holds bytes, passes what it reads through
 * Overlay, and calls Clear after writing the run out.
 */
#include "store/store_write_behind.h"

#include <algorithm>
#include <cstring>

namespace zr::store {

bool StoreWriteBehind::Accepts(int64_t offset, size_t size) const {
  if (Empty() || size > kCapacity) return false;
  const int64_t end = std::max(End(), offset + static_cast<int64_t>(size));
  // Measures the joined run, not the sum of sizes: rewriting bytes inside a full run is still
  // accepted.
  return offset >= start_ && offset <= End() && end - start_ <= static_cast<int64_t>(kCapacity);
}

void StoreWriteBehind::Put(int64_t offset, const uint8_t* data, size_t size) {
  if (Empty()) {
    bytes_.reserve(kCapacity);
    start_ = offset;
  }
  const size_t at = static_cast<size_t>(offset - start_);
  if (at + size > bytes_.size()) bytes_.resize(at + size);
  if (size > 0) std::memcpy(bytes_.data() + at, data, size);
}

void StoreWriteBehind::Overlay(int64_t offset, uint8_t* data, size_t size, size_t& got) const {
  if (Empty()) return;
  const int64_t readEnd = offset + static_cast<int64_t>(size);
  const int64_t from = std::max(offset, start_);
  const int64_t to = std::min(readEnd, End());
  if (from < to)
    std::memcpy(data + (from - offset), bytes_.data() + (from - start_),
                static_cast<size_t>(to - from));
  // A read that the file's end cut short goes on to the run's end; bytes between the file's
  // end and the run's start are zeros.
  const int64_t seenEnd = std::min(readEnd, End());
  const int64_t fileEnd = offset + static_cast<int64_t>(got);
  if (seenEnd <= fileEnd) return;
  const int64_t gapEnd = std::min(seenEnd, start_);
  // With 10 bytes found at offset 0 and a run over 15 to 20, bytes 10 to 14 are zeroed and got
  // becomes 20.
  if (gapEnd > fileEnd) std::memset(data + got, 0, static_cast<size_t>(gapEnd - fileEnd));
  got = static_cast<size_t>(seenEnd - offset);
}

bool StoreWriteBehind::Covers(int64_t offset, size_t size) const {
  return !Empty() && offset >= start_ && offset + static_cast<int64_t>(size) <= End();
}

}  // namespace zr::store
