#include "store/store_write_behind.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zr::store {
namespace {

std::vector<uint8_t> Bytes(size_t size, uint8_t value) {
  return std::vector<uint8_t>(size, value);
}

// Bytes given as runs of (count, value).
std::vector<uint8_t> Runs(std::initializer_list<std::pair<size_t, uint8_t>> runs) {
  std::vector<uint8_t> out;
  for (const auto& [count, value] : runs) out.insert(out.end(), count, value);
  return out;
}

TEST(StoreWriteBehindTest, TakesWritesThatExtendOrLandInsideTheRun) {
  StoreWriteBehind run;
  EXPECT_FALSE(run.Accepts(100, 10));  // an empty run is started by Put alone
  run.Put(1000, Bytes(100, 1).data(), 100);
  const struct {
    int64_t offset;
    size_t size;
    bool accepted;
  } cases[] = {
      {1000, 100, true},                                // over the whole run
      {1050, 10, true},                                 // inside
      {1100, 10, true},                                 // at its end
      {1050, 200, true},                                // inside and past its end
      {999, 10, false},                                 // starts before it
      {1101, 10, false},                                // leaves a gap
      {1000, StoreWriteBehind::kCapacity, true},        // fills it
      {1001, StoreWriteBehind::kCapacity, false},       // one byte too many
      {1100, StoreWriteBehind::kCapacity - 100, true},  // extends it to the full size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " + " + std::to_string(c.size));
    EXPECT_EQ(run.Accepts(c.offset, c.size), c.accepted);
  }
}

TEST(StoreWriteBehindTest, LaterWritesPatchEarlierOnes) {
  StoreWriteBehind run;
  run.Put(512, Bytes(512, 1).data(), 512);
  run.Put(1024, Bytes(512, 2).data(), 512);
  run.Put(1000, Bytes(48, 3).data(), 48);
  EXPECT_EQ(run.Start(), 512);
  EXPECT_EQ(run.End(), 1536);
  std::vector<uint8_t> expected = Bytes(1024, 1);
  std::fill(expected.begin() + 488, expected.begin() + 536, 3);
  std::fill(expected.begin() + 536, expected.end(), 2);
  EXPECT_EQ(run.Bytes(), expected);
  run.Clear();
  EXPECT_TRUE(run.Empty());
  run.Put(4096, Bytes(10, 4).data(), 10);  // a cleared run starts anew
  EXPECT_EQ(run.Start(), 4096);
  EXPECT_EQ(run.End(), 4106);
}

// A read of [offset, offset + size) that found `got` bytes in the file.
TEST(StoreWriteBehindTest, OverlayShowsTheRunOverTheFile) {
  StoreWriteBehind run;
  run.Put(100, Bytes(50, 7).data(), 50);  // bytes 100 to 149
  const struct {
    const char* name;
    int64_t offset;
    size_t size;
    size_t fileGot;
    size_t got;
    std::vector<uint8_t> bytes;  // 9 for bytes of the file, 0 for the gap
  } cases[] = {
      {"before the run", 0, 50, 50, 50, Runs({{50, 9}})},
      {"inside the run", 110, 20, 0, 20, Runs({{20, 7}})},
      {"across its start", 90, 20, 20, 20, Runs({{10, 9}, {10, 7}})},
      {"past its end", 140, 20, 0, 10, Runs({{10, 7}, {10, 5}})},  // 5: untouched
      {"in the gap behind the file's end", 85, 10, 5, 10, Runs({{5, 9}, {5, 0}})},
      {"with a gap behind the file's end", 80, 30, 10, 30, Runs({{10, 9}, {10, 0}, {10, 7}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> data(c.size, 5);
    std::fill(data.begin(), data.begin() + static_cast<long>(c.fileGot), 9);
    size_t got = c.fileGot;
    run.Overlay(c.offset, data.data(), data.size(), got);
    EXPECT_EQ(got, c.got);
    EXPECT_EQ(data, c.bytes);
    EXPECT_EQ(run.Covers(c.offset, c.size), c.offset >= 100 && c.offset + int64_t(c.size) <= 150);
  }
}

}  // namespace
}  // namespace zr::store
