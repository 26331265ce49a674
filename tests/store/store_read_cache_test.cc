// The DAT block cache: every read through it gives what the file holds, whatever writes
// came before; a forward scan over slots reads several blocks a call, and a read that
// jumps about reads one block.
#include "store/store_read_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "memory_store_file.h"

namespace zr::store {
namespace {

using testing::MemoryFile;

std::vector<uint8_t> Expected(const MemoryFile& f, int64_t offset, size_t size) {
  if (offset >= static_cast<int64_t>(f.bytes.size())) return {};
  size_t n = std::min(size, f.bytes.size() - static_cast<size_t>(offset));
  return {f.bytes.begin() + offset, f.bytes.begin() + offset + static_cast<int64_t>(n)};
}

std::vector<uint8_t> ReadThrough(StoreReadCache& cache, MemoryFile& f, int64_t offset,
                                 size_t size) {
  std::vector<uint8_t> out(size);
  size_t got = 0;
  EXPECT_EQ(cache.Read(f, offset, out.data(), size, got), 0);
  out.resize(got);
  return out;
}

TEST(StoreReadCacheTest, ReadsMatchTheFileAcrossRandomWritesAndTruncations) {
  constexpr size_t kBlock = StoreReadCache::kBlockSize;
  MemoryFile file;
  file.bytes.resize(5 * kBlock + 123);
  std::mt19937 random(7);
  for (auto& b : file.bytes) b = static_cast<uint8_t>(random());
  StoreReadCache cache;
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int64_t limit = static_cast<int64_t>(8 * kBlock);
    const int64_t offset = static_cast<int64_t>(random() % limit);
    const size_t size = 1 + random() % (random() % 4 == 0 ? 3 * kBlock : 600);
    switch (random() % 8) {
      case 0:
      case 1: {  // a write, possibly past the end (the file grows, maybe with a hole)
        std::vector<uint8_t> data(size);
        for (auto& b : data) b = static_cast<uint8_t>(random());
        ASSERT_EQ(file.WriteAt(offset, data.data(), size), 0);
        cache.Wrote(offset, data.data(), size);
        break;
      }
      case 2:
        if (random() % 10 == 0) {
          file.Truncate(offset);
          cache.Invalidate();
        }
        break;
      default:
        ASSERT_EQ(ReadThrough(cache, file, offset, size), Expected(file, offset, size));
    }
  }
}

TEST(StoreReadCacheTest, EndOfFileReadsAreShortOrEmpty) {
  MemoryFile file;
  file.bytes.assign(1000, 0x5A);
  StoreReadCache cache;
  EXPECT_EQ(ReadThrough(cache, file, 900, 512).size(), 100u);
  EXPECT_TRUE(ReadThrough(cache, file, 1000, 10).empty());
  EXPECT_TRUE(ReadThrough(cache, file, 50000, 10).empty());
  // Appended bytes right behind the cached end are seen at once.
  std::vector<uint8_t> more(200, 0x11);
  file.WriteAt(1000, more.data(), more.size());
  cache.Wrote(1000, more.data(), more.size());
  EXPECT_EQ(ReadThrough(cache, file, 900, 512), Expected(file, 900, 512));
}

TEST(StoreReadCacheTest, AForwardScanReadsAheadInFewCalls) {
  constexpr size_t kSlot = 512, kSlots = 1000;
  MemoryFile file;
  file.bytes.resize(kSlot * kSlots);
  for (size_t i = 0; i < file.bytes.size(); ++i) file.bytes[i] = static_cast<uint8_t>(i / kSlot);
  StoreReadCache cache;
  for (size_t s = 0; s < kSlots; ++s)
    ASSERT_EQ(ReadThrough(cache, file, static_cast<int64_t>(s * kSlot), 165),
              Expected(file, static_cast<int64_t>(s * kSlot), 165));
  const size_t blocks =
      (kSlot * kSlots + StoreReadCache::kBlockSize - 1) / StoreReadCache::kBlockSize;
  // The first read cannot know that a scan follows: it reads one block; from then on the
  // scan reads ahead, each block being read exactly once.
  constexpr size_t kAhead = StoreReadCache::kReadAheadBlocks;
  EXPECT_EQ(static_cast<size_t>(file.reads), 1 + (blocks - 1 + kAhead - 1) / kAhead);
  EXPECT_EQ(file.bytesRead, (1 + (file.reads - 1) * kAhead) * StoreReadCache::kBlockSize);
}

TEST(StoreReadCacheTest, ReadsThatJumpAboutReadOneBlockEach) {
  constexpr size_t kSlot = 512;
  MemoryFile file;
  file.bytes.resize(kSlot * 2000);
  for (size_t i = 0; i < file.bytes.size(); ++i) file.bytes[i] = static_cast<uint8_t>(i * 7);
  StoreReadCache cache;
  for (size_t slot : {1500u, 20u, 900u, 1999u, 300u}) {
    const auto offset = static_cast<int64_t>(slot * kSlot);
    ASSERT_EQ(ReadThrough(cache, file, offset, 165), Expected(file, offset, 165));
  }
  EXPECT_EQ(file.reads, 5);
  EXPECT_EQ(file.bytesRead, 5u * StoreReadCache::kBlockSize);
  // The slot's own tail, in the same block, costs no further read.
  ASSERT_EQ(ReadThrough(cache, file, 300 * kSlot + 506, 6), Expected(file, 300 * kSlot + 506, 6));
  EXPECT_EQ(file.reads, 5);
}

}  // namespace
}  // namespace zr::store
