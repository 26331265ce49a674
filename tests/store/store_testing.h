// Shared helpers of the keyed file store's tests: a scratch directory per test, whole-file
// bytes, little-endian builders for hand-made expected images, and a dump of a store's
// whole logical content (records and every index's pairs) for before/after comparisons.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "store/keyed_store.h"
#include "store/store_io.h"

namespace zr::store::testing {

// A fixture base that gives the store its page buffers for each test and afterwards takes
// back any file layer the test put in place.
template <typename Base = ::testing::Test>
class PageBufferTest : public Base {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocatePageBuffers(4)); }
  void TearDown() override {
    SetStoreFileSystem(nullptr);
    FreePageBuffers();
  }
};

class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/zr-store-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~ScratchDir() {
    if (DIR* dir = ::opendir(path_.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") platform::RemoveFile(path_ + "/" + name);
      }
      ::closedir(dir);
    }
    ::rmdir(path_.c_str());
  }
  const std::string& Path() const { return path_; }
  std::string Base(const std::string& name = "MESSAGES") const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

// Writes little-endian values into a byte image at given offsets, growing it as needed.
class Image {
 public:
  explicit Image(size_t size = 0) : bytes_(size, 0) {}
  Image& U8(size_t at, uint8_t v) {
    Grow(at + 1);
    bytes_[at] = v;
    return *this;
  }
  Image& U16(size_t at, uint16_t v) { return U8(at, v & 0xFF).U8(at + 1, v >> 8); }
  Image& I32(size_t at, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(at + i, static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  Image& Bytes(size_t at, const std::vector<uint8_t>& v) {
    for (size_t i = 0; i < v.size(); ++i) U8(at + i, v[i]);
    return *this;
  }
  Image& Text(size_t at, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) U8(at + i, static_cast<uint8_t>(s[i]));
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return bytes_; }

 private:
  void Grow(size_t n) {
    if (bytes_.size() < n) bytes_.resize(n, 0);
  }
  std::vector<uint8_t> bytes_;
};

// A record of `size` bytes: four zero bytes (a live record), then a pattern from `seed`.
inline std::vector<uint8_t> PatternRecord(size_t size, int seed) {
  std::vector<uint8_t> r(size);
  for (size_t i = 0; i < size; ++i)
    r[i] = i < 4 ? 0 : static_cast<uint8_t>((i * 31 + static_cast<size_t>(seed) * 7) % 251 + 1);
  return r;
}

inline std::vector<IndexDescription> MessageBaseIndexes() {
  std::vector<IndexDescription> d;
  for (int length : {15, 15, 15, 8, 1, 33, 34}) d.push_back({length, true});
  return d;
}

// Everything a caller can see of a store: records by reference and each index's pairs.
struct StoreContent {
  std::map<RecordRef, std::vector<uint8_t>> records;
  std::vector<std::vector<std::pair<std::string, RecordRef>>> pairs;
  bool operator==(const StoreContent&) const = default;
};

using Pairs = std::vector<std::pair<std::string, RecordRef>>;

// Every pair of one index, from the first on.
inline Pairs IndexPairs(KeyedStore& store, int index) {
  Pairs out;
  RecordRef ref = 0;
  std::string key;
  KeyCursor cursor(store, index);
  for (bool ok = cursor.Search("", ref, key); ok; ok = cursor.Next(ref, key))
    out.emplace_back(key, ref);
  return out;
}

// Reads the records at `refs` and walks every index from its first pair.
inline StoreContent ReadContent(KeyedStore& store, const std::vector<RecordRef>& refs) {
  StoreContent c;
  std::vector<uint8_t> buffer(1 << 16);
  for (RecordRef ref : refs) {
    size_t n = store.ReadRecord(ref, buffer);
    if (StoreOk() && n >= 4 && buffer[0] == 0 && buffer[1] == 0 && buffer[2] == 0 && buffer[3] == 0)
      c.records[ref].assign(buffer.begin(), buffer.begin() + static_cast<long>(n));
  }
  for (int k = 1; k <= store.IndexCount(); ++k) c.pairs.push_back(IndexPairs(store, k));
  return c;
}

// Opens a store that may be damaged and uses every operation on it. Whatever the files
// hold, this must end without a crash, a hang or an access outside a buffer.
// True when the store opened.
inline bool ExerciseStore(const std::string& base, StoreMode mode) {
  auto store = KeyedStore::Open(base, mode);
  if (!store) return false;
  std::vector<uint8_t> buffer(1 << 16);
  for (RecordRef r = 0; r <= std::min<RecordRef>(store->HighestSlot() + 1, 300); ++r)
    store->ReadRecord(r, buffer);
  size_t headBytes = 0;
  auto sumHeads = [&](RecordRef, std::span<const uint8_t> head) {
    for (uint8_t b : head) headBytes += b;
    return false;
  };
  store->FindRecordHead(1, 1, sumHeads);
  store->FindRecordHead(store->HighestSlot(), -1, sumHeads);
  for (int k = 0; k <= store->IndexCount() + 1; ++k) {
    RecordRef ref = 0;
    std::string key;
    int steps = 0;
    KeyCursor cursor(*store, k);
    for (bool ok = cursor.Search("", ref, key); ok && steps < 2000; ok = cursor.Next(ref, key))
      ++steps;
    for (int i = 0; i < 5; ++i) cursor.Prev(ref, key);
    cursor.Search("M", ref, key);
    cursor.Find(1, "M");
    cursor.Current(ref, key);
  }
  store->Audit();
  RecordRef added = store->AddRecord(std::vector<uint8_t>(700, 0));
  for (int k = 1; k <= store->IndexCount(); ++k) {
    store->AddKey(k, added, "MM");
    store->DeleteKey(k, 1, "A");
  }
  store->UpdateRecord(1, std::vector<uint8_t>(1300, 0));
  store->DeleteRecord(2);
  store->Audit();
  store->Close();
  return true;
}

}  // namespace zr::store::testing
