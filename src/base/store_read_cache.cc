/*
 * Serves file reads from a fixed set of blocks when they move forward, and straight from the file
 * otherwise. Read judges the direction from where the previous read ended, then works block by
 * block; a block already held is used in either case. Wrote and Invalidate keep the blocks in step
 * with the file.
 */
#include "base/store_read_cache.h"

#include <algorithm>
#include <cstring>

namespace zr::base {

StoreReadCache::Block* StoreReadCache::Find(int64_t start) {
  // Comparing `start` is what makes the shortcut valid: the block may have been reloaded or
  // invalidated since, and then its start no longer fits.
  if (last_ && last_->start == start) return last_;
  for (Block& b : blocks_)
    if (b.start == start) return &b;
  return nullptr;
}

int StoreReadCache::Load(StoreFile& file, int64_t start, Block*& out) {
  // The clock is raised before it is stamped, so a used block has at least 1 and blocks never
  // used, still at 0, are taken first.
  Block* victim = &blocks_[0];
  for (Block& b : blocks_)
    if (b.lastUse < victim->lastUse) victim = &b;
  // Marked unused before its bytes are overwritten, so a failed read cannot leave the old offset
  // on damaged contents.
  victim->start = -1;
  victim->bytes.resize(kBlockSize);
  size_t got = 0;
  if (int rc = file.ReadAt(start, victim->bytes.data(), kBlockSize, got); rc != 0) return rc;
  victim->start = start;
  victim->valid = got;
  out = victim;
  return 0;
}

int StoreReadCache::Read(StoreFile& file, int64_t offset, uint8_t* data, size_t size,
                         size_t& got) {
  got = 0;
  // Forward means from one block behind the last end to just under two ahead: after an end at
  // 100000, offsets 83616 to 132767. The first read has no predecessor and goes around the cache.
  const bool forward = lastEnd_ >= 0 && offset >= lastEnd_ - static_cast<int64_t>(kBlockSize) &&
                       offset < lastEnd_ + 2 * static_cast<int64_t>(kBlockSize);
  lastEnd_ = offset + static_cast<int64_t>(size);
  while (got < size) {
    const int64_t at = offset + static_cast<int64_t>(got);
    // Rounds down to the block: offset 20000 gives start 16384, and 3616 within it.
    const int64_t start = at - at % static_cast<int64_t>(kBlockSize);
    Block* block = Find(start);
    if (!block && !forward) {
      // Read around the cache: just the bytes asked for that lie in this block.
      const size_t n = std::min(size - got, static_cast<size_t>(start + kBlockSize - at));
      size_t direct = 0;
      if (int rc = file.ReadAt(at, data + got, n, direct); rc != 0) return rc;
      got += direct;
      if (direct < n) break;  // the end of the file
      continue;
    }
    if (!block) {
      if (int rc = Load(file, start, block); rc != 0) return rc;
    }
    block->lastUse = ++clock_;
    last_ = block;
    const size_t inBlock = static_cast<size_t>(at - start);
    if (inBlock >= block->valid) break;  // the end of the file
    const size_t n = std::min(size - got, block->valid - inBlock);
    std::memcpy(data + got, block->bytes.data() + inBlock, n);
    got += n;
    if (block->valid < kBlockSize) break;
  }
  return 0;
}

void StoreReadCache::Wrote(int64_t offset, const uint8_t* data, size_t size) {
  const int64_t end = offset + static_cast<int64_t>(size);
  for (Block& b : blocks_) {
    if (b.start < 0) continue;
    // A short block ends where the file ends; a write beyond that leaves zeros between,
    // which the block does not hold: it is read again when needed.
    if (b.valid < kBlockSize && offset > b.start + static_cast<int64_t>(b.valid)) {
      b.start = -1;
      continue;
    }
    const int64_t blockEnd = b.start + static_cast<int64_t>(kBlockSize);
    if (end <= b.start || offset >= blockEnd) continue;
    // Only the overlap is patched: 100 bytes written at 16300 put 84 into the block at 0 and 16
    // into the one at 16384.
    const int64_t from = std::max(offset, b.start);
    const int64_t to = std::min(end, blockEnd);
    std::memcpy(b.bytes.data() + (from - b.start), data + (from - offset),
                static_cast<size_t>(to - from));
    // A write that runs past the old end of the file lengthens a short block; one inside it leaves
    // `valid` alone.
    b.valid = std::max(b.valid, static_cast<size_t>(to - b.start));
  }
}

void StoreReadCache::Invalidate() {
  for (Block& b : blocks_) b.start = -1;
  lastEnd_ = -1;
}

}  // namespace zr::base
