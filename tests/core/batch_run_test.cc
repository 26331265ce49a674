// Running a batch plan: the operations in command-line order with their arguments, then
// the plan's syntax error through the fatal-error exit, after the operations before it;
// the outcome names every operation that failed.
#include "core/batch_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <new>
#include <string>
#include <vector>

#include "platform/signals.h"
#include "screen/fatal_error.h"
#include "screen/program_exit.h"
#include "screen/windows.h"
#include "tui/ui.h"

namespace zr::core {
namespace {

// The recorders are plain functions with nowhere to keep state, so they share this one list. It
// lives as long as the process, so a test must clear it before its first run or it would see the
// calls of an earlier test.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The recorders do no work: each notes its name and argument and reports success, so a failure in
// the outcome can't come from them.
bool RecordExport(const std::string& bbsId) {
  Calls().push_back("export " + bbsId);
  return true;
}
bool RecordImport(const std::string& bbsId) {
  Calls().push_back("import " + bbsId);
  return true;
}
bool RecordPack(int32_t days) {
  Calls().push_back("pack " + std::to_string(days));
  return true;
}

// The switch text tells the three network kinds apart in the list, so a /SYNC for A is recorded as
// "/SYNC A".
CallResult RecordCall(BatchKind kind, const std::string& bbsId) {
  Calls().push_back(std::string(SwitchText(kind)) + " " + bbsId);
  return CallResult::kDone;
}

// The order is export, import, pack, call. Export and import have the same signature, so swapping
// them would still compile; only the recorded names would reveal it.
constexpr BatchActions kRecording{&RecordExport, &RecordImport, &RecordPack, &RecordCall};

// One row of the table: the arguments, the calls they must cause in order, and how the run must
// end. A row with a syntax error lists the calls made before the exit as well.
struct RunCase {
  const char* name;
  Arguments arguments;
  std::vector<std::string> calls;
  int exitCode;  // -1: the run returns normally
  std::string standardError;
};

class BatchRunTest : public ::testing::TestWithParam<RunCase> {
 protected:
  // Headless output sends messages to standard error, where the test captures them. The list is
  // cleared here because every row runs in the same process.
  void SetUp() override {
    Calls().clear();
    screen::SetHeadlessOutput(true);
  }
  void TearDown() override { screen::SetHeadlessOutput(false); }
};

TEST_P(BatchRunTest, RunsTheOperationsInOrderThenTheSyntaxError) {
  const RunCase& c = GetParam();
  // This value survives only when no ProgramExit is thrown, which lets one comparison cover both a
  // normal return and a fatal error.
  int exitCode = -1;
  ::testing::internal::CaptureStderr();
  try {
    // With a syntax error the exception leaves before AllDone() is checked, so this expectation
    // applies only to plans that run to their end.
    EXPECT_TRUE(RunBatchPlan(ReadBatchPlan(c.arguments), kRecording).AllDone());
  } catch (const screen::ProgramExit& exit) {
    exitCode = exit.code;
  }
  // Read after the catch so that the capture ends on both paths; a capture left open would disturb
  // the next row.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.standardError);
  EXPECT_EQ(Calls(), c.calls);
  EXPECT_EQ(exitCode, c.exitCode);
}

// In "errorAfterTheOperationsBeforeIt", import A and pack 1 run first, then the /EXPORT without an
// id ends the run with code 1. In "packWordStopsTheRest", reading stops at the bad count, so the
// valid /IMPORT after it never enters the plan and no calls are expected.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchRunTest,
    ::testing::Values(
        RunCase{"nothing", {"/MONO"}, {}, -1, ""},
        RunCase{"importPackExport",
                {"/IMPORT", "MYBBS", "/PACK", "30", "/EXPORT", "MYBBS"},
                {"import MYBBS", "pack 30", "export MYBBS"},
                -1,
                ""},
        RunCase{"exportFirst",
                {"/export", "ONE", "/import", "TWO"},
                {"export ONE", "import TWO"},
                -1,
                ""},
        RunCase{"errorAfterTheOperationsBeforeIt",
                {"/IMPORT", "A", "/PACK", "1", "/EXPORT"},
                {"import A", "pack 1"},
                1,
                "Fatal Error : Incorrect /EXPORT syntax!\n"},
        RunCase{"packWordStopsTheRest",
                {"/PACK", "x", "/IMPORT", "A"},
                {},
                1,
                "Fatal Error : Incorrect /PACK syntax!\n"},
        RunCase{"importLast", {"/IMPORT"}, {}, 1, "Fatal Error : Incorrect /IMPORT syntax!\n"},
        RunCase{"networkCalls",
                {"/SYNC", "A", "/IMPORT", "B", "/FETCH", "C", "/SEND", "D"},
                {"/SYNC A", "import B", "/FETCH C", "/SEND D"},
                -1,
                ""}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::core

namespace zr::core {
namespace {

// The import reports success, so if the run stops after it, the signal is the cause and not a
// failed operation.
bool ImportThenAskToEnd(const std::string& bbsId) {
  Calls().push_back("import " + bbsId);
  ::raise(SIGTERM);  // held back until the import has ended
  return true;
}

bool FailingExport(const std::string& bbsId) {
  Calls().push_back("failed export " + bbsId);
  return false;
}

// The second run repeats the same export with an action that succeeds, showing that AllDone()
// follows the action's result and not the kind of operation.
TEST(BatchFailureTest, AFailedExportIsReportedAfterEveryOperationRan) {
  Calls().clear();
  const BatchActions failExport{&FailingExport, &RecordImport, &RecordPack, &RecordCall};
  EXPECT_FALSE(
      RunBatchPlan(ReadBatchPlan({"/EXPORT", "ONE", "/IMPORT", "TWO"}), failExport).AllDone());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"failed export ONE", "import TWO"}));
  EXPECT_TRUE(RunBatchPlan(ReadBatchPlan({"/EXPORT", "ONE"}), kRecording).AllDone());
}

TEST(BatchTerminationTest, AskingToEndStopsBeforeTheNextOperation) {
  Calls().clear();
  const BatchActions endAfterImport{&RecordExport, &ImportThenAskToEnd, &RecordPack, &RecordCall};
  // Stays 0 if the run returns normally, so the check against SIGTERM also proves that the
  // exception was thrown. The missing "pack 7" in the list shows where the run stopped.
  int signal = 0;
  try {
    RunBatchPlan(ReadBatchPlan({"/IMPORT", "MYBBS", "/PACK", "7"}), endAfterImport);
  } catch (const platform::TerminationRequested& request) {
    signal = request.signal;
  }
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_EQ(Calls(), std::vector<std::string>{"import MYBBS"});
}

}  // namespace
}  // namespace zr::core

