// The message base over files as another writer of the same layout may leave them: the
// base is filled through the message base, then its index file is written anew from the
// layout tables with every index as a small-leaf tree (five items a leaf, pages numbered
// backwards, junk behind every key and page), and its freed slots and reserved bytes are
// filled with old record bytes and junk. Open, both searches, read, rewrite, add and pack
// must work on it as on the base's own files.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/pack.h"
#include "base/search_example.h"
#include "fields/byte_fields.h"
#include "message_base_fixture.h"
#include "store/store_testing.h"
#include "store/store_types.h"

namespace zr::base::mbtest {
namespace {

using store::testing::Image;

constexpr size_t kSlot = 512;
constexpr int kKeyLengths[7] = {15, 15, 15, 8, 1, 33, 34};
constexpr uint8_t kJunk = 0x5A;
constexpr size_t kLeafItems = 5;

size_t PageSizeOf(int keyLength) {
  return 6 + 62 * (static_cast<size_t>(keyLength) + 9);
}

using store::testing::IndexPairs;
using store::testing::Pairs;

struct Tree {
  std::vector<Pairs> leaves;
  Pairs separators;  // separators[i] lies between leaves[i] and leaves[i + 1]
};

Tree SmallLeaves(const Pairs& pairs) {
  Tree t;
  t.leaves.emplace_back();
  for (size_t i = 0; i < pairs.size(); ++i) {
    t.leaves.back().push_back(pairs[i]);
    if (t.leaves.back().size() == kLeafItems && pairs.size() - i - 1 >= 2) {
      t.separators.push_back(pairs[++i]);
      t.leaves.emplace_back();
    }
  }
  return t;
}

void PutItem(Image& ix, size_t at, const std::pair<std::string, store::RecordRef>& pair,
             int32_t child) {
  ix.I32(at, pair.second).I32(at + 4, child);
  ix.U8(at + 8, static_cast<uint8_t>(pair.first.size())).Text(at + 9, pair.first);
}

// Writes every index as a root (page 1) over leaves numbered from the highest page down;
// an index of at most five pairs is a single leaf root.
std::vector<uint8_t> RelaidIndexFile(const std::vector<Pairs>& indexes) {
  std::vector<Tree> trees;
  size_t row = 0, rows = 1;
  for (size_t k = 0; k < indexes.size(); ++k) {
    trees.push_back(SmallLeaves(indexes[k]));
    row += PageSizeOf(kKeyLengths[k]);
    rows = std::max(rows, trees.back().leaves.size() + 2);
  }
  Image ix(rows * row);
  ix.Bytes(0, std::vector<uint8_t>(rows * row, kJunk));
  size_t part = 0;
  for (size_t k = 0; k < trees.size(); ++k) {
    const Tree& t = trees[k];
    const size_t item = static_cast<size_t>(kKeyLengths[k]) + 9;
    const int32_t leaves = static_cast<int32_t>(t.leaves.size());
    const bool single = leaves == 1;
    const bool empty = indexes[k].empty();
    const int32_t highest = empty ? 0 : (single ? 1 : leaves + 1);
    ix.I32(part, -1).I32(part + 4, 0).I32(part + 8, highest);
    ix.I32(part + 12, static_cast<int32_t>(PageSizeOf(kKeyLengths[k])));
    ix.I32(part + 16, empty ? 0 : 1).U8(part + 20, 1);
    ix.I32(part + 22, static_cast<int32_t>(indexes[k].size()));
    auto leafPage = [&](size_t i) { return single ? 1 : leaves + 1 - static_cast<int32_t>(i); };
    for (size_t i = 0; i < t.leaves.size() && !empty; ++i) {
      size_t at = static_cast<size_t>(leafPage(i)) * row + part;
      ix.U16(at, static_cast<uint16_t>(t.leaves[i].size())).I32(at + 2, 0);
      for (size_t j = 0; j < t.leaves[i].size(); ++j)
        PutItem(ix, at + 6 + j * item, t.leaves[i][j], 0);
    }
    if (!single) {
      size_t at = row + part;
      ix.U16(at, static_cast<uint16_t>(t.separators.size())).I32(at + 2, leafPage(0));
      for (size_t j = 0; j < t.separators.size(); ++j)
        PutItem(ix, at + 6 + j * item, t.separators[j], leafPage(j + 1));
    }
    part += PageSizeOf(kKeyLengths[k]);
  }
  return ix.Get();
}

// Junk in slot 0 behind the header; every freed slot keeps its link but holds the bytes
// of the live record at `live` behind it, with that record's old trailer.
void AgeDataFile(std::vector<uint8_t>& dat, size_t live) {
  std::fill(dat.begin() + 21, dat.begin() + kSlot, kJunk);
  for (int32_t at = fields::GetInt32(dat.data()); at != -1;
       at = fields::GetInt32(&dat[at * kSlot])) {
    std::copy(dat.begin() + static_cast<long>(live * kSlot + 4),
              dat.begin() + static_cast<long>((live + 1) * kSlot),
              dat.begin() + static_cast<long>(static_cast<size_t>(at) * kSlot + 4));
  }
}

class StoreForeignBaseTest : public MessageBaseTest {
 protected:
  void SetUp() override {
    InitOn(base_);
    base_.SetReporter(&reporter_);
    base_.Open();
    ASSERT_TRUE(base_.IsOpen());
    std::vector<MessageRecord> shorter;
    for (int i = 0; i < 40; ++i) {
      MessageSpec spec{i % 3 ? "ALPHA" : "BETA",    i % 2 ? "General" : "Tech",
                       std::to_string(100 + i),     i % 4 ? "YOU" : "ALL",
                       static_cast<uint8_t>(i % 2), i % 7 == 0 ? size_t{1200} : size_t{40}};
      records_.push_back(MakeMessage(spec));
      refs_.push_back(base_.Add(records_.back()));
      ASSERT_NE(refs_.back(), 0);
      spec.TextBytes = 30;
      shorter.push_back(MakeMessage(spec));
    }
    // Long messages made short free their continuation slots (their keys stay).
    for (size_t i = 0; i < records_.size(); i += 7) {
      records_[i] = shorter[i];
      ASSERT_TRUE(base_.Rewrite(refs_[i], records_[i]));
    }
    std::vector<Pairs> indexes;
    for (int k = 1; k <= 7; ++k) indexes.push_back(IndexPairs(*base_.Store(), k));
    base_.Close();
    std::vector<uint8_t> dat = store::testing::FileBytes(BaseName() + ".DAT");
    ASSERT_NE(fields::GetInt32(dat.data()), -1);  // some slots are free
    AgeDataFile(dat, static_cast<size_t>(refs_[1]));
    ASSERT_EQ(platform::WriteWholeFile(BaseName() + ".DAT", dat), 0);
    ASSERT_EQ(platform::WriteWholeFile(BaseName() + ".IX", RelaidIndexFile(indexes)), 0);
    base_.Open();
    ASSERT_TRUE(base_.IsOpen()) << (reporter_.statuses.empty() ? "" : reporter_.statuses.back());
  }

