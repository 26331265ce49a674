// The pager's write-behind run in normal mode: every read sees every write made, and the
// data file itself only ever lags behind, in order: it always holds the bytes of some
// earlier moment, never a later write without an earlier one.
#include "store/store_pager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "memory_store_file.h"
#include "store/store_types.h"

namespace zr::store {
namespace {

using testing::MemoryFile;

class StorePagerTest : public ::testing::Test {
 protected:
  StorePagerTest() {
    auto dat = std::make_unique<MemoryFile>();
    dat_ = dat.get();
    dat_->bytes.resize(3 * 4096 + 100);
    for (auto& b : dat_->bytes) b = static_cast<uint8_t>(random_());
    model_ = dat_->bytes;
    pager_ = std::make_unique<StorePager>(std::move(dat), std::make_unique<MemoryFile>());
  }

  std::vector<uint8_t> Read(int64_t offset, size_t size) {
    std::vector<uint8_t> out(size);
    size_t got = 0;
    EXPECT_EQ(pager_->Read(StoreFileId::Dat, offset, out.data(), size, got), 0);
    out.resize(got);
    return out;
  }
  std::vector<uint8_t> Model(int64_t offset, size_t size) const {
    if (offset >= static_cast<int64_t>(model_.size())) return {};
    const size_t n = std::min(size, model_.size() - static_cast<size_t>(offset));
    return {model_.begin() + offset, model_.begin() + offset + static_cast<int64_t>(n)};
  }
  void Write(int64_t offset, size_t size) {
    std::vector<uint8_t> data(size);
    for (auto& b : data) b = static_cast<uint8_t>(random_());
    ASSERT_EQ(pager_->Write(StoreFileId::Dat, offset, data.data(), size), 0);
    if (model_.size() < static_cast<size_t>(offset) + size) model_.resize(offset + size, 0);
    std::copy(data.begin(), data.end(), model_.begin() + offset);
  }

