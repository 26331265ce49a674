// Running a batch plan: the operations in command-line order with their arguments, then
// the plan's syntax error through the fatal-error exit, after the operations before it.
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

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

bool RecordExport(const std::string& bbsId) {
  Calls().push_back("export " + bbsId);
  return true;
}
// The import of FAILS fails; the import of HUGE runs out of memory.
bool RecordImport(const std::string& bbsId) {
  Calls().push_back("import " + bbsId);
  if (bbsId == "HUGE") throw std::bad_alloc();
  return bbsId != "FAILS";
}
void RecordPack(int32_t days) {
  Calls().push_back("pack " + std::to_string(days));
}

constexpr BatchActions kRecording{&RecordExport, &RecordImport, &RecordPack};

struct RunCase {
  const char* name;
  Arguments arguments;
  std::vector<std::string> calls;
  int exitCode;  // -1: the run returns normally
  std::string standardError;
  bool allDone = true;  // what a run that returns normally says
};

class BatchRunTest : public ::testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    Calls().clear();
    screen::SetHeadlessOutput(true);
  }
  void TearDown() override { screen::SetHeadlessOutput(false); }
};

TEST_P(BatchRunTest, RunsTheOperationsInOrderThenTheSyntaxError) {
  const RunCase& c = GetParam();
  int exitCode = -1;
  bool allDone = true;
  ::testing::internal::CaptureStderr();
  try {
    allDone = RunBatchPlan(ReadBatchPlan(c.arguments), kRecording);
  } catch (const screen::ProgramExit& exit) {
    exitCode = exit.code;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.standardError);
  EXPECT_EQ(Calls(), c.calls);
  EXPECT_EQ(exitCode, c.exitCode);
  EXPECT_EQ(allDone, c.allDone);
}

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
        RunCase{"failedImportStillRunsTheRest",
                {"/IMPORT", "FAILS", "/PACK", "3"},
                {"import FAILS", "pack 3"},
                -1,
                "",
                false},
        RunCase{"outOfMemoryStopsOnlyThatOperation",
                {"/IMPORT", "HUGE", "/IMPORT", "B"},
                {"import HUGE", "import B"},
                -1,
                "Not Enough Memory for /IMPORT HUGE! The operation was stopped.\n",
                false}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::core

namespace zr::core {
namespace {

bool ImportThenAskToEnd(const std::string& bbsId) {
  Calls().push_back("import " + bbsId);
  ::raise(SIGTERM);  // held back until the import has ended
  return true;
}

bool FailingExport(const std::string& bbsId) {
  Calls().push_back("failed export " + bbsId);
  return false;
}

TEST(BatchFailureTest, AFailedExportIsReportedAfterEveryOperationRan) {
  Calls().clear();
  const BatchActions failExport{&FailingExport, &RecordImport, &RecordPack};
  EXPECT_FALSE(RunBatchPlan(ReadBatchPlan({"/EXPORT", "ONE", "/IMPORT", "TWO"}), failExport));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"failed export ONE", "import TWO"}));
  EXPECT_TRUE(RunBatchPlan(ReadBatchPlan({"/EXPORT", "ONE"}), kRecording));
}

TEST(BatchTerminationTest, AskingToEndStopsBeforeTheNextOperation) {
  Calls().clear();
  const BatchActions endAfterImport{&RecordExport, &ImportThenAskToEnd, &RecordPack};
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

bool ImportThatRunsOutOfMemoryWithABoxOpen(const std::string&) {
  screen::ShowBusy("Adding Mail...");
  throw std::bad_alloc();
}

TEST(BatchOutOfMemoryTest, TheOperationsBoxesAreClosedAndTheRunGoesOn) {
  tui::InstallHeadless(25);
  Calls().clear();
  const BatchActions runsOut{&RecordExport, &ImportThatRunsOutOfMemoryWithABoxOpen, &RecordPack};
  EXPECT_FALSE(RunBatchPlan(ReadBatchPlan({"/IMPORT", "MYBBS", "/PACK", "7"}), runsOut));
  EXPECT_EQ(tui::Windows().Size(), 0);
  EXPECT_EQ(Calls(), std::vector<std::string>{"pack 7"});
  tui::UninstallTerminal();
}

}  // namespace
}  // namespace zr::core
