// Owns the program's side of import: the ImportHost over the screen services, the
// message base and the archiver window, and the entries that the main menu (Import) and
// the batch (/IMPORT) call. Relies on import.h, settings::Config() and screen::NoZip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "door/import.h"

namespace zr::door {

// The settings of an import from the loaded configuration and /NOZIP.
ImportSettings CurrentImportSettings();

class ScreenImportHost : public ImportHost {
 public:
  void ShowStatus(const std::string& text) override;
  void ShowBusy(const std::string& text) override;
  void CloseBusy() override;
  [[noreturn]] void FatalError(const std::string& text) override;
  void OpenBase() override;
  void CloseBase() override;
  void FlushBase() override;
  void AddMessage(const base::MessageRecord& record) override;
  ArchiverRun RunArchiver(std::string_view title,
                          const std::vector<std::string>& arguments) override;
  int PickPacket(const std::vector<std::string>& ids) override;
  bool ShowDoorText(const std::vector<uint8_t>& text) override;

 private:
  int busyOpen_ = 0;
};

// The main menu's Import command.
void ImportPacket();
// /IMPORT <BBSID>; false when it did not import (see PacketImport::ImportPacketBatch).
bool ImportPacketBatch(const std::string& parameter);

}  // namespace zr::door
