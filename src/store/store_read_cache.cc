#include "store/store_read_cache.h"

#include <algorithm>
#include <cstring>

namespace zr::store {

StoreReadCache::Block* StoreReadCache::Find(int64_t start) {
  if (last_ && last_->start == start) return last_;
  for (Block& b : blocks_)
    if (b.start == start) return &b;
  return nullptr;
}

// The blocks are taken in turn: a block read is used at once (a chain, a record's slots),
// so the oldest one is as good a choice as the least recently used, and costs nothing to
// find.
StoreReadCache::Block* StoreReadCache::Victim() {
  Block* victim = &blocks_[hand_];
  hand_ = (hand_ + 1) % kBlockCount;
  return victim;
}

int StoreReadCache::Load(StoreFile& file, int64_t start, size_t blocks, Block*& out) {
  out = nullptr;
  if (blocks == 1) {  // straight into the block
    Block* block = Victim();
    block->start = -1;
    block->bytes.resize(kBlockSize);
    size_t got = 0;
    if (int rc = file.ReadAt(start, block->bytes.data(), kBlockSize, got); rc != 0) return rc;
    block->start = start;
    block->valid = got;
    out = block;
    return 0;
  }
  scratch_.resize(blocks * kBlockSize);
  size_t got = 0;
  if (int rc = file.ReadAt(start, scratch_.data(), scratch_.size(), got); rc != 0) return rc;
  for (size_t i = 0; i < blocks; ++i) {
    const int64_t blockStart = start + static_cast<int64_t>(i * kBlockSize);
    const size_t from = i * kBlockSize;
    if (i > 0 && from >= got) break;  // nothing of the file lies there
    Block* block = Find(blockStart);
    if (!block) block = Victim();
    block->start = blockStart;
    block->valid = from < got ? std::min(kBlockSize, got - from) : 0;
    block->bytes.assign(scratch_.begin() + static_cast<long>(from),
                        scratch_.begin() + static_cast<long>(from + block->valid));
    block->bytes.resize(kBlockSize);
    if (i == 0) out = block;
  }
  return 0;
}

int StoreReadCache::Read(StoreFile& file, int64_t offset, uint8_t* data, size_t size, size_t& got) {
  got = 0;
  const bool forward = lastEnd_ >= 0 && offset >= lastEnd_ - static_cast<int64_t>(kBlockSize) &&
                       offset < lastEnd_ + 2 * static_cast<int64_t>(kBlockSize);
  lastEnd_ = offset + static_cast<int64_t>(size);
  while (got < size) {
    const int64_t at = offset + static_cast<int64_t>(got);
    const int64_t start = at - at % static_cast<int64_t>(kBlockSize);
    Block* block = Find(start);
    if (!block) {
      const size_t blocks = forward ? kReadAheadBlocks : 1;
      if (int rc = Load(file, start, blocks, block); rc != 0) return rc;
    }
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
    const int64_t from = std::max(offset, b.start);
    const int64_t to = std::min(end, blockEnd);
    std::memcpy(b.bytes.data() + (from - b.start), data + (from - offset),
                static_cast<size_t>(to - from));
    b.valid = std::max(b.valid, static_cast<size_t>(to - b.start));
  }
}

void StoreReadCache::Invalidate() {
  for (Block& b : blocks_) b.start = -1;
  lastEnd_ = -1;
}

}  // namespace zr::store
