// Owns the program's side of export: the ExportHost over the screen services, the
// program-wide message base and the archiver window, and the entries that the main menu
// (Export) and the batch (/EXPORT) call. Relies on export.h, settings::Config() and
// screen::NoZip.
#pragma once

#include <string>
#include <vector>

#include "door/export.h"
#include "door/screen_reporter.h"

namespace zr::door {

// The settings of an export from the loaded configuration and /NOZIP.
ExportSettings CurrentExportSettings();

// Reports through the program's ScreenReporter code; the rest goes to the program-wide
// message base, the archiver window and the screen services.
class ScreenExportHost : public ExportHost, public ScreenReporter {
 public:
  bool OpenBase() override;
  void CloseBase() override;
  void FlushBase() override;
  bool FindNextMatch(bool first, const base::SearchExample& example, base::MessageRecord& buffer,
                     store::RecordRef& ref) override;
  bool ReadMessage(store::RecordRef ref, base::MessageRecord& buffer) override;
  bool RewriteMessage(store::RecordRef ref, const base::MessageRecord& record) override;
  ArchiverRun RunArchiver(std::string_view title, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory) override;
  std::string SelectBbs() override;
  void EditMailRequests(std::vector<bbs::ConferenceRecord>& table,
                        const std::vector<std::string>& marks) override;
  bool AskExportNow() override;
  void ShowWarning(const std::string& text) override;
};

// The main menu's Export command.
void ExportPacket();
// /EXPORT <BBSID>; false when the export failed.
bool ExportPacketBatch(const std::string& parameter);

}  // namespace zr::door
