// Owns a small cache of blocks read from one store file, so that a scan over the slots
// and the reads of a record's chain cost one system call per block instead of one per
// slot. A read that goes on forward near the previous one fills several blocks with one
// system call; a read that jumps elsewhere (a keyed walk, a single record) fills one. The owner
// passes every write that reaches the file through Wrote (the cached bytes are patched) and calls
// Invalidate when the file changed behind the cache.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/store_io.h"

namespace zr::store {

class StoreReadCache {
 public:
  static constexpr size_t kBlockSize = 4096;
  static constexpr size_t kBlockCount = 64;
  static constexpr size_t kReadAheadBlocks = 8;  // filled together while reading forward

  // Reads like StoreFile::ReadAt (an errno value; `got` short at the end of the file),
  // filling missing blocks from `file`.
  int Read(StoreFile& file, int64_t offset, uint8_t* data, size_t size, size_t& got);
  // `size` bytes at `offset` reached the file: cached copies of them are brought up to date.
  void Wrote(int64_t offset, const uint8_t* data, size_t size);
  void Invalidate();

 private:
  struct Block {
    int64_t start = -1;  // file offset, a multiple of kBlockSize; -1 when unused
    size_t valid = 0;    // bytes the file held there when the block was read
    std::vector<uint8_t> bytes;
  };
  Block* Find(int64_t start);
  Block* Victim();
  // Reads `blocks` blocks from `start` in one call; `out` is the first of them.
  int Load(StoreFile& file, int64_t start, size_t blocks, Block*& out);

  std::array<Block, kBlockCount> blocks_;
  size_t hand_ = 0;  // the block Victim gives next
  std::vector<uint8_t> scratch_;
  Block* last_ = nullptr;  // the block used last, looked at first
  int64_t lastEnd_ = -1;   // where the previous read ended; -1 before the first
};

}  // namespace zr::store
