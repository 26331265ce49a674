// The index written whole (by a rebuild from the base, and by a pack from the messages it
// copies) means what the index built message by message means: the same pairs in both
// trees and the same thread of every message, for bases with replies, cycles, duplicates,
// killed messages and missing parents; its store passes the audit and takes later adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/pack.h"
#include "base/thread_index.h"
#include "fields/byte_fields.h"
#include "store/key_cursor.h"
#include "thread_fixture.h"

namespace zr::base {
namespace {

using thtest::Mail;
using thtest::Shape;
using Lines = std::vector<std::string>;
// Each pair of an index as its key bytes and the subject of the message its entry names.
using Meaning = std::vector<std::vector<std::pair<std::string, std::string>>>;

struct BaseCase {
  const char* name;
  std::vector<Mail> mails;
  std::vector<size_t> killed;  // positions in `mails`
};

// Enough messages for trees of several leaves and a root, answering one another by
// number and by id, some in a second conference.
std::vector<Mail> ManyMessages() {
  std::vector<Mail> mails;
  for (int i = 0; i < 400; ++i) {
    Mail mail{"many " + std::to_string(i), std::to_string(2000001 + i)};
    if (i % 2 == 0) mail.kludges.push_back({"Message-ID", "<" + std::to_string(i) + "@many>"});
    if (i > 0 && i % 3 == 0) mail.reference = std::to_string(2000001 + i * 7 % i);
    if (i > 0 && i % 5 == 0)
      mail.kludges.push_back({"In-Reply-To", "<" + std::to_string(i / 4 * 2) + "@many>"});
    if (i % 11 == 0) mail.conference = "Second";
    mail.time = i;
    mails.push_back(mail);
  }
  return mails;
}

const BaseCase kCases[] = {
    {"Replies",
     {{"root", "1000001", "0", {{"Message-ID", "<root@alpha>"}}},
      {"by number", "1000002", "1000001", {}, {}, 1},
      {"by id", "1000003", "0", {{"In-Reply-To", "<root@alpha>"}}, {}, 2},
      {"door ids", "1000004", "0", {}, {"@MSGID: <door@alpha>", "@REPLY: <root@alpha>"}, 3},
      {"to the door", "1000005", "1000004", {}, {}, 4},
      {"deep", "1000006", "1000005", {{"In-Reply-To", "<door@alpha>"}}, {}, 5}},
     {}},
    {"Cycle",
     {{"first", "1000001", "1000002", {{"Message-ID", "<a@c>"}, {"In-Reply-To", "<b@c>"}}},
      {"second", "1000002", "1000001", {{"Message-ID", "<b@c>"}, {"In-Reply-To", "<a@c>"}}, {}, 1},
      {"self", "1000003", "1000003", {{"Message-ID", "<s@c>"}, {"In-Reply-To", "<s@c>"}}, {}, 2}},
     {}},
    {"Duplicates",
     {{"twice", "1000001", "0", {{"Message-ID", "<twice@d>"}}},
      {"twice", "1000001", "0", {{"Message-ID", "<twice@d>"}}},
      {"answer", "1000002", "1000001", {{"In-Reply-To", "<twice@d>"}}, {}, 1},
      {"answer", "1000002", "1000001", {{"In-Reply-To", "<twice@d>"}}, {}, 1}},
     {}},
    {"Killed",
     {{"root", "1000001", "0", {{"Message-ID", "<root@k>"}}},
      {"killed reply", "1000002", "1000001", {{"Message-ID", "<gone@k>"}}, {}, 1},
      {"answer to the killed", "1000003", "1000002", {{"In-Reply-To", "<gone@k>"}}, {}, 2},
      {"second root", "1000004", "0", {}, {}, 3}},
     {1, 3}},
    {"MissingParents",
     {{"orphan by number", "1000002", "999999", {}, {}, 1},
      {"orphan by id", "1000003", "0", {{"In-Reply-To", "<nowhere@m>"}}, {}, 2},
      {"other conference", "77", "1000002", {}, {}, 3, 0, "BETA", "Other"},
      {"answer to an orphan", "1000004", "1000002", {}, {}, 4}},
     {}},
    {"Many", ManyMessages(), {3, 50, 51, 200}},
};

class ThreadBulkBuildTest : public thtest::ThreadBaseTest,
                            public ::testing::WithParamInterface<BaseCase> {
 protected:
  // Adds the case's mail, kills what it names, and returns the references.
  std::vector<store::RecordRef> AddCase() {
    const std::vector<store::RecordRef> refs = AddAll(GetParam().mails);
    for (size_t k : GetParam().killed) {
      MessageRecord record;
      EXPECT_NE(base_.Read(refs[k], record), 0u);
      record.Deleted = 1;
      EXPECT_TRUE(base_.Rewrite(refs[k], record));
    }
    return refs;
  }

  Meaning MeaningOf(MessageBase& base) {
    Meaning meaning(2);
    ThreadIndex* threads = base.Threads();
    if (!threads || !threads->Store()) return meaning;
    store::KeyedStore& store = *threads->Store();
    for (int k = 1; k <= 2; ++k) {
      store::RecordRef ref = 0;
      std::string key;
      store::KeyCursor cursor(store, k);
      for (bool more = cursor.Search("", ref, key); more; more = cursor.Next(ref, key)) {
        uint8_t entry[4] = {};
        EXPECT_EQ(store.ReadRecord(ref, entry), sizeof entry);
        MessageRecord message;
        EXPECT_NE(base.Read(fields::GetInt32(entry), message), 0u);
        meaning[static_cast<size_t>(k - 1)].emplace_back(key, message.Subject);
      }
      std::sort(meaning[static_cast<size_t>(k - 1)].begin(),
                meaning[static_cast<size_t>(k - 1)].end());
    }
    return meaning;
  }

  // The thread of every message given, in turn.
  std::vector<Lines> Trees(MessageBase& base, const std::vector<store::RecordRef>& refs) {
    std::vector<Lines> trees;
    for (store::RecordRef ref : refs) {
      MessageRecord message;
      EXPECT_NE(base.Read(ref, message), 0u);
      trees.push_back(Shape(BuildThreadTree(*base.Threads(), *base.Store(), ref, message)));
    }
    return trees;
  }

  // The live messages of `base` in record order.
  static std::vector<store::RecordRef> LiveRefs(MessageBase& base) {
    std::vector<store::RecordRef> refs;
    base.Store()->FindRecordHead(1, 1, [&refs](store::RecordRef ref, std::span<const uint8_t>) {
      refs.push_back(ref);
      return false;
    });
    return refs;
  }

  // The index takes a message added afterwards, a reply to the first one, and stays whole.
  void AddsAfterwards() {
    const Mail& first = GetParam().mails[0];
    Mail reply{"late reply", "3000001", first.number};
    reply.bbs = first.bbs;
    reply.conference = first.conference;
    const store::RecordRef late = Add(reply);
    ASSERT_NE(late, 0);
    EXPECT_EQ(base_.Threads()->Store()->Audit(), "");
    const std::vector<Lines> trees = Trees(base_, {late});
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_GE(trees[0].size(), 2u) << ::testing::PrintToString(trees[0]);
    EXPECT_NE(std::find_if(trees[0].begin(), trees[0].end(),
                           [](const std::string& line) {
                             return line.ends_with(":late reply *") && !line.starts_with("0:");
                           }),
              trees[0].end())
        << ::testing::PrintToString(trees[0]);
  }
};

TEST_P(ThreadBulkBuildTest, ARebuildMeansWhatTheIndexBuiltMessageByMessageMeans) {
  const std::vector<store::RecordRef> refs = AddCase();
  const Meaning incremental = MeaningOf(base_);
  const std::vector<Lines> trees = Trees(base_, refs);
  ASSERT_TRUE(base_.Threads()->Rebuild(*base_.Store(), reporter_));
  EXPECT_EQ(base_.Threads()->Store()->Audit(), "");
  EXPECT_EQ(MeaningOf(base_), incremental);
  EXPECT_EQ(Trees(base_, refs), trees);
  AddsAfterwards();
}

// The pack's index against one built message by message for the messages it kept, added
// in their order to a base of their own.
TEST_P(ThreadBulkBuildTest, APackWritesTheIndexOfTheMessagesItKept) {
  AddCase();
  ASSERT_TRUE(PackMessageBase(base_, PurgeChoices{}));
  base_.Open();
  ASSERT_TRUE(base_.IsOpen());
  ASSERT_TRUE(base_.Threads() && base_.Threads()->Current());
  EXPECT_EQ(base_.Threads()->Store()->Audit(), "");
  const std::vector<store::RecordRef> packed = LiveRefs(base_);

  MessageBase fresh(&reporter_);
  fresh.Init({"/BASENAME", dir_.File("FRESH")});
  fresh.Open();
  ASSERT_TRUE(fresh.IsOpen());
  std::vector<store::RecordRef> added;
  const std::vector<size_t>& killed = GetParam().killed;
  for (size_t i = 0; i < GetParam().mails.size(); ++i) {
    if (std::find(killed.begin(), killed.end(), i) != killed.end()) continue;
    added.push_back(fresh.Add(thtest::MakeMail(GetParam().mails[i])));
  }
  EXPECT_EQ(packed.size(), added.size());
  EXPECT_EQ(MeaningOf(base_), MeaningOf(fresh));
  EXPECT_EQ(Trees(base_, packed), Trees(fresh, added));
  fresh.Close();
  reporter_.busy.clear();
  AddsAfterwards();
  EXPECT_TRUE(reporter_.busy.empty());  // the pack's index was current: no rebuild
}

INSTANTIATE_TEST_SUITE_P(Bases, ThreadBulkBuildTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zr::base