  std::mt19937 random_{17};
  MemoryFile* dat_ = nullptr;
  std::vector<uint8_t> model_;  // what the data file holds once every write reached it
  std::unique_ptr<StorePager> pager_;
};

TEST_F(StorePagerTest, ReadsSeeEveryWriteAndTheFileLagsInOrder) {
  // The states the model went through since the file last matched one of them.
  std::vector<std::vector<uint8_t>> states{model_};
  int runWrites = 0;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const auto end = static_cast<int64_t>(model_.size());
    const bool large = random_() % 8 == 0;
    const size_t size = 1 + random_() % (large ? 9000 : 700);
    const int writesBefore = dat_->writes;
    switch (random_() % 12) {
      case 0:
      case 1:
      case 2:
      case 3:  // appends, the import's case
        ASSERT_NO_FATAL_FAILURE(Write(end, size));
        break;
      case 4:  // anywhere, sometimes leaving a gap behind the end
        ASSERT_NO_FATAL_FAILURE(Write(static_cast<int64_t>(random_() % (end + 2000)), size));
        break;
      case 5:
        if (random_() % 8 == 0) {
          const int64_t want = end + static_cast<int64_t>(random_() % 3000);
          ASSERT_EQ(pager_->EnsureSize(StoreFileId::Dat, want), 0);
          model_.resize(std::max<size_t>(model_.size(), static_cast<size_t>(want)), 0);
        }
        break;
      case 6: {
        const int64_t at = static_cast<int64_t>(random_() % (end + 1000));
        std::vector<uint8_t> bulk(size);
        const int rc = pager_->ReadBulk(StoreFileId::Dat, at, bulk.data(), size);
        if (at + static_cast<int64_t>(size) <= end) {
          ASSERT_EQ(rc, 0);
          ASSERT_EQ(bulk, Model(at, size));
        } else {
          ASSERT_EQ(rc, store_code::kReadShort);
        }
        break;
      }
      case 7: {
        int64_t seen = 0;
        ASSERT_EQ(pager_->FileSize(StoreFileId::Dat, seen), 0);
        ASSERT_EQ(seen, end);
        break;
      }
      case 8:
        if (random_() % 20 == 0) {
          ASSERT_EQ(pager_->SyncFiles(), 0);
          ASSERT_EQ(dat_->bytes, model_);
        }
        break;
      default: {  // reads near the end most often, where the run lies
        const int64_t from = random_() % 2 ? std::max<int64_t>(0, end - 6000) : 0;
        const int64_t at = from + static_cast<int64_t>(random_() % (end - from + 600));
        ASSERT_EQ(Read(at, size), Model(at, size));
      }
    }
    if (model_ != states.back()) states.push_back(model_);
    if (dat_->writes == writesBefore) continue;
    ++runWrites;
    auto match = std::find(states.begin(), states.end(), dat_->bytes);
    ASSERT_NE(match, states.end()) << "the file holds a state the writes never made";
    states.erase(states.begin(), match);
  }
  EXPECT_GT(runWrites, 100);
  ASSERT_EQ(pager_->CloseFiles(), 0);
  EXPECT_EQ(dat_->bytes, model_);
}

TEST_F(StorePagerTest, AppendsReachTheFileInFewWrites) {
  const auto start = static_cast<int64_t>(model_.size());
  constexpr size_t kSlot = 512;
  constexpr int kSlots = 10000;  // about 5 MB
  for (int i = 0; i < kSlots; ++i)
    ASSERT_NO_FATAL_FAILURE(Write(start + static_cast<int64_t>(i * kSlot), kSlot));
  ASSERT_EQ(pager_->SyncFiles(), 0);
  EXPECT_EQ(dat_->bytes, model_);
  EXPECT_LE(dat_->writes, static_cast<int>(kSlots * kSlot / StoreWriteBehind::kCapacity) + 1);
}

// A failed write of the run is reported by the call that made it and marks the loss; the
// run stays, so that reads still see it and a later attempt writes it whole.
TEST_F(StorePagerTest, AFailedRunWriteIsReportedAndTriedAgain) {
  const auto end = static_cast<int64_t>(model_.size());
  ASSERT_NO_FATAL_FAILURE(Write(end, 3000));
  EXPECT_FALSE(pager_->WriteLost());
  dat_->failWrites = true;
  const uint8_t mark = 1;
  EXPECT_NE(pager_->Write(StoreFileId::Dat, 20, &mark, 1), 0);  // elsewhere: the run goes first
  EXPECT_TRUE(pager_->WriteLost());
  EXPECT_EQ(Read(end - 100, 3100), Model(end - 100, 3100));
  EXPECT_NE(pager_->SyncFiles(), 0);
  dat_->failWrites = false;
  ASSERT_EQ(pager_->SyncFiles(), 0);
  EXPECT_EQ(dat_->bytes, model_);
  EXPECT_TRUE(pager_->WriteLost());  // the store still asks for a rebuild
}

// A flush syncs only the files written since the last sync: a flag rewrite touches the data
// file alone, and an unchanged index file costs no sync. The first sync covers both, since
// the files may hold writes from before the open.
TEST(StorePagerSyncTest, SyncsOnlyTheFilesWrittenSinceTheLastSync) {
  auto datFile = std::make_unique<MemoryFile>();
  auto ixFile = std::make_unique<MemoryFile>();
  MemoryFile* dat = datFile.get();
  MemoryFile* ix = ixFile.get();
  dat->bytes.assign(2048, 0);
  ix->bytes.assign(2048, 0);
  StorePager pager(std::move(datFile), std::move(ixFile));
  const uint8_t bytes[16] = {1, 2, 3};
  struct Step {
    const char* what;
    std::function<void()> change;
    int datSyncs, ixSyncs;
  };
  const std::vector<Step> steps = {
      {"first sync", [] {}, 1, 1},
      {"nothing written", [] {}, 1, 1},
      {"data slot rewritten in place",
       [&] { ASSERT_EQ(pager.Write(StoreFileId::Dat, 512, bytes, sizeof bytes), 0); }, 2, 1},
      {"index page written",
       [&] { ASSERT_EQ(pager.Write(StoreFileId::Ix, 1024, bytes, sizeof bytes), 0); }, 2, 2},
      {"data appended into the run",
       [&] { ASSERT_EQ(pager.Write(StoreFileId::Dat, 2048, bytes, sizeof bytes), 0); }, 3, 2},
      {"index file extended", [&] { ASSERT_EQ(pager.EnsureSize(StoreFileId::Ix, 4096), 0); }, 3, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ASSERT_EQ(pager.SyncFiles(), 0);
    EXPECT_EQ(dat->syncs, step.datSyncs);
    EXPECT_EQ(ix->syncs, step.ixSyncs);
  }
  EXPECT_EQ(dat->bytes.size(), 2048u + sizeof bytes);  // the run reached the file first
}

}  // namespace
}  // namespace zr::store
