/*
 * Runs a packet import with nobody at the screen. ImportPacketWithoutArchiver builds a host that
 * owns the message base and hands it to door::PacketImport, which calls back into the host to
 * open, query, fill and flush that base. The host lives for one import, and its destructor closes
 * the base on success and on a throw alike.
 */
#include "bench/packet_import.h"

#include <stdexcept>

#include "base/message_base.h"
#include "door/import.h"

namespace zr::bench {
namespace {

// The program's import host without a screen: statuses are kept for the error message.
class BenchImportHost : public door::ImportHost {
 public:
  BenchImportHost(const std::string& baseName, bool safe) : base_(this) {
    base_.Init({"/BASENAME", baseName});
    base_.SetSafetyMode(safe);
  }
  ~BenchImportHost() override { base_.Close(); }

  void ShowStatus(const std::string& text) override { statuses += text + "; "; }
  void ShowBusy(const std::string&) override {}
  void CloseBusy() override {}
  [[noreturn]] void FatalError(const std::string& text) override {
    throw std::runtime_error("fatal: " + text);
  }
  bool OpenBase() override {
    base_.Open();
    return base_.IsOpen();
  }
  bool FlushBase() override { return base_.Flush(); }
  // Add returns 0 for a record that was not stored.
  bool AddMessage(const base::MessageRecord& record) override { return base_.Add(record) != 0; }
  bool HasMessage(const base::MessageRecord& record, base::MessageIdentity identity) override {
    return base_.Contains(record, identity);
  }
  bool GroupAdds() override { return base_.BeginGroup(); }
  door::ArchiverRun RunArchiver(std::string_view, const std::vector<std::string>&) override {
    return {};
  }
  int PickPacket(const std::vector<std::string>&) override { return -1; }
  bool ShowDoorText(const std::vector<uint8_t>&) override { return false; }

  std::string statuses;

 private:
  // Declared after statuses, which ShowStatus appends to: the base reports through this host, so
  // the string must be built before the base and outlive it.
  base::MessageBase base_;
};

}  // namespace

void ImportPacketWithoutArchiver(const std::string& baseName, const std::string& workDir,
                                 const std::string& id, bool safe) {
  BenchImportHost host(baseName, safe);
  door::ImportSettings settings;
  settings.workDir = workDir;
  settings.listDirectory = workDir;
  settings.noZip = true;
  if (!door::PacketImport(settings, host).ImportPacketBatch(id)) {
    throw std::runtime_error("import failed: " + host.statuses);
  }
}

}  // namespace zr::bench
