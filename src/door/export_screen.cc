/*
 * Connects PacketExport to the running program: the two free functions at the end each build a
 * ScreenExportHost and a PacketExport from the current settings, run one export and then show its
 * summary. While it runs, the export calls back into the host, whose methods forward to the
 * message base, the archiver, the BBS menu and the screen. The host has no data members of its own
 * here; the message base it opens, flushes and closes is shared by the whole program.
 */
#include "door/export_screen.h"

#include "base/message_base.h"
#include "bbs/bbs_menu.h"
#include "door/mail_request_editor.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/reader_config.h"

namespace zr::door {

// Fields not set here keep their defaults: listDirectory stays empty and onlyWhatIsNew stays
// false.
ExportSettings CurrentExportSettings() {
  const settings::ReaderConfig& config = settings::Config();
  ExportSettings s;
  s.uploadDir = config.UploadDir;
  s.workDir = config.WorkDir;
  s.pkzipPath = config.PkzipPath;
  s.pkunzipPath = config.PkunzipPath;
  s.noZip = screen::NoZip;
  return s;
}

bool ScreenExportHost::OpenBase() {
  base::OpenMessageBase();
  // Success is read from the base's state after the attempt to open it.
  return base::TheMessageBase().IsOpen();
}
void ScreenExportHost::CloseBase() {
  base::CloseMessageBase();
}
void ScreenExportHost::FlushBase() {
  base::FlushMessageBase();
}

bool ScreenExportHost::FindNextMatch(bool first, const base::SearchExample& example,
                                     base::MessageRecord& buffer, store::RecordRef& ref) {
  return base::FindNextMatch(first, example, buffer, ref);
}

bool ScreenExportHost::ReadMessage(store::RecordRef ref, base::MessageRecord& buffer) {
  return base::ReadMessage(ref, buffer) != 0;
}

bool ScreenExportHost::RewriteMessage(store::RecordRef ref, const base::MessageRecord& record) {
  return base::RewriteMessage(ref, record);
}

ArchiverRun ScreenExportHost::RunArchiver(std::string_view title,
                                          const std::vector<std::string>& arguments,
                                          const std::string& workingDirectory) {
  // The door:: prefix is needed: without it the name would find this method first and call itself
  // without end.
  return door::RunArchiver(title, arguments, workingDirectory);
}

std::string ScreenExportHost::SelectBbs() {
  return bbs::SelectBbs(false);
}

void ScreenExportHost::EditMailRequests(std::vector<bbs::ConferenceRecord>& table,
                                        const std::vector<std::string>& marks) {
  door::EditMailRequests(table, marks);
}

bool ScreenExportHost::AskExportNow() {
  return door::AskExportNow();
}

void ScreenExportHost::ShowWarning(const std::string& text) {
  screen::ShowWarning(text);
}

namespace {

// The count ends the export: a status box, and in batch a line on standard output.
void ShowSummary(const PacketExport& packetExport) {
  // Summary() is empty until a packet was made, and then nothing is shown.
  if (packetExport.Summary()) screen::ShowSummary(SummaryLine(*packetExport.Summary()));
}

}  // namespace

void ExportPacket() {
  // Declared before packetExport, which keeps a reference to it, so the host is destroyed last.
  ScreenExportHost host;
  PacketExport packetExport(CurrentExportSettings(), host);
  packetExport.ExportPacket();
  ShowSummary(packetExport);
}

bool ExportPacketBatch(const std::string& parameter) {
  ScreenExportHost host;
  PacketExport packetExport(CurrentExportSettings(), host);
  const bool exported = packetExport.ExportPacketBatch(parameter);
  ShowSummary(packetExport);
  return exported;
}

}  // namespace zr::door