  std::vector<store::RecordRef> Walk(const SearchExample& example) {
    std::vector<store::RecordRef> out;
    MessageRecord buffer;
    store::RecordRef ref = 0;
    for (bool ok = base_.FindNext(true, example, buffer, ref); ok;
         ok = base_.FindNext(false, example, buffer, ref)) {
      out.push_back(ref);
      auto it = std::find(refs_.begin(), refs_.end(), ref);
      EXPECT_TRUE(it != refs_.end() && buffer == records_[static_cast<size_t>(it - refs_.begin())])
          << ref;
    }
    return out;
  }
  std::vector<store::RecordRef> Expected(const SearchExample& example) const {
    std::vector<std::pair<store::RecordRef, size_t>> hits;
    for (size_t i = 0; i < records_.size(); ++i)
      if (MatchExample(example, records_[i])) hits.emplace_back(refs_[i], i);
    std::sort(hits.begin(), hits.end());
    std::vector<store::RecordRef> out;
    for (const auto& h : hits) out.push_back(h.first);
    return out;
  }

  MessageBase base_;
  std::vector<MessageRecord> records_;
  std::vector<store::RecordRef> refs_;
};

TEST_F(StoreForeignBaseTest, SearchesFindEveryMessageAndNoOldBytesOfAFreedSlot) {
  struct Case {
    const char* name;
    void (*set)(SearchExample&);
  };
  const Case cases[] = {
      {"sequential", [](SearchExample&) {}},
      {"index 1",
       [](SearchExample& e) { e.BbsId = "ALPHA", e.Conference = "General", e.Number = "105"; }},
      {"index 2", [](SearchExample& e) { e.To = "YOU"; }},
      {"index 3", [](SearchExample& e) { e.Conference = "TECH"; }},
      {"index 4", [](SearchExample& e) { e.BbsId = "BETA"; }},
      {"index 5", [](SearchExample& e) { e.PersonalRead = 0; }},
  };
  for (const Case& c : cases) {
    SearchExample example = ClearedExample();
    c.set(example);
    // A keyed walk gives equal keys by reference, the sequential one by slot: both ascend.
    EXPECT_EQ(Walk(example), Expected(example)) << c.name;
  }
}

TEST_F(StoreForeignBaseTest, RewriteAddAndPackWorkOnTheRelaidFiles) {
  records_[3].PersonalRead = 1;
  ASSERT_TRUE(base_.Rewrite(refs_[3], records_[3]));
  MessageRecord read;
  ASSERT_GT(base_.Read(refs_[3], read), 0u);
  EXPECT_EQ(read, records_[3]);
  for (int i = 0; i < 70; ++i) {  // enough to split the small leaves and the roots
    records_.push_back(MakeMessage({"GAMMA", "General", std::to_string(500 + i), "YOU", 0,
                                    i % 5 == 0 ? size_t{900} : size_t{20}}));
    refs_.push_back(base_.Add(records_.back()));
    ASSERT_NE(refs_.back(), 0) << i;
  }
  SearchExample gamma = ClearedExample();
  gamma.BbsId = "GAMMA";
  EXPECT_EQ(Walk(gamma), Expected(gamma));
  EXPECT_EQ(Walk(ClearedExample()), Expected(ClearedExample()));

  ASSERT_TRUE(PackMessageBase(base_, PurgeChoices{}));
  base_.Open();  // the pack leaves the base closed
  ASSERT_TRUE(base_.IsOpen());
  EXPECT_EQ(base_.Store()->Audit(), "");
  MessageRecord buffer;
  store::RecordRef ref = 0;
  size_t found = 0;
  for (bool ok = base_.FindNext(true, ClearedExample(), buffer, ref); ok;
       ok = base_.FindNext(false, ClearedExample(), buffer, ref))
    found += std::count(records_.begin(), records_.end(), buffer) > 0 ? 1 : 0;
  EXPECT_EQ(found, records_.size());
}

}  // namespace
}  // namespace zr::base::mbtest
