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
//   2. The packet is unpacked into a sealed work room (work_room.h) and only its three
//      expected members are read, each only when it is a regular file of its own, within
//      a bound: the listing's 1025 entries, the mail file one message at a time, the
//      report kMaxReportBytes.
//   3. The packet (the .DL, or with /NOZIP the work directory's files) is deleted only
//      after every one of its messages is in the base and the base is flushed. When the
//      base cannot be opened, nothing is unpacked or changed; when an add or the flush
//      fails, the import stops there, keeps the packet and says how many were stored.
//   4. Importing a kept packet again adds only the messages the base does not hold yet
//      (base::MessageIdentity), so a stopped import is completed without duplicates.
//   5. When the archiver cannot be started or fails, nothing is deleted or changed.
//   6. A damaged listing leaves BBS.LST and the .CNF as they were; a bad mail file keeps
//      every message added before the damage.
//   7. A QWK packet is read by qwk_import.h in its room like a native one (with /NOZIP:
//      never in the reader's own directory, where the message base is MESSAGES.DAT); a
//      damaged QWK packet stays where it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/base_reporter.h"
#include "base/message_identity.h"
#include "base/message_record.h"
#include "door/archiver_runner.h"
#include "door/transfer_summary.h"

namespace zr::door {

// Safe mode: messages stored between two flushes of the base; a stop loses at most these,
// and the kept packet brings them back. Each flush rewrites the index pages the batch
// touched, so a batch this large keeps safe mode within about twice the normal time.
constexpr size_t kMessagesPerDurablePoint = 5000;

// The settings an import uses (from ReaderConfig, /NOZIP and the current directory).
struct ImportSettings {
  std::string downloadDir;
  std::string uploadDir;
  std::string workDir;
  std::string pkunzipPath;
  bool doorTextInMessage = false;
  bool noZip = false;
  std::string listDirectory;  // where BBS.LST and the .CNF files live; "" = current
  size_t messagesPerDurablePoint = kMessagesPerDurablePoint;
};

// What an import needs of the program: the base's reporting (status, busy and fatal
// texts), the message base, the archiver and the two screens of its own.
class ImportHost : public virtual base::Reporter {
 public:
  // Each reports its own failures; the result tells the import whether to go on.
  // True when the base is open afterwards.
  virtual bool OpenBase() = 0;
  // True when everything added is durably on disk.
  virtual bool FlushBase() = 0;
  // True when the message was stored.
  virtual bool AddMessage(const base::MessageRecord& record) = 0;
  virtual bool HasMessage(const base::MessageRecord& record, base::MessageIdentity identity) = 0;
  // Safe mode: the adds from here to the next FlushBase become durable together; an add
  // that fails may then take back all of them, which FlushBase reports. FlushBase ends the
  // group. False in normal mode, where every add reaches the disk as it is made (and a
  // Repair gives back every one whose add completed).
  virtual bool GroupAdds() = 0;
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
// The most of a report that is read (27 messages); the rest is cut with a message.
constexpr size_t kMaxReportBytes = 1024 * 1024;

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

  // The main menu's Import: scan, pick, unpack and the packet's files. False when the
  // import did not complete (the packet is then kept) or there was nothing to import.
  bool ImportPacket();
  // /IMPORT <BBSID>: every packet of the BBS in the download directory, the native one
  // first; the report is always stored as messages. False (the user has been told) when
  // the identifier is invalid, there is no packet for it (with /NOZIP: none of its files
  // in the work directory), one could not be unpacked or stored, or a QWK packet was
  // damaged (it stays for another try); a packet that carries no new mail was still
  // imported.
  bool ImportPacketBatch(const std::string& parameter);

  // The steps, in the order both entries use them. The packet's files are read from the
  // work directory until ImportFiles points them at its room.
  std::vector<FoundPacket> ScanDownloadDir();
  // Unpacks into `room`; false when the import must stop (the archiver could not run or
  // failed).
  bool UnpackPacket(const FoundPacket& packet, const std::string& room);
  void ImportConferenceListing(const std::string& id);
  // False when a message could not be stored: the import stops there.
  bool ImportMail(const std::string& id);
  bool ImportDoorText(const std::string& id, bool storeAsMessages);
  // Deletes the imported packet and moves the previous upload packet (.UL, or .REP for
  // QWK) into sent/ (sent_packets.h).
  void RemovePackets(const FoundPacket& packet);

  // Messages added by this import that the base keeps (in safe mode: made durable by a
  // flush), and messages skipped because the base held them.
  size_t StoredCount() const { return grouped_ ? durable_ : stored_; }
  size_t AlreadyThereCount() const { return alreadyThere_; }
  // One summary per packet imported whole, in the order they were imported.
  const std::vector<ImportSummary>& Summaries() const { return summaries_; }

 private:
  bool ImportFiles(const FoundPacket& packet, bool storeReport);
  bool ImportMembers(const FoundPacket& packet, bool storeReport);
  // Shows `text` and that the packet is kept; false.
  bool StoppedHere(const std::string& text);
  void MakeWorkDirectory(bool announce);
  // The door file `name` where the packet's files are read from, whatever its case on
  // disk; "" when absent or not a regular file.
  std::string PacketFile(const std::string& name) const;
  // False (with the refusal shown) when an expected member is a link, device or directory.
  bool MembersArePlainFiles(const std::string& id);
  // Adds the record unless the base holds it, flushing at every durable point; false when
  // the add or the flush failed.
  bool StoreOnce(const base::MessageRecord& record, base::MessageIdentity identity);
  bool MakeDurable();
  bool StoreReport(const std::string& id, const std::vector<uint8_t>& report);
  // False when a QWK packet was damaged or not stored whole; it then stays.
  bool ImportQwkFiles(const FoundPacket& packet, bool storeReport);
  // Stores the report as messages or shows it; false when it could be neither.
  bool DeliverReport(const std::string& id, const std::vector<uint8_t>& report,
                     bool storeAsMessages);
  // With /NOZIP: whether any of the packet's files of `id` is in the work directory.
  bool WorkDirHoldsPacket(const std::string& id) const;

  ImportSettings s_;
  ImportHost& host_;
  std::string from_ = s_.workDir;  // where the packet's files are read from
  // Files of the packet read so far; with /NOZIP they are deleted once the import is
  // durable (in a room they go with the room).
  std::vector<std::string> consumed_;
  size_t stored_ = 0;
  size_t durable_ = 0;    // of stored_, those a flush made durable
  bool grouped_ = false;  // the adds go in groups (safe mode)
  size_t alreadyThere_ = 0;
  // The mail file is missing or damaged: what was read is stored, the packet is kept.
  bool mailIncomplete_ = false;
  // The current packet's report: parts added to the base, and parts it held already (not
  // counted as mail in its summary).
  size_t reportAdded_ = 0;
  size_t reportHeld_ = 0;
  std::vector<ImportSummary> summaries_;
};

}  // namespace zr::door