namespace zr::core {
namespace {

// An import that fails after telling why, and a pack that fails silently.
bool ImportRefused(const std::string& bbsId) {
  Calls().push_back("import " + bbsId);
  // The runner is expected to take this text as the failure's description, in place of its own
  // "failed" line.
  screen::ShowStatus(bbsId + " isn't available to import!");
  return false;
}
bool PackFailsSilently(int32_t days) {
  Calls().push_back("pack " + std::to_string(days));
  return false;
}

// The silent pack stands between two imports that explain themselves. Its entry must be "/PACK 7
// failed.", which shows that the message of import ONE isn't carried over to the next failure. The
// export succeeds and adds no entry.
TEST(BatchOutcomeTest, FailuresAreNamedAndTheRestStillRuns) {
  Calls().clear();
  screen::SetHeadlessOutput(true);
  const BatchActions failing{&RecordExport, &ImportRefused, &PackFailsSilently, &RecordCall};
  ::testing::internal::CaptureStderr();
  const BatchOutcome outcome = RunBatchPlan(
      ReadBatchPlan({"/IMPORT", "ONE", "/PACK", "7", "/EXPORT", "TWO", "/IMPORT", "X"}), failing);
  const std::string standardError = ::testing::internal::GetCapturedStderr();
  screen::SetHeadlessOutput(false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"import ONE", "pack 7", "export TWO", "import X"}));
  EXPECT_FALSE(outcome.AllDone());
  // One line per failure: the operation's own message, or the runner's when it gave none.
  EXPECT_EQ(outcome.failures,
            (std::vector<std::string>{"ONE isn't available to import!", "/PACK 7 failed.",
                                      "X isn't available to import!"}));
  EXPECT_EQ(standardError,
            "ONE isn't available to import!\n/PACK 7 failed.\nX isn't available to import!\n");
}

}  // namespace
}  // namespace zr::core

