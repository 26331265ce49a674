// Owns a small cache of blocks read from one store file, so that a scan over the slots
// and the reads of a record's chain cost one system call per block instead of one per
// slot. Only reads that go on forward near the previous one fill blocks; a read that
// jumps elsewhere (a keyed walk, a single record) takes just its bytes from the file. The owner passes every write that reaches the file through Wrote (the cached
// bytes are patched) and calls Invalidate when the file changed behind the cache.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/store_io.h"

namespace zr::base {

class StoreReadCache {
 public:
  static constexpr size_t kBlockSize = 16384;
  static constexpr size_t kBlockCount = 16;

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
    uint64_t lastUse = 0;
    std::vector<uint8_t> bytes;
  };
  Block* Find(int64_t start);
  int Load(StoreFile& file, int64_t start, Block*& out);

  std::array<Block, kBlockCount> blocks_;
  uint64_t clock_ = 0;
  Block* last_ = nullptr;  // the block used last, looked at first
  int64_t lastEnd_ = -1;   // where the previous read ended; -1 before the first
};

}  // namespace zr::base
