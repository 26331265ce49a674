/*
 * Checks that lending the terminal to a child and taking it back leaves the screen as it was,
 * whether the child's work returns or throws.
 */
#include "screen/terminal_handover.h"

#include <stdexcept>

#include "screen_fixture.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

using testing::ScreenTest;

TEST_F(ScreenTest, HandoverSuspendsRunsAndPutsTheScreenBackOnEveryWayOut) {
  PaintBackground();
  tui::Screen().SetCursor(12, 7);
  tui::Refresh();
  // This has to be a copy, as the grid itself is overwritten while the terminal is lent out.
  const tui::CellScreen before = tui::Screen();
  bool suspendedWhileRunning = false;
  WithTerminalGivenBack([&] {
    suspendedWhileRunning = terminal_->Suspended();
    // Whatever the child's time leaves in the grid is not what comes back.
    tui::Screen().Fill(1, 1, 80, 25, tui::Cell{'x', 0x4F});
    tui::Screen().SetCursor(1, 1);
  });
  EXPECT_TRUE(suspendedWhileRunning);
  EXPECT_FALSE(terminal_->Suspended());
  EXPECT_EQ(terminal_->SuspendCount(), 1);
  // Reading the terminal instead of the grid proves that the restored picture was also sent out.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(terminal_->RowText(row), before.RowText(row));
  EXPECT_EQ(tui::Screen().CursorColumn(), 12);
  EXPECT_EQ(tui::Screen().CursorRow(), 7);

  // On the second round the exception must reach the caller, but only after the terminal is
  // resumed and the screen restored.
  EXPECT_THROW(WithTerminalGivenBack([] {
                 tui::Screen().Fill(1, 1, 80, 25, tui::Cell{'y', 0x07});
                 throw std::runtime_error("the child failed");
               }),
               std::runtime_error);
  EXPECT_FALSE(terminal_->Suspended());
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(terminal_->RowText(row), before.RowText(row));
}

}  // namespace
}  // namespace zr::screen
