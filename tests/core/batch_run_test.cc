// Running a batch plan: the operations in command-line order with their arguments, then
// the plan's syntax error through the fatal-error exit, after the operations before it.
#include "core/batch_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "platform/signals.h"
#include "screen/fatal_error.h"
#include "screen/program_exit.h"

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
void RecordImport(const std::string& bbsId) {
  Calls().push_back("import " + bbsId);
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
  ::testing::internal::CaptureStderr();
  try {
    RunBatchPlan(ReadBatchPlan(c.arguments), kRecording);
  } catch (const screen::ProgramExit& exit) {
    exitCode = exit.code;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.standardError);
  EXPECT_EQ(Calls(), c.calls);
  EXPECT_EQ(exitCode, c.exitCode);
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
        RunCase{"importLast", {"/IMPORT"}, {}, 1, "Fatal Error : Incorrect /IMPORT syntax!\n"}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::core

namespace zr::core {
namespace {

void ImportThenAskToEnd(const std::string& bbsId) {
  Calls().push_back("import " + bbsId);
  ::raise(SIGTERM);  // held back until the import has ended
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
