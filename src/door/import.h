// Owns the import of download packets: the scan of the download directory (<BBSID>.DL
// and <BBSID>.QWK), the unpack by the archiver, the conference listing (BBS list and
// .CNF), the mail and the door's report, and the removal of the packets; a QWK packet's
// files are read by qwk_import.h. The steps talk to the user, the message base and the
// archiver only through an ImportHost, so that they run under tests without a screen;
// import_screen.h gives the program's host and the menu and batch entries.
//
// What import guarantees:
//   1. Every file name it forms comes from a BBS identifier that passed IsValidBbsId;
//      packet member names never name a path (Info-ZIP unzip runs with -j).
//   2. When the archiver cannot be started or fails, nothing is deleted or changed.
//   3. A damaged listing leaves BBS.LST and the .CNF as they were; a bad mail file keeps
//      every message added before the damage. A damaged QWK packet stays where it is.
//   4. A QWK packet is never unpacked or read in the reader's own directory, where the
//      message base is MESSAGES.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/base_reporter.h"
#include "base/message_record.h"
#include "door/archiver_runner.h"

namespace zr::door {

// The settings an import uses (from ReaderConfig, /NOZIP and the current directory).
struct ImportSettings {
  std::string downloadDir;
  std::string uploadDir;
  std::string workDir;
  std::string pkunzipPath;
  bool doorTextInMessage = false;
  bool noZip = false;
  std::string listDirectory;  // where BBS.LST and the .CNF files live; "" = current
};

// What an import needs of the program: the base's reporting (status, busy and fatal
// texts), the message base, the archiver and the two screens of its own.
class ImportHost : public virtual base::Reporter {
 public:
  virtual void OpenBase() = 0;
  virtual void CloseBase() = 0;
  virtual void FlushBase() = 0;
  virtual void AddMessage(const base::MessageRecord& record) = 0;
  virtual ArchiverRun RunArchiver(std::string_view title,
                                  const std::vector<std::string>& arguments) = 0;
  // The pick list "Select BBS to Import"; the index picked, or -1 after Esc.
  virtual int PickPacket(const std::vector<std::string>& ids) = 0;
  // Shows the door's report once; false when it cannot be shown.
  virtual bool ShowDoorText(const std::vector<uint8_t>& text) = 0;
};

enum class PacketKind {
  Native,  // <BBSID>.DL, the door's own packet
  Qwk,     // <BBSID>.QWK, a QWK packet (qwk_import.h)
};

// A packet found in the download directory.
struct FoundPacket {
  std::string id;        // the BBS identifier, upper case
  std::string fileName;  // the name as spelled on disk
  PacketKind kind = PacketKind::Native;
};

// The packet as the pick list shows it: the identifier, with " (QWK)" for a QWK packet.
std::string PacketLabel(const FoundPacket& packet);

constexpr size_t kMaxPackets = 1025;
// A report this long or longer is always stored as messages.
constexpr size_t kLongestShownReport = 65534;

// The identifier of /IMPORT's and /EXPORT's parameter: its first 8 characters, upper
// case, trimmed.
std::string BatchIdentifier(const std::string& parameter);

// The archiver's argument vector: Info-ZIP unzip (a program named "unzip", any case) gets
// "-o -j ARCHIVE -d WORKDIR", any other the PKUNZIP form "-o ARCHIVE WORKDIR".
std::vector<std::string> UnpackArguments(const std::string& pkunzipPath, const std::string& archive,
                                         const std::string& workDir);

class PacketImport {
 public:
  PacketImport(ImportSettings settings, ImportHost& host) : s_(std::move(settings)), host_(host) {}

  // The main menu's Import: scan, pick, unpack and the packet's files.
  void ImportPacket();
  // /IMPORT <BBSID>: every packet of the BBS in the download directory, the native one
  // first; the report is always stored as messages. False (the user has been told) when
  // the identifier is invalid, there is no packet for it (with /NOZIP: none of its files
  // in the work directory), one could not be unpacked, or a QWK packet was damaged (it
  // stays for another try); a packet that carries no new mail was still imported.
  bool ImportPacketBatch(const std::string& parameter);

  // The steps, in the order both entries use them.
  std::vector<FoundPacket> ScanDownloadDir();
  // False when the import must stop (the archiver could not run or failed).
  bool UnpackPacket(const FoundPacket& packet);
  void ImportConferenceListing(const std::string& id);
  void ImportMail(const std::string& id);
  void ImportDoorText(const std::string& id, bool storeAsMessages);
  // Deletes the imported packet and the previous upload packet (.UL, or .REP for QWK).
  void RemovePackets(const FoundPacket& packet);

 private:
  // False when a QWK packet was damaged and stays in the download directory.
  bool ImportFiles(const FoundPacket& packet, bool storeReport);
  bool ImportQwkFiles(const FoundPacket& packet, bool storeReport);
  // Stores the report as messages or shows it; false when it could not be shown.
  bool DeliverReport(const std::string& id, const std::vector<uint8_t>& report,
                     bool storeAsMessages);
  void MakeWorkDirectory(bool announce);
  // With /NOZIP: whether any of the packet's files of `id` is in the work directory.
  bool WorkDirHoldsPacket(const std::string& id) const;
  // The door file `name` in the work directory, whatever its case on disk; "" when absent.
  std::string WorkFile(const std::string& name) const;
  void StoreReport(const std::string& id, const std::vector<uint8_t>& report);

  ImportSettings s_;
  ImportHost& host_;
};

}  // namespace zr::door