namespace zr::core {
namespace {

// The box is opened and then abandoned by the throw, so nothing in the operation itself closes it.
// That leaves the closing to the runner.
bool ImportThatRunsOutOfMemoryWithABoxOpen(const std::string& bbsId) {
  Calls().push_back("import " + bbsId);
  screen::ShowBusy("Adding Mail...");
  throw std::bad_alloc();
}

// An operation that runs out of memory is stopped with a message naming it, the boxes it
// left open are closed, it counts as failed, and the rest of the plan runs.
TEST(BatchOutOfMemoryTest, TheOperationStopsWithAMessageAndTheRestRuns) {
  // A headless terminal of 25 rows is installed because this test counts real windows, which the
  // busy box needs to open on.
  tui::InstallHeadless(25);
  Calls().clear();
  const BatchActions runsOut{&RecordExport, &ImportThatRunsOutOfMemoryWithABoxOpen, &RecordPack,
                             &RecordCall};
  const BatchOutcome outcome =
      RunBatchPlan(ReadBatchPlan({"/IMPORT", "MYBBS", "/PACK", "7"}), runsOut);
  EXPECT_EQ(
      outcome.failures,
      std::vector<std::string>{"Not Enough Memory for /IMPORT MYBBS! The operation was stopped."});
  // Zero windows means the busy box was closed during the run, although the import never returned
  // to close it.
  EXPECT_EQ(tui::Windows().Size(), 0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"import MYBBS", "pack 7"}));
  tui::UninstallTerminal();
}

}  // namespace
}  // namespace zr::core

namespace zr::core {
namespace {

// Only "BAD" gives a message and a configuration error. Any other id fails without a word, so the
// runner has to supply the text, as in "/FETCH OK failed."
CallResult MisconfiguredCall(BatchKind kind, const std::string& bbsId) {
  Calls().push_back(std::string(SwitchText(kind)) + " " + bbsId);
  if (bbsId == "BAD") screen::ShowStatus("No network entry BAD.NET for BAD!");
  return bbsId == "BAD" ? CallResult::kConfigurationError : CallResult::kFailed;
}

TEST(BatchCallTest, AConfigurationErrorIsToldApartFromAFailure) {
  Calls().clear();
  screen::SetHeadlessOutput(true);
  const BatchActions actions{&RecordExport, &RecordImport, &RecordPack, &MisconfiguredCall};
  BatchOutcome outcome = RunBatchPlan(ReadBatchPlan({"/FETCH", "OK", "/IMPORT", "X"}), actions);
  EXPECT_FALSE(outcome.configurationError);
  EXPECT_EQ(outcome.failures, std::vector<std::string>{"/FETCH OK failed."});
  // The same outcome variable is assigned again, so its failures must hold only this run's single
  // message and not the one from /FETCH OK.
  outcome = RunBatchPlan(ReadBatchPlan({"/SEND", "BAD", "/IMPORT", "X"}), actions);
  EXPECT_TRUE(outcome.configurationError);
  EXPECT_EQ(outcome.failures, std::vector<std::string>{"No network entry BAD.NET for BAD!"});
  // The list still holds the first run's calls, so only its last entry is checked: had the second
  // run stopped at the failed call, that entry would be "/SEND BAD".
  EXPECT_EQ(Calls().back(), "import X");  // the switches after it still run
  screen::SetHeadlessOutput(false);
}

}  // namespace
}  // namespace zr::core
