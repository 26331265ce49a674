#include "door/archiver_runner.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "door_fixture.h"
#include "platform/directory.h"
#include "screen/fatal_error.h"
#include "tui/ui.h"

namespace zr::door {
namespace {

class ArchiverRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::SetHeadlessOutput(false);
    tui::InstallHeadless(25);
  }
  void TearDown() override { tui::UninstallTerminal(); }
};

constexpr OutputRect kRect{2, 11, 79, 24};

TEST_F(ArchiverRunnerTest, ChildOutputIsDrawnByTheTable) {
  tui::Screen().SetCursor(1, 1);
  ArchiverRun run =
      ExecInWindow({"/bin/sh", "-c", "printf 'abc\\rd\\nline two'; exit 3"}, kRect, 0x1F);
  EXPECT_EQ(run.runResult, 0);
  EXPECT_EQ(run.returnCode, 3);
  EXPECT_EQ(tui::Screen().TextAt(2, 11, 4), "dbc ");
  EXPECT_EQ(tui::Screen().TextAt(2, 12, 9), " line two");
  EXPECT_EQ(tui::Screen().Get(2, 11).attr, 0x1F);
}

TEST_F(ArchiverRunnerTest, StandardErrorIsDrawnButFilesTheChildWritesAreNot) {
  test::TempDir dir;
  tui::Screen().SetCursor(2, 11);
  ArchiverRun run = ExecInWindow({"/bin/sh", "-c", "echo hidden > out.txt; echo oops >&2"}, kRect,
                                 0x07, dir.Path());
  EXPECT_EQ(run.runResult, 0);
  EXPECT_EQ(run.returnCode, 0);
  EXPECT_EQ(tui::Screen().TextAt(2, 11, 6), "oops  ");
  EXPECT_EQ(test::ReadBytes(dir.File("out.txt")).size(), 7u);
}

TEST_F(ArchiverRunnerTest, TheChildRunsInTheWorkingDirectoryAndOursStays) {
  test::TempDir dir;
  std::string before;
  ASSERT_EQ(platform::CurrentDirectory(before), 0);
  tui::Screen().SetCursor(2, 11);
  ArchiverRun run = ExecInWindow({"/bin/pwd"}, kRect, 0x07, dir.Path());
  EXPECT_EQ(run.returnCode, 0);
  EXPECT_EQ(tui::Screen().TextAt(2, 11, static_cast<int>(dir.Path().size())), dir.Path());
  std::string after;
  ASSERT_EQ(platform::CurrentDirectory(after), 0);
  EXPECT_EQ(after, before);
}

TEST_F(ArchiverRunnerTest, FailuresToStart) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string workingDirectory;
    OutputRect rect;
    int runResult;
  };
  const Case cases[] = {
      {"missing program", {dir.File("PKUNZIP.EXE")}, "", kRect, ENOENT},
      {"missing working directory", {"/bin/true"}, dir.File("nowhere"), kRect, ENOENT},
      {"right left of left", {"/bin/true"}, "", OutputRect{10, 1, 9, 5}, kInvalidRectangle},
      {"top 0", {"/bin/true"}, "", OutputRect{1, 0, 9, 5}, kInvalidRectangle},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExecInWindow(c.arguments, c.rect, 0x07, c.workingDirectory).runResult, c.runResult)
        << c.name;
  }
}

TEST_F(ArchiverRunnerTest, RunArchiverPutsTheScreenBack) {
  tui::Screen().Write(1, 12, "menu text under the window", 0x07);
  tui::Screen().SetCursor(5, 3);
  tui::CellScreen before = tui::Screen();
  ArchiverRun run = RunArchiver("PKUNZIP.EXE", {"/bin/sh", "-c", "echo working; exit 1"});
  EXPECT_EQ(run.runResult, 0);
  EXPECT_EQ(run.returnCode, 1);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(tui::Screen().RowText(row), before.RowText(row)) << row;
  }
  EXPECT_EQ(tui::Screen().CursorColumn(), 5);
  EXPECT_EQ(tui::Screen().CursorRow(), 3);
  EXPECT_EQ(tui::Windows().Size(), 0);
}

TEST_F(ArchiverRunnerTest, LineOutputRunsWithoutAWindow) {
  screen::SetHeadlessOutput(true);
  tui::CellScreen before = tui::Screen();
  ArchiverRun run = RunArchiver("PKZIP.EXE", {"/bin/sh", "-c", "exit 12"});
  screen::SetHeadlessOutput(false);
  EXPECT_EQ(run.runResult, 0);
  EXPECT_EQ(run.returnCode, 12);
  EXPECT_EQ(tui::Windows().Size(), 0);
  EXPECT_EQ(tui::Screen().RowText(10), before.RowText(10));
}

}  // namespace
}  // namespace zr::door
