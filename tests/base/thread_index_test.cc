/*
 * Tests that the thread index beside a message base outlives a close, is rebuilt when its files
 * are missing, damaged or older than the base, and is written anew by a pack. The tests add mail
 * in two calls, disturb the index files while the base is closed, reopen it and compare the root's
 * tree with the lines expected. A rebuild is recognized by the busy text the reporter collects
 * while that tree is made. The crash tests repeat the second call, stopping it one write later
 * each time.
 */
#include "base/thread_index.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/pack.h"
#include "support/store_fault_io.h"
#include "thread_fixture.h"

namespace zr::base {
namespace {

using thtest::Mail;
using thtest::Shape;
using Lines = std::vector<std::string>;
using Failure = store::FaultInjectingFileSystem::Failure;

const std::vector<Mail> kFirstCall = {
    {"root", "1000001", "0", {{"Message-ID", "<root@alpha>"}}},
    {"reply", "1000002", "1000001", {}, {}, 1},
};
// One message answers the first call's reply by number, the other answers the root by id from
// another BBS, so both kinds of link must join old mail to new.
const std::vector<Mail> kSecondCall = {
    {"late answer", "1000003", "1000002", {}, {}, 2},
    {"from beta", "55", "0", {{"In-Reply-To", "<root@alpha>"}}, {}, 3, 0, "BETA", "Other"},
};
// Each message is followed by its answers, and siblings stand by date: the reply (day 1) brings
// its answer (day 2) before the message from beta (day 3).
const Lines kWholeThread = {"0:root *", "1:reply", "2:late answer", "1:from beta"};

class ThreadIndexTest : public thtest::ThreadBaseTest {
 protected:
  std::string ThrFile(const char* extension) const {
    return store::StoreFileName(ThreadIndexName(BaseName()), extension);
  }
  // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
  void Reopen() {
    base_.Close();
    reporter_.busy.clear();
    base_.Open();
    ASSERT_TRUE(base_.IsOpen());
  }
  // Both calls' mail, then the first call's reply killed.
  void AddBothCallsKillingTheReply() {
    const auto refs = AddAll(kFirstCall);
    AddAll(kSecondCall);
    MessageRecord killed;
    ASSERT_NE(base_.Read(refs[1], killed), 0u);
    killed.Deleted = 1;
    ASSERT_TRUE(base_.Rewrite(refs[1], killed));
  }
  // The root's tree, and whether it took a rebuild.
  Lines RootTree(bool& rebuilt) {
    // When the root is not found the result is empty and `rebuilt` stays as it was. Callers
    // therefore start it at the opposite of what they expect, so that a value never set fails the
    // test.
    MessageRecord root;
    store::RecordRef ref = 0;
    SearchExample example = ClearedExample();
    example.Number = "1000001";
    if (!base_.FindNext(true, example, root, ref)) return {};
    // Clearing here leaves out the notices of opening and searching; only those raised while the
    // tree is made count.
    reporter_.busy.clear();
    const Lines shape = Shape(TreeOf(ref));
    // The whole list is compared, so a second notice or a different one also reads as false.
    rebuilt = reporter_.busy == Lines{kThreadBusyText};
    return shape;
  }
};

TEST_F(ThreadIndexTest, ANewBaseGetsItsIndexAndKeepsItAcrossRuns) {
  AddAll(kFirstCall);
  base_.Flush();
  EXPECT_TRUE(std::filesystem::exists(ThrFile("DAT")));
  EXPECT_TRUE(std::filesystem::exists(ThrFile("IX")));
  Reopen();
  AddAll(kSecondCall);
  Reopen();
  bool rebuilt = true;
  EXPECT_EQ(RootTree(rebuilt), kWholeThread);
  EXPECT_FALSE(rebuilt);
  EXPECT_EQ(base_.Threads()->Store()->Audit(), "");
}

TEST_F(ThreadIndexTest, AMissingDamagedOrOlderIndexIsRebuiltWithANotice) {
  AddAll(kFirstCall);
  base_.Close();
  // Copied while the base is closed and knows only the first call's mail; put back later, the pair
  // is sound in itself but lacks the second call.
  std::filesystem::copy_file(ThrFile("DAT"), dir_.File("old.DAT"));
  std::filesystem::copy_file(ThrFile("IX"), dir_.File("old.IX"));
  base_.Open();
  AddAll(kSecondCall);
  base_.Close();
  const auto putBack = [&] {
    std::filesystem::copy_file(dir_.File("old.DAT"), ThrFile("DAT"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(dir_.File("old.IX"), ThrFile("IX"),
                               std::filesystem::copy_options::overwrite_existing);
  };
  // Each damage is done to a closed base. After the first round it strikes the index that the
  // round before rebuilt.
  const std::function<void()> damages[] = {
      putBack,  // older than the base
      [&] { std::filesystem::remove(ThrFile("IX")); },
      [&] { std::filesystem::remove(ThrFile("DAT")); },
      [&] { std::filesystem::resize_file(ThrFile("IX"), 100); },
      [&] { std::filesystem::resize_file(ThrFile("DAT"), 0); },
  };
  for (const auto& damage : damages) {
    damage();
    Reopen();
    bool rebuilt = false;
    EXPECT_EQ(RootTree(rebuilt), kWholeThread);
    EXPECT_TRUE(rebuilt);
    Reopen();
    EXPECT_EQ(RootTree(rebuilt), kWholeThread);
    EXPECT_FALSE(rebuilt);  // the rebuilt index was kept
    // Closes the files before the next damage replaces, removes or shortens them.
    base_.Close();
  }
}

TEST_F(ThreadIndexTest, KilledMessagesKeepTheirPlaceInARebuiltIndex) {
  AddBothCallsKillingTheReply();
  base_.Close();
  // Without this file the index must come from the base, where the killed reply is still a record;
  // it has to be indexed too, or the late answer would lose its way to the root.
  std::filesystem::remove(ThrFile("IX"));
  Reopen();
  bool rebuilt = false;
  EXPECT_EQ(RootTree(rebuilt), kWholeThread);
  EXPECT_TRUE(rebuilt);
}

TEST_F(ThreadIndexTest, ARebuildReadsKludgeLinesBeyondAMessagesFirstSlot) {
  // Twelve lines of 64 or 65 bytes with their line ends: 10 * 64 + 2 * 65 = 770 bytes ahead of the
  // id that matters.
  std::vector<std::string> via;
  for (int hop = 0; hop < 12; ++hop) {
    via.push_back("@VIA: " + std::string(50, static_cast<char>('a' + hop)) + " hop " +
                  std::to_string(hop));
  }
  Add(kFirstCall[0]);
  MessageRecord late = thtest::MakeMail({"far down", "77", "0", {}, via, 5, 0, "BETA", "Other"});
  // The answered id comes after some 800 bytes of kludge lines.
  std::string text(late.Text.begin(), late.Text.end());
  // The id goes directly above the body, behind the VIA lines, because kludge lines below the body
  // are not identities.
  text.insert(text.find("Body"), MakeKludgeLine("In-Reply-To", "<root@alpha>"));
  late.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  late.Subject = "late id";
  ASSERT_NE(base_.Add(late), 0);
  base_.Close();
  std::filesystem::remove(ThrFile("DAT"));
  Reopen();
  bool rebuilt = false;
  EXPECT_EQ(RootTree(rebuilt), (Lines{"0:root *", "1:late id"}));
  EXPECT_TRUE(rebuilt);
}

TEST_F(ThreadIndexTest, PackRebuildsTheIndexForTheNewRecordNumbers) {
  AddBothCallsKillingTheReply();
  ASSERT_TRUE(PackMessageBase(base_, PurgeChoices{}));
  base_.Open();
  bool rebuilt = true;
  // The killed reply is gone with the pack; the answer to it starts a branch of its own.
  EXPECT_EQ(RootTree(rebuilt), (Lines{"0:root *", "1:from beta"}));
  // The pack has already written a current index, so the first tree after it needs no rebuild.
  EXPECT_FALSE(rebuilt);
}

TEST_F(ThreadIndexTest, APackWhoseIndexCannotBeBuiltIsAFailureThatKeepsThePackedMail) {
  AddBothCallsKillingTheReply();
  base_.Close();
  // A folder where the index's data file belongs: the rebuild cannot write it.
  std::filesystem::remove(ThrFile("DAT"));
  std::filesystem::create_directory(ThrFile("DAT"));
  base_.Open();
  // Drops the earlier statuses, so that the last one must come from the pack.
  reporter_.statuses.clear();
  EXPECT_FALSE(PackMessageBase(base_, PurgeChoices{}));
  ASSERT_FALSE(reporter_.statuses.empty());
  EXPECT_NE(reporter_.statuses.back().find("Thread Index"), std::string::npos);
  std::filesystem::remove(ThrFile("DAT"));
  base_.Open();
  ASSERT_TRUE(base_.IsOpen());
  bool rebuilt = false;
  // The late answer is absent from the root's tree, which shows that the killed reply went
  // although the pack reported failure. With the folder out of the way, the index can be rebuilt.
  EXPECT_EQ(RootTree(rebuilt), (Lines{"0:root *", "1:from beta"}));
  EXPECT_TRUE(rebuilt);
}

// Adds the second call under the fault layer stopping at write n; the index the next run
// uses must give the tree a fresh rebuild gives.
class ThreadCrashTest : public ThreadIndexTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Returns the number of modifications the fault layer saw. With n = 0 nothing fails, and the
  // result is the count of writes to try.
  int64_t RunStoppedAt(int64_t n) {
    base_.Close();
    // Every run starts from an empty folder and the same first call, so that write n falls at the
    // same point of the work each time.
    std::filesystem::remove_all(dir_.File(""));
    std::filesystem::create_directories(dir_.File(""));
    InitOn(base_, GetParam());
    base_.Open();
    AddAll(kFirstCall);
    base_.Close();
    // Installed after the first call is closed, so only the writes of the second call are counted
    // and stopped.
    store::FaultInjectingFileSystem faults(store::RealStoreFileSystem());
    store::SetStoreFileSystem(&faults);
    if (n > 0) faults.FailAt(n, Failure::Stop);
    base_.Open();
    base_.BeginGroup();
    // Calls the base directly, since the fixture's Add would report a failed expectation when the
    // stop makes an add fail.
    for (const Mail& mail : kSecondCall) base_.Add(thtest::MakeMail(mail));
    base_.Flush();
    base_.Close();
    // `faults` is local to this function, so it must be taken out of use before it is destroyed.
    store::SetStoreFileSystem(nullptr);
    return faults.ModificationsSeen();
  }
};

TEST_P(ThreadCrashTest, AStopAtEveryWriteLeavesAnIndexThatIsRightOrRebuilt) {
  const int64_t writes = RunStoppedAt(0);
  ASSERT_GT(writes, 4);
  for (int64_t n = 1; n <= writes; ++n) {
    RunStoppedAt(n);
    reporter_.statuses.clear();
    base_.Open();
    if (!base_.IsOpen()) {  // a normal-mode base cut short is packed first
      ASSERT_TRUE(PackMessageBase(base_, PurgeChoices{})) << n;
      base_.Open();
    }
    ASSERT_TRUE(base_.IsOpen()) << n;
    bool rebuilt = false;
    // The stop decides how much of the second call survived, so the tree is measured against a
    // fresh rebuild of the same base and not against a fixed list.
    const Lines used = RootTree(rebuilt);
    base_.Threads()->Rebuild(*base_.Store(), reporter_);
    EXPECT_EQ(used, RootTree(rebuilt)) << "stop at write " << n;
    // The root and its reply were closed safely in the first call, so two lines must remain; this
    // also keeps two empty trees from passing as equal.
    EXPECT_GE(used.size(), 2u) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(NormalAndSafe, ThreadCrashTest, ::testing::Bool());

}  // namespace
}  // namespace zr::base
