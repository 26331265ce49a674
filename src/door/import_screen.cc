/*
 * Connects the import steps to the running program: each host call is handed to the program-wide
 * message base, the archiver runner or the screen services. Both entries build a fresh host and a
 * PacketImport from the current configuration and run it. They then show a summary for each packet
 * imported whole, so an import that stops early still reports the packets finished before it.
 */
#include "door/import_screen.h"

#include "base/message_base.h"
#include "screen/colors.h"
#include "screen/editor_keys.h"
#include "screen/fatal_error.h"
#include "screen/pick.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/reader_config.h"
#include "tui/memo_key_source.h"
#include "tui/memo_view.h"
#include "tui/ui.h"

namespace zr::door {

namespace {

constexpr int kDoorTextLineLimit = 32767;
constexpr int kDoorTextMargin = 70;

}  // namespace

ImportSettings CurrentImportSettings() {
  const settings::ReaderConfig& config = settings::Config();
  // The fields not set here keep their defaults: the empty listDirectory means the current
  // directory, and the base is flushed at the standard interval.
  ImportSettings s;
  s.downloadDir = config.DownloadDir;
  s.uploadDir = config.UploadDir;
  s.workDir = config.WorkDir;
  s.pkunzipPath = config.PkunzipPath;
  s.doorTextInMessage = config.DoorTextInMessage;
  s.noZip = screen::NoZip;
  return s;
}

bool ScreenImportHost::OpenBase() {
  base::OpenMessageBase();
  // What the last import's duplicate check kept is of no use to this one.
  base::TheMessageBase().ForgetDuplicateCheck();
  return base::TheMessageBase().IsOpen();
}
bool ScreenImportHost::FlushBase() {
  return base::FlushMessageBase();
}
bool ScreenImportHost::AddMessage(const base::MessageRecord& record) {
  // A result of 0 means the message was not stored, and the import then stops and keeps the
  // packet.
  return base::AddMessage(record) != 0;
}
bool ScreenImportHost::HasMessage(const base::MessageRecord& record,
                                  base::MessageIdentity identity) {
  return base::TheMessageBase().Contains(record, identity);
}

bool ScreenImportHost::GroupAdds() {
  return base::TheMessageBase().BeginGroup();
}

ArchiverRun ScreenImportHost::RunArchiver(std::string_view title,
                                          const std::vector<std::string>& arguments) {
  return door::RunArchiver(title, arguments);
}

int ScreenImportHost::PickPacket(const std::vector<std::string>& ids) {
  screen::ClearPickItems();
  for (size_t i = 0; i < ids.size(); ++i) screen::SetPickItem(static_cast<int>(i + 1), ids[i]);
  int chosen = 1;
  bool picked = screen::PickFromList(screen::PickItemText, static_cast<int>(ids.size()), 10, 10, 70,
                                     screen::ScreenRows - 5, "Select BBS to Import", chosen, 3);
  screen::ClearPickItems();
  // Pick items count from 1 and ids from 0, so picking the second item returns index 1.
  return picked ? chosen - 1 : -1;
}

bool ScreenImportHost::ShowDoorText(const std::vector<uint8_t>& text) {
  // Under line output no window is opened; false tells the import that the report has not been
  // shown.
  if (screen::LineOutput()) return false;
  using namespace screen::color;
  tui::WindowStyle style;
  style.textAttr = screen::ColorOf(kDoorText);
  style.frameAttr = screen::ColorOf(kDoorBorder);
  style.titleAttr = screen::ColorOf(kDoorTitle);
  style.title = "Messages From Door (Press Esc When Done, PgDn & PgUp to Scroll) ";
  tui::Window window(tui::Rect{1, 10, 79, 24}, style);
  screen::ShowWindow(window);

  tui::MemoSettings settings;
  settings.area = tui::Rect{3, 12, 77, 23};
  settings.textAttr = style.textAttr;
  settings.controlAttr = screen::ColorOf(kReadAlternate);
  settings.tabWidth = 8;
  settings.rightMargin = kDoorTextMargin;
  settings.lineLimit = kDoorTextLineLimit;
  // The view runs with the start-up key table, without the reader's or editor's keys.
  screen::SaveEditorKeys();
  {
    // The inner block ends the view and its key source before the saved editor keys come back and
    // the window under them closes.
    tui::MemoView view(text, settings);
    tui::ProgramMemoKeys keys;
    view.Edit(keys, tui::Screen());
  }
  screen::RestoreEditorKeys();
  screen::CloseTopWindow();
  return true;
}

namespace {

// The counts end the import: a status box, and in batch a line on standard output.
void ShowSummaries(const PacketImport& import) {
  for (const ImportSummary& summary : import.Summaries()) screen::ShowSummary(SummaryLine(summary));
}

}  // namespace

void ImportPacket() {
  // The host is declared first because the import keeps a reference to it and must be destroyed
  // before it.
  ScreenImportHost host;
  PacketImport import(CurrentImportSettings(), host);
  import.ImportPacket();
  ShowSummaries(import);
}

bool ImportPacketBatch(const std::string& parameter) {
  ScreenImportHost host;
  PacketImport import(CurrentImportSettings(), host);
  // The result is kept until the summaries are out, since a batch can fail after some of its
  // packets were imported.
  const bool imported = import.ImportPacketBatch(parameter);
  ShowSummaries(import);
  return imported;
}

}  // namespace zr::door
