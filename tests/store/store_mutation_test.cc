// Damaged files: a real store's DAT, IX and DIA bytes are mutated at random (seeded, so
// every run is the same) and the store is opened and used; it may fail, but never crash,
// hang or touch memory outside its buffers (the sanitizer build checks the last).
#include <gtest/gtest.h>

#include <random>

#include "platform/file.h"
#include "store/keyed_store.h"
#include "store_testing.h"
#include "support/store_fault_io.h"

namespace zr::store {
namespace {

using testing::FileBytes;
using testing::PatternRecord;

class StoreMutationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No fault is armed: the layer only spares the disk the syncs of every replay.
    SetStoreFileSystem(&noSyncs_);
    ASSERT_TRUE(AllocatePageBuffers(4));
    auto store = KeyedStore::Create(dir_.Base(), 64, {{3, true}, {1, true}});
    ASSERT_TRUE(store);
    std::mt19937 rng(7);
    std::vector<RecordRef> refs;
    for (int i = 1; i <= 150; ++i) {
      RecordRef ref = store->AddRecord(PatternRecord(static_cast<size_t>(10 + (i * 37) % 300), i));
      ASSERT_NE(ref, 0);
      refs.push_back(ref);
      std::string key(1 + rng() % 4, char('A' + rng() % 3));
      ASSERT_TRUE(store->AddKey(1, ref, key));
      ASSERT_TRUE(store->AddKey(2, ref, key));
    }
    for (size_t i = 5; i < 40; i += 7) {
      ASSERT_TRUE(store->DeleteRecord(refs[i]));
      std::string key;
      RecordRef found = 0;
      for (int k = 1; k <= 2; ++k) {
        KeyCursor cursor(*store, k);
        for (bool ok = cursor.Search("", found, key); ok; ok = cursor.Next(found, key))
          if (found == refs[i]) {
            ASSERT_TRUE(store->DeleteKey(k, found, key));
            break;
          }
      }
    }
    ASSERT_EQ(store->Audit(), "");
    ASSERT_TRUE(store->Close());
    dat_ = FileBytes(dir_.Base() + ".DAT");
    ix_ = FileBytes(dir_.Base() + ".IX");
  }
  void TearDown() override {
    SetStoreFileSystem(nullptr);
    FreePageBuffers();
  }

  static std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& rng) {
    if (bytes.empty()) return bytes;
    int changes = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < changes; ++i) {
      // Headers and the first page or slots are hit more often than the rest.
      size_t limit = rng() % 2 ? std::min<size_t>(bytes.size(), 64) : bytes.size();
      size_t at = rng() % limit;
      switch (rng() % 4) {
        case 0:
          bytes[at] = static_cast<uint8_t>(rng());
          break;
        case 1:
          bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
          break;
        case 2:
          bytes[at] = rng() % 2 ? 0xFF : 0;
          break;
        default:
          bytes.resize(at);
          return bytes;
      }
    }
    return bytes;
  }

  FaultInjectingFileSystem noSyncs_{RealStoreFileSystem()};
  testing::ScratchDir dir_;
  std::vector<uint8_t> dat_, ix_;
};

TEST_F(StoreMutationTest, DamagedFilesNeverCrashTheStore) {
  std::mt19937 rng(12345);
  int opened = 0;
  for (int round = 0; round < 300; ++round) {
    int target = round % 3;  // DAT, IX, or a journal
    ASSERT_EQ(
        platform::WriteWholeFile(dir_.Base() + ".DAT", target == 0 ? Mutate(dat_, rng) : dat_), 0);
    ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".IX", target == 1 ? Mutate(ix_, rng) : ix_),
              0);
    if (target == 2) {
      testing::Image journal;
      journal.U16(0, 1000).U8(2, rng() % 2).I32(3, static_cast<int32_t>(rng() % 4096));
      journal.I32(11, 8).I32(15, static_cast<int32_t>(rng())).I32(19, static_cast<int32_t>(rng()));
      journal.U16(23, 2000)
          .I32(25, static_cast<int32_t>(dat_.size()))
          .I32(33, static_cast<int32_t>(ix_.size()));
      ASSERT_EQ(platform::WriteWholeFile(dir_.Base() + ".DIA", Mutate(journal.Get(), rng)), 0);
    }
    StoreMode mode = round % 2 ? StoreMode::Safe : StoreMode::Normal;
    opened += testing::ExerciseStore(dir_.Base(), mode);
    platform::RemoveFile(dir_.Base() + ".DIA");
  }
  // Many damaged stores still open (damage in data bytes is not visible at open).
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace zr::store
