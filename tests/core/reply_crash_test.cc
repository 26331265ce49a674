// Whole-program crash test of storing a reply: the program stopped at every single write
// from Reply to the end of the run, in normal and in safe mode (on a base imported in
// normal mode). Afterwards the base opens
// (after Repair in normal mode, after the journal's replay in safe mode), holds the
// imported message, and holds the reply exactly when the stop came after the reply was
// stored: once a stop keeps it, every later stop keeps it too.
#include <gtest/gtest.h>

#include "base_outside.h"
#include "fault_run.h"
#include "prepared_import.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

const platform::LocalDateTime kNow{2026, 12, 22, 10, 30, 0};

// The reply stored, the reader and the program left. A run whose writes failed may want
// other keys: it then ends where the script does, as a killed program would.
ProgramSetup ReplySetup(bool safe) {
  return ReplySetupAt(kNow, safe ? Arguments{"/SAFETY"} : Arguments{});
}

// Subjects in the base after the stop: "Cables" and, when kept, the reply.
std::vector<std::string> Subjects(const ProgramHarness& harness) {
  BaseOutside outside(harness, kNow);
  EXPECT_EQ(outside.Base().Store() ? outside.Base().Store()->Audit() : "closed", "");
  std::vector<std::string> subjects;
  for (const base::MessageRecord& m : outside.Messages()) {
    subjects.push_back(m.Number == "(NEW)" ? "reply" : m.Subject);
  }
  return subjects;
}

TEST(ReplyCrashTest, StopAtEveryWriteOfAStoredReply) {
  for (bool safe : {false, true}) {
    SCOPED_TRACE(safe ? "safe mode" : "normal mode");
    int64_t modifications = 0;
    {
      ProgramHarness harness;
      PrepareImport(harness);
      ProgramRun run;
      const FaultRun counted =
          WithFaultAt(0, Failure::Stop, [&] { run = harness.Run(ReplySetup(safe)); });
      ASSERT_EQ(run.exitCode, 0) << run.standardError;
      modifications = counted.writes;
      ASSERT_EQ(Subjects(harness), (std::vector<std::string>{"Cables", "reply"}));
    }
    ::testing::Test::RecordProperty(safe ? "safe writes" : "normal writes",
                                    static_cast<int>(modifications));
    bool keptBefore = false;
    for (int64_t n = 1; n <= modifications; ++n) {
      SCOPED_TRACE("stopped at write " + std::to_string(n));
      ProgramHarness harness;
      ProgramRun run;
      const FaultRun fault =
          RunPreparedWithFault(harness, n, Failure::TornStop, ReplySetup(safe), run);
      ASSERT_TRUE(fault.stopped);
      EXPECT_TRUE(run.exitCode >= 0 || run.scriptExhausted);
      if (!safe) {
        ASSERT_EQ(harness.RunWithoutTerminal({"/PACK", "30"}).exitCode, 0);
      }
      std::vector<std::string> subjects = Subjects(harness);
      ASSERT_FALSE(subjects.empty());
      EXPECT_EQ(subjects[0], "Cables");
      const bool kept = subjects.size() == 2;
      EXPECT_LE(subjects.size(), 2u);
      EXPECT_TRUE(kept || !keptBefore);
      keptBefore = kept;
    }
    EXPECT_TRUE(keptBefore);  // a stop at the run's last write keeps the stored reply
  }
}

}  // namespace
}  // namespace zr::core::testing
