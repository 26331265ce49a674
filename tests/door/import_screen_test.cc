/*
 * Drives the import's screen side on a headless terminal: keys are queued first, then a
 * ScreenImportHost call reads them and returns, and the test looks at the windows and cells left
 * behind. Configuration, colours and the window stack are program-wide, so a test that changes the
 * first two puts them back, and an empty window stack is the usual sign that a call cleaned up.
 */
#include "door/import_screen.h"

#include <gtest/gtest.h>

#include "screen/colors.h"
#include "screen/editor_keys.h"
#include "screen/program_values.h"
#include "screen/services_screen_fixture.h"
#include "settings/reader_config.h"
#include "tui/keys.h"

namespace zr::door {
namespace {

using ImportScreenTest = screen::testing::ServicesScreenTest;

TEST_F(ImportScreenTest, SettingsComeFromTheConfigurationAndNoZip) {
  // A full copy is restored at the end, since Config() is shared with whatever runs later.
  settings::ReaderConfig saved = settings::Config();
  settings::Config().DownloadDir = "dl";
  settings::Config().UploadDir = "ul";
  settings::Config().WorkDir = "work";
  settings::Config().PkunzipPath = "/usr/bin/unzip";
  settings::Config().DoorTextInMessage = true;
  screen::NoZip = true;
  ImportSettings s = CurrentImportSettings();
  EXPECT_EQ(s.downloadDir, "dl");
  EXPECT_EQ(s.uploadDir, "ul");
  EXPECT_EQ(s.workDir, "work");
  EXPECT_EQ(s.pkunzipPath, "/usr/bin/unzip");
  EXPECT_TRUE(s.doorTextInMessage);
  EXPECT_TRUE(s.noZip);
  EXPECT_EQ(s.listDirectory, "");
  screen::NoZip = false;
  settings::Config() = saved;
}

TEST_F(ImportScreenTest, PickPacketGivesTheIndexOrMinusOne) {
  ScreenImportHost host;
  // Right moves from ONE to TWO and Enter takes it, hence index 1.
  terminal_->PushKey(tui::kRight);
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(host.PickPacket({"ONE", "TWO", "THREE"}), 1);
  terminal_->PushKey(tui::kEsc);
  EXPECT_EQ(host.PickPacket({"ONE"}), -1);
  EXPECT_EQ(tui::Windows().Size(), 0);
}

TEST_F(ImportScreenTest, DoorTextViewerClosesWithEscAndPutsEverythingBack) {
  // Text lying under the window makes a failed restore visible in the row comparison.
  tui::Screen().Write(1, 12, "under the viewer", 0x07);
  tui::CellScreen before = tui::Screen();
  ScreenImportHost host;
  std::string text;
  // Sixty lines exceed the 25 rows of the screen, so PgDn has something to scroll to.
  for (int i = 0; i < 60; ++i) text += "Report line " + std::to_string(i) + "\r\n";
  terminal_->PushKey(tui::kPgDn);
  terminal_->PushKey(tui::kEsc);
  EXPECT_TRUE(host.ShowDoorText(std::vector<uint8_t>(text.begin(), text.end())));
  // Zero keys left means that PgDn did not end the viewer and Esc was read by it too.
  EXPECT_EQ(terminal_->PendingKeys(), 0u);
  EXPECT_EQ(tui::Windows().Size(), 0);
  EXPECT_EQ(screen::SavedEditorKeyCount(), 0u);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(tui::Screen().RowText(row), before.RowText(row));

  // An empty report opens the same window, with nothing in it, until Esc.
  terminal_->PushKey(tui::kEsc);
  EXPECT_TRUE(host.ShowDoorText({}));
  EXPECT_EQ(terminal_->PendingKeys(), 0u);
  EXPECT_EQ(tui::Windows().Size(), 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(tui::Screen().RowText(row), before.RowText(row));
}

TEST_F(ImportScreenTest, DoorTextWindowRectangleTitleAndColours) {
  const screen::ColorTable savedColors = screen::Colors();
  // Three different attributes let each checked cell show which colour entry painted it.
  screen::Colors().Set(screen::color::kDoorText, 0x1E);
  screen::Colors().Set(screen::color::kDoorBorder, 0x2C);
  screen::Colors().Set(screen::color::kDoorTitle, 0x3F);
  ScreenImportHost host;
  const std::string text = "First line of the report\r\nSecond\r\n";
  terminal_->PushKey(tui::kEsc);
  ASSERT_TRUE(host.ShowDoorText(std::vector<uint8_t>(text.begin(), text.end())));
  screen::Colors() = savedColors;

  const std::string title = "Messages From Door (Press Esc When Done, PgDn & PgUp to Scroll) ";
  // The window is gone when ShowDoorText returns, so the check uses the last recorded screen with
  // this title in row 10.
  const tui::CellScreen* shown = terminal_->LastShowing(10, title);
  ASSERT_NE(shown, nullptr) << "the viewer's window was never shown";
  // find counts from 0 and screen columns from 1.
  int titleColumn = static_cast<int>(shown->RowText(10).find(title)) + 1;
  EXPECT_EQ(shown->Get(titleColumn, 10).attr, 0x3F);
  // The four corners and the middle of both sides fix the frame at columns 1 to 79, rows 10 to 24.
  for (auto [column, row] : {std::pair{1, 10}, {79, 10}, {1, 24}, {79, 24}, {1, 17}, {79, 17}}) {
    EXPECT_EQ(shown->Get(column, row).attr, 0x2C) << column << "," << row;
    EXPECT_NE(shown->Get(column, row).ch, ' ') << column << "," << row;
  }
  EXPECT_NE(shown->Get(80, 10).attr, 0x2C);
  EXPECT_EQ(shown->TextAt(3, 12, 24), "First line of the report");
  EXPECT_EQ(shown->TextAt(3, 13, 6), "Second");
  EXPECT_EQ(shown->Get(3, 12).attr, 0x1E);
  EXPECT_EQ(shown->Get(2, 12).attr, 0x1E);  // the window's inside, outside the view
  EXPECT_EQ(tui::Windows().Size(), 0);
}

TEST_F(ImportScreenTest, BusyBoxesAreClosedOncePerOpening) {
  ScreenImportHost host;
  host.ShowBusy("Adding Mail...");
  EXPECT_EQ(tui::Windows().Size(), 1);
  host.CloseBusy();
  host.CloseBusy();  // a second close has nothing left to close
  EXPECT_EQ(tui::Windows().Size(), 0);
}

}  // namespace
}  // namespace zr::door
