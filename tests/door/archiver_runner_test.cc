/*
 * Runs real child processes through ExecInWindow and RunArchiver and compares their exit codes and
 * the character cells they leave. The ExecInWindow tests pass a rectangle and read the live screen
 * afterwards, because the child's text stays there. RunArchiver opens a framed window and removes
 * it before it returns, so the ArchiverWindow tests install a RecordingTerminal and look up a
 * screen kept from while the child ran. Screen, window list, colour table and the headless-output
 * setting are shared between tests, so a test sets what it needs before the run and puts changed
 * settings back.
 */
#include "door/archiver_runner.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/directory.h"
#include "screen/colors.h"
#include "screen/fatal_error.h"
#include "screen/services_screen_fixture.h"
#include "support/packet_fixture.h"
#include "tui/ui.h"

namespace zr::door {
namespace {

// Gives each test a fresh 25-row headless terminal. Headless output is switched off first, because
// with it on RunArchiver opens no window.
class ArchiverRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen::SetHeadlessOutput(false);
    tui::InstallHeadless(25);
  }
  void TearDown() override { tui::UninstallTerminal(); }
};

// Left, top, right, bottom, counted from 1 and inclusive: 78 columns by 14 rows, the inside of a
// frame that runs from column 1, row 10 to column 80, row 25.
constexpr OutputRect kRect{2, 11, 79, 24};

// The cursor starts outside the rectangle, yet output begins at its top left cell. "abc" fills
// columns 2 to 4, the carriage return goes back to column 2 and "d" replaces the "a", which leaves
// "dbc". The child's exit code 3 arrives in returnCode, while runResult 0 says that it was
// started.
TEST_F(ArchiverRunnerTest, ChildOutputIsDrawnByTheTable) {
  tui::Screen().SetCursor(1, 1);
  ArchiverRun run =
      ExecInWindow({"/bin/sh", "-c", "printf 'abc\\rd\\nline two'; exit 3"}, kRect, 0x1F);
  EXPECT_EQ(run.runResult, 0);
  EXPECT_EQ(run.returnCode, 3);
  EXPECT_EQ(tui::Screen().TextAt(2, 11, 4), "dbc ");
  // A line feed alone starts the next line at the left edge, as Linux programs end lines.
  EXPECT_EQ(tui::Screen().TextAt(2, 12, 9), "line two ");
  EXPECT_EQ(tui::Screen().Get(2, 11).attr, 0x1F);
}

// "hidden" goes to a file in the working directory and "oops" to standard error. The first row
// must start with "oops", so nothing was drawn ahead of it; the 7 bytes in out.txt are "hidden"
// and its line feed.
TEST_F(ArchiverRunnerTest, StandardErrorIsDrawnButFilesTheChildWritesAreNot) {
  zr::testing::TempDir dir;
  tui::Screen().SetCursor(2, 11);
  ArchiverRun run = ExecInWindow({"/bin/sh", "-c", "echo hidden > out.txt; echo oops >&2"}, kRect,
                                 0x07, dir.Path());
  EXPECT_EQ(run.runResult, 0);
  EXPECT_EQ(run.returnCode, 0);
  EXPECT_EQ(tui::Screen().TextAt(2, 11, 6), "oops  ");
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("out.txt")).size(), 7u);
}

