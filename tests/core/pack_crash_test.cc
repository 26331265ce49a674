// Whole-program crash test of Repair/Purge in batch (/PACK): the program stopped at every
// single write of a pack in turn, the last write whole or torn. The next /PACK must finish
// the job: every live message kept once, the killed one dropped.
#include <gtest/gtest.h>

#include <set>

#include "base/day_number.h"
#include "base_outside.h"
#include "base_support/sample_record.h"
#include "core/zephread.h"
#include "fault_run.h"
#include "program_harness.h"

namespace zr::core::testing {
namespace {

const platform::LocalDateTime kNow{2026, 12, 22, 10, 30, 0};
constexpr int kMessages = 6;
constexpr int kKilled = 3;

// A base of kMessages messages imported today; message kKilled is killed.
void WriteBase(const ProgramHarness& harness) {
  BaseOutside outside(harness, kNow);
  for (int n = 1; n <= kMessages; ++n) {
    std::string text(700 * n, 'x');  // some messages take more than one slot
    text += '\x1a';
    const base::MessageRecord r = zr::testing::SampleRecord()
                                      .Conference("General")
                                      .Subject("Subject " + std::to_string(n))
                                      .Number(std::to_string(n))
                                      .Deleted(n == kKilled ? 1 : 0)
                                      .ImportDate(base::DayNumber(kNow.year, kNow.month, kNow.day))
                                      .Text(text);
    ASSERT_NE(outside.Base().Add(r), 0);
  }
}

std::multiset<std::string> LiveSubjects(const ProgramHarness& harness) {
  BaseOutside outside(harness, kNow);
  std::multiset<std::string> subjects;
  for (const base::MessageRecord& m : outside.Messages()) subjects.insert(m.Subject);
  return subjects;
}

TEST(PackCrashTest, StopAtEveryWriteOfAPackAndTheNextPackFinishesIt) {
  std::multiset<std::string> expected;
  for (int n = 1; n <= kMessages; ++n) {
    if (n != kKilled) expected.insert("Subject " + std::to_string(n));
  }
  int64_t modifications = 0;
  {
    ProgramHarness harness;
    WriteBase(harness);
    const FaultRun counted = WithFaultAt(0, Failure::Stop, [&] {
      EXPECT_EQ(harness.RunWithoutTerminal({"/PACK", "30"}).exitCode, 0);
    });
    modifications = counted.writes;
    EXPECT_EQ(LiveSubjects(harness), expected);
  }
  ASSERT_GT(modifications, 0);
  ::testing::Test::RecordProperty("writes crashed at", static_cast<int>(modifications));
  for (Failure how : {Failure::Stop, Failure::TornStop}) {
    for (int64_t n = 1; n <= modifications; ++n) {
      SCOPED_TRACE((how == Failure::Stop ? "stopped at write " : "torn at write ") +
                   std::to_string(n));
      ProgramHarness harness;
      WriteBase(harness);
      const FaultRun fault = WithFaultAt(n, how, [&] {
        harness.RunWithoutTerminal({"/PACK", "30"});
      });
      ASSERT_TRUE(fault.stopped);
      ProgramRun run = harness.RunWithoutTerminal({"/PACK", "30"});
      ASSERT_EQ(run.exitCode, 0) << run.standardError;
      EXPECT_EQ(LiveSubjects(harness), expected);
    }
  }
}

}  // namespace
}  // namespace zr::core::testing
