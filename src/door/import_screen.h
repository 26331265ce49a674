// Owns the program's side of import: the ImportHost over the screen services, the
// message base and the archiver window, and the entries that the main menu (Import) and
// the batch (/IMPORT) call. Relies on import.h, settings::Config() and screen::NoZip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "door/import.h"
#include "door/screen_reporter.h"

namespace zr::door {

// The settings of an import from the loaded configuration and /NOZIP.
ImportSettings CurrentImportSettings();

// Reports through the program's ScreenReporter code; the rest goes to the program-wide
// message base, the archiver window and the screen services.
class ScreenImportHost : public ImportHost, public ScreenReporter {
 public:
  bool OpenBase() override;
  bool FlushBase() override;
  bool AddMessage(const base::MessageRecord& record) override;
  bool HasMessage(const base::MessageRecord& record, base::MessageIdentity identity) override;
  bool GroupAdds() override;
  ArchiverRun RunArchiver(std::string_view title,
                          const std::vector<std::string>& arguments) override;
  int PickPacket(const std::vector<std::string>& ids) override;
  bool ShowDoorText(const std::vector<uint8_t>& text) override;
};

// The main menu's Import command.
void ImportPacket();
// /IMPORT <BBSID>; false when the import failed or found no packet.
bool ImportPacketBatch(const std::string& parameter);

}  // namespace zr::door
