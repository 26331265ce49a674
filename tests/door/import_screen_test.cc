#include "door/import_screen.h"

#include <gtest/gtest.h>

#include "door_screen_fixture.h"
#include "screen/editor_keys.h"
#include "screen/program_values.h"
#include "settings/reader_config.h"
#include "tui/keys.h"

namespace zr::door {
namespace {

using ImportScreenTest = test::DoorScreenTest;

TEST_F(ImportScreenTest, SettingsComeFromTheConfigurationAndNoZip) {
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
  terminal_->PushKey(tui::kRight);
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(host.PickPacket({"ONE", "TWO", "THREE"}), 1);
  terminal_->PushKey(tui::kEsc);
  EXPECT_EQ(host.PickPacket({"ONE"}), -1);
  EXPECT_EQ(tui::Windows().Size(), 0);
}

TEST_F(ImportScreenTest, DoorTextViewerClosesWithEscAndPutsEverythingBack) {
  tui::Screen().Write(1, 12, "under the viewer", 0x07);
  tui::CellScreen before = tui::Screen();
  ScreenImportHost host;
  std::string text;
  for (int i = 0; i < 60; ++i) text += "Report line " + std::to_string(i) + "\r\n";
  terminal_->PushKey(tui::kPgDn);
  terminal_->PushKey(tui::kEsc);
  EXPECT_TRUE(host.ShowDoorText(std::vector<uint8_t>(text.begin(), text.end())));
  EXPECT_EQ(terminal_->PendingKeys(), 0u);
  EXPECT_EQ(tui::Windows().Size(), 0);
  EXPECT_EQ(screen::SavedEditorKeyCount(), 0u);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(tui::Screen().RowText(row), before.RowText(row));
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
