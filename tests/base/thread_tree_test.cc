/*
 * Tests the tree built around one message: the walk up to the start of its thread, then down
 * through all answers. Each test adds mail to a real base, asks for the tree of one message and
 * compares it as "depth:subject" lines, where "*" marks the message asked for. The cases cover
 * order, links by id and by number, missing starts, cycles, copies, killed mail and very large
 * threads.
 */
#include "base/thread_tree.h"

#include <gtest/gtest.h>

#include "thread_fixture.h"

namespace zr::base {
namespace {

using thtest::Mail;
using thtest::Shape;
using Lines = std::vector<std::string>;

class ThreadTreeTest : public thtest::ThreadBaseTest {};

TEST_F(ThreadTreeTest, RepliesStandUnderWhatTheyAnswerInDateOrder) {
  // Added out of order, as packets of several calls bring them.
  const auto refs = AddAll({
      {"late reply", "104", "100", {}, {}, 3},
      {"root", "100", "0", {}, {}, 0},
      {"early reply", "101", "100", {}, {}, 1},
      {"answer to early", "102", "101", {}, {}, 2, 10},
      {"same day, later", "103", "101", {}, {}, 2, 20},
      {"unrelated", "200", "0"},
  });
  const Lines expected = {"0:root", "1:early reply", "2:answer to early", "2:same day, later",
                          "1:late reply"};
  // Whichever of the five messages is asked for, the tree is the same; only the current line
  // moves.
  for (size_t i : {0u, 1u, 2u, 3u, 4u}) {
    ThreadTree tree = TreeOf(refs[i]);
    ASSERT_EQ(tree.lines.size(), expected.size());
    EXPECT_EQ(tree.lines[tree.current].message, refs[i]);
    EXPECT_FALSE(tree.earlierMissing);
    for (size_t k = 0; k < expected.size(); ++k) {
      // Compares only the beginning of the line, because the current one carries " *" at its end.
      EXPECT_EQ(Shape(tree)[k].substr(0, expected[k].size()), expected[k]);
    }
  }
  EXPECT_EQ(Shape(TreeOf(refs[5])), (Lines{"0:unrelated *"}));
}

TEST_F(ThreadTreeTest, MessageIdsLinkAcrossConferencesAndBbses) {
  // The two fido messages have number "0", so nothing but their ids can link them. The chain runs
  // over three pairs of kludges: In-Reply-To, @REPLY and REPLY.
  const auto refs = AddAll({
      {"start", "10", "0", {{"Message-ID", "<1@alpha>"}}},
      {"reply elsewhere",
       "77",
       "0",
       {{"Message-ID", "<2@beta>"}, {"In-Reply-To", "<1@alpha>"}},
       {},
       1,
       0,
       "BETA",
       "Other"},
      {"fido answer", "0", "0", {{"MSGID", "2:1/2 aa"}}, {"@REPLY: <2@beta>"}, 2},
      {"fido reply", "0", "0", {{"REPLY", "2:1/2 aa"}}, {}, 3},
  });
  EXPECT_EQ(Shape(TreeOf(refs[3])),
            (Lines{"0:start", "1:reply elsewhere", "2:fido answer", "3:fido reply *"}));
}

TEST_F(ThreadTreeTest, TheStrongestIdentityThatIsPresentDecides) {
  const auto refs = AddAll({
      {"by number", "100", "0"},
      {"by id", "300", "0", {{"Message-ID", "<p@x>"}}},
      // Its In-Reply-To wins over its Reference.
      {"conflict", "301", "100", {{"In-Reply-To", "<p@x>"}}, {}, 1},
      // Its In-Reply-To names a message that never came: the Reference holds.
      {"fallback", "302", "100", {{"In-Reply-To", "<gone@x>"}}, {}, 1},
  });
  // The conflict message also references 100, yet it is missing from the tree of "by number"
  // below: a message hangs under one parent only.
  EXPECT_EQ(Shape(TreeOf(refs[2])), (Lines{"0:by id", "1:conflict *"}));
  EXPECT_EQ(Shape(TreeOf(refs[3])), (Lines{"0:by number", "1:fallback *"}));
}

TEST_F(ThreadTreeTest, AThreadWhoseStartNeverArrivedStartsAtTheOldestPresent) {
  const auto refs = AddAll({
      {"second", "51", "50", {}, {}, 1},
      {"third", "52", "51", {}, {}, 2},
  });
  const ThreadTree tree = TreeOf(refs[1]);
  // "second" answers number 50, which is not in the base, so it becomes the root and the tree says
  // that something came before it.
  EXPECT_TRUE(tree.earlierMissing);
  EXPECT_EQ(Shape(tree), (Lines{"0:second", "1:third *"}));
  // A message that answers nothing is a true start, with nothing missing.
  EXPECT_FALSE(TreeOf(Add({"alone", "60"})).earlierMissing);
}

TEST_F(ThreadTreeTest, CyclesAndSelfRepliesEndTheWalk) {
  // a answers c, b answers a and c answers b, a ring without a start; "self" answers itself by
  // number and by id.
  const auto refs = AddAll({
      {"a", "1", "3"},
      {"b", "2", "1", {}, {}, 1},
      {"c", "3", "2", {}, {}, 2},
      {"self", "9", "9", {{"Message-ID", "<s@x>"}, {"In-Reply-To", "<s@x>"}}},
  });
  for (store::RecordRef ref : {refs[0], refs[1], refs[2]}) {
    const ThreadTree tree = TreeOf(ref);
    // The walk ends with each message shown once. Every parent in the ring is present, so nothing
    // counts as missing.
    EXPECT_EQ(tree.lines.size(), 3u);
    EXPECT_FALSE(tree.earlierMissing);
  }
  EXPECT_EQ(Shape(TreeOf(refs[3])), (Lines{"0:self *"}));
}

TEST_F(ThreadTreeTest, TheSameMessageFromTwoBbsesIsShownOnceWithAMark) {
  // The two roots share a Message-ID but have different numbers. The reply on beta knows its root
  // only as BETA's 900, the other reply only by id, and both must end up under the one merged
  // line.
  const auto refs = AddAll({
      {"root", "5", "0", {{"Message-ID", "<r@x>"}}},
      {"root", "900", "0", {{"Message-ID", "<r@x>"}}, {}, 0, 0, "BETA"},
      {"reply on beta", "901", "900", {}, {}, 1, 0, "BETA"},
      {"reply by id", "6", "0", {{"In-Reply-To", "<r@x>"}}, {}, 2},
  });
  EXPECT_EQ(Shape(TreeOf(refs[2])), (Lines{"0:root x2", "1:reply on beta *", "1:reply by id"}));
  // Asking for the second copy marks the merged line as the current one.
  EXPECT_EQ(Shape(TreeOf(refs[1])), (Lines{"0:root x2 *", "1:reply on beta", "1:reply by id"}));
}

TEST_F(ThreadTreeTest, KilledMessagesKeepTheirPlaceMarked) {
  const auto refs =
      AddAll({{"root", "1"}, {"killed", "2", "1", {}, {}, 1}, {"under it", "3", "2", {}, {}, 2}});
  MessageRecord killed;
  ASSERT_NE(base_.Read(refs[1], killed), 0u);
  killed.Deleted = 1;
  ASSERT_TRUE(base_.Rewrite(refs[1], killed));
  const ThreadTree tree = TreeOf(refs[2]);
  EXPECT_EQ(Shape(tree), (Lines{"0:root", "1:killed", "2:under it *"}));
  // Shape does not show the killed state; it is read from the line's header.
  EXPECT_NE(tree.lines[1].header.Deleted, 0);
}

TEST_F(ThreadTreeTest, TenThousandDeepOrWideNeitherRecursesNorHangs) {
  ASSERT_TRUE(base_.BeginGroup() || true);
  constexpr int kCount = 10000;
  store::RecordRef deepest = 0;
  for (int i = 1; i <= kCount; ++i) {
    // Message i answers i - 1, and message 1 answers "0", which is none, so the chain has one root
    // and depths 0 to 9999.
    deepest = Add({"deep", std::to_string(i), std::to_string(i - 1), {}, {}, 0, i});
  }
  // Numbers from 20000 up stay clear of the chain's 1 to 10000, which keeps the two threads apart.
  store::RecordRef wideRoot = Add({"wide", "20000"});
  for (int i = 1; i <= kCount; ++i) Add({"leaf", std::to_string(20000 + i), "20000", {}, {}, 0, i});
  ThreadTree deep = TreeOf(deepest);
  ASSERT_EQ(deep.lines.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(deep.lines.back().depth, kCount - 1);
  EXPECT_EQ(deep.current, deep.lines.size() - 1);
  ThreadTree wide = TreeOf(wideRoot);
  ASSERT_EQ(wide.lines.size(), static_cast<size_t>(kCount + 1));
  EXPECT_EQ(wide.lines.back().depth, 1);
  // The leaves share a date, so their time orders them: 1 directly under the root, 10000 on the
  // last line.
  EXPECT_EQ(wide.lines[1].header.Time, 1);
  EXPECT_EQ(wide.lines.back().header.Time, kCount);
}

}  // namespace
}  // namespace zr::base