// The child reports its own directory, which must be the one passed in. Comparing our directory
// before and after catches a change made in this process instead of in the child, which would
// break later relative paths.
TEST_F(ArchiverRunnerTest, TheChildRunsInTheWorkingDirectoryAndOursStays) {
  zr::testing::TempDir dir;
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

// A run that can't start reports the reason in runResult: an errno value for a missing program or
// directory, kInvalidRectangle for bad bounds. /bin/true is a program that can run, so in those
// rows the directory or the rectangle is what fails.
TEST_F(ArchiverRunnerTest, FailuresToStart) {
  zr::testing::TempDir dir;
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

// Row 12 lies inside the window, so its text is covered during the run and has to come back. A
// child that exits with 1 still counts as started, and the screen is restored for it too. The rows
// are compared by their text, not by their attributes.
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

TEST(ArchiverWindow, RectangleTitleAndColoursWhileTheChildRuns) {
  screen::SetHeadlessOutput(false);
  auto owned = std::make_unique<screen::testing::RecordingTerminal>();
  // The reference is taken before ownership moves to the installed terminal. It and the screens it
  // hands out are used up to UninstallTerminal, which therefore comes last.
  screen::testing::RecordingTerminal& terminal = *owned;
  tui::InstallTerminal(std::move(owned));
  const screen::ColorTable savedColors = screen::Colors();
  // Three different attributes, so that text, border and title drawn with each other's colour
  // would fail the checks below.
  screen::Colors().Set(screen::color::kZipText, 0x1E);
  screen::Colors().Set(screen::color::kZipBorder, 0x2C);
  screen::Colors().Set(screen::color::kZipTitle, 0x3F);
  tui::Screen().Write(1, 9, "row nine stays", 0x07);
  tui::Screen().SetCursor(1, 1);
  RunArchiver("PKZIP.EXE", {"/bin/sh", "-c", "printf 'adding: INSTRUCT'"});
  // Put back before the first ASSERT, which would leave the test early and let these colours leak
  // into later tests.
  screen::Colors() = savedColors;

  const tui::CellScreen* during = terminal.LastShowing(11, "adding: INSTRUCT");
  ASSERT_NE(during, nullptr) << "the child's output was never shown";
  EXPECT_EQ(during->TextAt(2, 11, 16), "adding: INSTRUCT");
  EXPECT_EQ(during->Get(2, 11).attr, 0x1E);
  EXPECT_EQ(during->Get(79, 24).attr, 0x1E);
  // The lower corners, the upper corners and points along the bottom and both sides. The middle of
  // row 10 is left out because the title is in that row with its own colour.
  for (auto [column, row] :
       {std::pair{1, 10}, {80, 10}, {1, 25}, {80, 25}, {40, 25}, {1, 17}, {80, 17}}) {
    EXPECT_EQ(during->Get(column, row).attr, 0x2C) << column << "," << row;
    EXPECT_NE(during->Get(column, row).ch, ' ') << column << "," << row;
  }
  size_t title = during->RowText(10).find("PKZIP.EXE");
  ASSERT_NE(title, std::string::npos) << during->RowText(10);
  // find counts from 0 and screen columns from 1, hence the added 1.
  EXPECT_EQ(during->Get(static_cast<int>(title) + 1, 10).attr, 0x3F);
  EXPECT_EQ(during->RowText(9).substr(0, 14), "row nine stays");
  EXPECT_EQ(tui::Windows().Size(), 0);
  tui::UninstallTerminal();
}

// The terminal grows while the child runs: the window takes the new rows (its frame on the
// new last row) and the child's lines go on inside it, each at the left edge.
TEST(ArchiverWindow, FollowsAResizeWhileTheChildRuns) {
  screen::SetHeadlessOutput(false);
  auto owned = std::make_unique<screen::testing::RecordingTerminal>();
  screen::testing::RecordingTerminal& terminal = *owned;
  tui::InstallTerminal(std::move(owned));
  screen::StartScreenServices({});
  tui::Screen().Write(1, 9, "row nine stays", 0x07);
  // The new size is set before the run, while the row just written still belongs to the smaller
  // screen; the window has to adopt 35 rows before the child's text is looked up.
  terminal.SetSize(80, 35);
  RunArchiver("PKUNZIP.EXE", {"/bin/sh", "-c", "printf 'Archive:  A.DL\n  inflating: A.ml\n'"});
  const tui::CellScreen* during = terminal.LastShowing(12, "  inflating: A.ml");
  ASSERT_NE(during, nullptr) << "the child's output was never shown";
  EXPECT_EQ(during->Rows(), 35);
  EXPECT_EQ(during->TextAt(2, 11, 14), "Archive:  A.DL");
  EXPECT_EQ(during->Get(1, 35).ch, 192);  // the frame's lower-left corner on the last row
  EXPECT_EQ(during->Get(80, 35).ch, 217);
  EXPECT_EQ(during->Get(1, 25).ch, 179);  // the old bottom row is inside the frame now
  EXPECT_EQ(during->RowText(9).substr(0, 14), "row nine stays");
  EXPECT_EQ(tui::Windows().Size(), 0);
  // Closing the window must not bring back the old height: the screen keeps 35 rows, the text
  // above the window survives and the child's line is gone from row 12.
  EXPECT_EQ(tui::Screen().Rows(), 35);
  EXPECT_EQ(tui::Screen().RowText(9).substr(0, 14), "row nine stays");
  EXPECT_EQ(tui::Screen().RowText(12).find("inflating"), std::string::npos);
  tui::UninstallTerminal();
}

// With headless output on, the exit code still comes back but no window is opened. Row 10 is
// compared because the top of the frame would be drawn there.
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
