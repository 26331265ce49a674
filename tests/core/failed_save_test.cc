// Whole-program test of a save the base refuses and the save again: the reply is written
// through the real composer, one write of the first save fails (each write in turn), and
// the user saves again. A save reported as done is on the disk: the next start finds the
// reply once, or asks for a repair that gives it back once; a reply never comes twice.
#include <gtest/gtest.h>

#include <algorithm>

#include "base_outside.h"
#include "fault_run.h"
#include "prepared_import.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

const platform::LocalDateTime kNow{2026, 12, 22, 10, 30, 0};

// The reply saved; on failure the text stays in the editor and Esc and Enter save it
// again; then the reader and the program are left.
ProgramSetup SaveTwiceSetup(bool saveAgain) {
  return ReplySetupAt(
      kNow, {},
      saveAgain ? std::vector<tui::KeyCode>{tui::kEsc, tui::kEnter} : std::vector<tui::KeyCode>{});
}

bool ShowedText(const ProgramRun& run, std::string_view text) {
  return std::any_of(run.waits.begin(), run.waits.end(),
                     [&](const ShownWait& w) { return ScreenShows(w.shown, text); });
}

// The replies in the base, opened as the next start would; a base that asks for a
// repair is repaired first. `repaired` tells whether it asked.
int RepliesAfterwards(const ProgramHarness& harness, bool& repaired) {
  {
    platform::FixedClock clock(kNow);
    platform::SetCurrentClock(&clock);
    base::MessageBase probe;
    probe.Init({"/BASENAME", harness.Directory() + "/MESSAGES"});
    probe.Open();
    repaired = !probe.IsOpen();
    probe.Close();
    platform::SetCurrentClock(nullptr);
  }
  if (repaired) {
    EXPECT_EQ(harness.RunWithoutTerminal({"/PACK", "30"}).exitCode, 0);
  }
  BaseOutside outside(harness, kNow);
  EXPECT_EQ(outside.Base().Store() ? outside.Base().Store()->Audit() : "closed", "");
  int replies = 0;
  for (const base::MessageRecord& m : outside.Messages()) replies += m.Number == "(NEW)" ? 1 : 0;
  return replies;
}

TEST(FailedSaveTest, AFailedSaveThenASaveAgainNeverLosesNorDoublesTheReply) {
  // The writes of the save: the reader writes nothing before it, and the script ends
  // right after it.
  int64_t saveWrites = 0;
  {
    ProgramHarness harness;
    PrepareImport(harness);
    ProgramSetup upToSave = SaveTwiceSetup(false);
    upToSave.keys.resize(7);
    ProgramRun run;
    saveWrites = WithFaultAt(0, Failure::Stop, [&] { run = harness.Run(upToSave); }).writes;
    ASSERT_FALSE(ShowedText(run, "Error Code = "));
  }
  ASSERT_GT(saveWrites, 0);
  int savedAgain = 0;
  for (int64_t n = 1; n <= saveWrites; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " failed");
    ProgramHarness harness;
    ProgramRun run;
    const FaultRun fault =
        RunPreparedWithFault(harness, n, Failure::FailOne, SaveTwiceSetup(true), run);
    ASSERT_TRUE(fault.failed);
    // The save said so and kept the text in the editor (its status row is shown).
    EXPECT_TRUE(ShowedText(run, "Error Code = "));
    ASSERT_GT(run.screensBeforeKey.size(), 7u);
    EXPECT_TRUE(ScreenShows(run.screensBeforeKey[7], "Insert: On"));
    bool repaired = false;
    const int replies = RepliesAfterwards(harness, repaired);
    EXPECT_LE(replies, 1);
    // A program that ended normally reported the second save done: the reply is kept.
    if (!run.scriptExhausted && run.exitCode == 0) {
      ++savedAgain;
      EXPECT_EQ(replies, 1) << (repaired ? "after the repair" : "without a repair");
    }
  }
  EXPECT_GT(savedAgain, 0);
}

// The base's files refuse every write of the first save (a full or read-only disk),
// then take them again. The refused write leaves the base out of step until a repair, so
// the second save cannot make the reply durable either: it says so and keeps the text
// (a save must not report success while the reply has not reached the disk, and the next
// start must not show an empty base). The next start asks for the repair, which loses nothing
// stored and adds the reply at most once.
TEST(FailedSaveTest, AfterARefusedWriteTheBaseStaysMarkedForRepair) {
  const int64_t forever = 1000000;
  int64_t attempts = 0;  // the writes the refused save tries
  {
    ProgramHarness harness;
    PrepareImport(harness);
    ProgramSetup untilRefused = SaveTwiceSetup(true);
    untilRefused.keys.resize(7);  // the script ends in the editor after the refused save
    ProgramRun run;
    attempts = WithFaultAt(
                   1, Failure::FailRun, [&] { run = harness.Run(untilRefused); }, forever)
                   .writes;
    ASSERT_TRUE(ShowedText(run, "Unable to add message to base! -> Error Code = "));
  }
  ASSERT_GT(attempts, 0);
  ProgramHarness harness;
  PrepareImport(harness);
  // The two saves, then the text given up ("N"), and the reader and the program left.
  ProgramSetup setup = SaveTwiceSetup(true);
  setup.keys.resize(9);
  setup.keys.insert(setup.keys.end(),
                    {tui::kEsc, 'N', tui::kEnter, tui::kEsc, tui::kEnter, tui::kEsc});
  ProgramRun run;
  WithFaultAt(
      1, Failure::FailRun, [&] { run = harness.Run(setup); }, attempts);
  // After the second save the text is still in the editor, with no question open.
  ASSERT_GT(run.screensBeforeKey.size(), 9u);
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey[9], "  Ok  "));
  EXPECT_FALSE(ScreenShows(run.screensBeforeKey[9], "Save Message ?"));
  EXPECT_FALSE(run.scriptExhausted);
  bool repaired = false;
  EXPECT_LE(RepliesAfterwards(harness, repaired), 1);
  EXPECT_TRUE(repaired);
  BaseOutside outside(harness, kNow);
  ASSERT_FALSE(outside.Messages().empty());
  EXPECT_EQ(outside.Messages().front().Subject, "Cables");
}

}  // namespace
}  // namespace zr::core::testing
