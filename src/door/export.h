// Owns the export of upload packets: the conference table with its mail requests, the
// request file INSTRUCT, the reply file <BBSID>.UML and the packing of both into
// <BBSID>.UL in the upload directory. The steps reach the user, the message base and the
// archiver only through an ExportHost, so that they run under tests without a screen;
// export_screen.h gives the program's host and the menu and batch entries.
//
// A BBS whose conferences came from a QWK packet (it has a <BBSID>.QCN) gets a REP
// instead, written by qwk_export.cc.
//
// What export guarantees:
//   1. Every file name it forms comes from a BBS identifier that passed IsValidBbsId.
//   2. INSTRUCT and <BBSID>.UML are built in a private directory of their own inside the
//      work directory (the current directory when none is set), each under a temporary
//      name renamed when complete; the private directory is removed whole at the end, so
//      the work directory holds nothing of a failed export.
//   3. A message's Outgoing flag is cleared only after the packet holding it has been
//      made in the private directory, listed and found to hold exactly the members'
//      bytes, and put into the upload directory in one step (temporary name, rename)
//      (with /NOZIP: after both files stand complete in the work directory). An archiver
//      that cannot start, fails or writes anything else leaves every flag set.
//   4. A packet still waiting in the upload directory is never replaced by one without
//      its replies: the new packet holds them first, then the new ones, each once. A
//      waiting packet that cannot be read stops the export with every flag set; an
//      export with nothing new leaves it as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/base_reporter.h"
#include "base/message_record.h"
#include "base/search_example.h"
#include "bbs/conference_file.h"
#include "door/archiver_runner.h"
#include "door/transfer_summary.h"
#include "door/work_room.h"
#include "platform/file.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_rep.h"
#include "store/store_types.h"

namespace zr::door {

// The most conferences the request table holds.
constexpr size_t kMaxExportConferences = 999;
constexpr const char* kMailRequestName = "INSTRUCT";

// The settings an export uses (from ReaderConfig, /NOZIP and the current directory).
struct ExportSettings {
  std::string uploadDir;
  std::string workDir;
  std::string pkzipPath;
  std::string pkunzipPath;  // reads back a packet still waiting for upload
  bool noZip = false;
  std::string listDirectory;  // where BBS.LST and the .CNF files live; "" = current
  // A call to the BBS sends a reply packet only when it carries something: with this set,
  // a QWK export that has no reply nor request to send (and no packet waiting) writes no
  // REP. The menu's Export and /EXPORT write one whenever asked.
  bool onlyWhatIsNew = false;
};

// What an export needs of the program: the base's reporting (status, busy and fatal
// texts), the message base, the archiver and the screens of the interactive export.
class ExportHost : public virtual base::Reporter {
 public:
  // Opens the message base; false when it cannot be opened (the user has been told).
  virtual bool OpenBase() = 0;
  virtual void CloseBase() = 0;
  virtual void FlushBase() = 0;
  virtual bool FindNextMatch(bool first, const base::SearchExample& example,
                             base::MessageRecord& buffer, store::RecordRef& ref) = 0;
  // The stored message, or false when it cannot be read.
  virtual bool ReadMessage(store::RecordRef ref, base::MessageRecord& buffer) = 0;
  virtual bool RewriteMessage(store::RecordRef ref, const base::MessageRecord& record) = 0;

  virtual ArchiverRun RunArchiver(std::string_view title, const std::vector<std::string>& arguments,
                                  const std::string& workingDirectory) = 0;

  // The interactive steps: the BBS picked ("" for none), the request editor over the
  // table, and "  Export Mail Now? " (false for N or Esc).
  virtual std::string SelectBbs() = 0;
  // `marks`: a text for each conference's line to start with, or none.
  virtual void EditMailRequests(std::vector<bbs::ConferenceRecord>& table,
                                const std::vector<std::string>& marks) = 0;
  virtual bool AskExportNow() = 0;
  // A warning that does not stop the export (in batch: one line on standard error even
  // when the export works); a status message unless the host says otherwise.
  virtual void ShowWarning(const std::string& text) { ShowStatus(text); }
};

// Told when a QWK BBS's door takes no mail requests from a reader.
inline constexpr const char* kNoOfflineConfiguration =
    "This BBS takes no mail requests from a reader: change them on the BBS.";

// The search example of the messages to send: BbsId = id, Outgoing = 1, all else any.
base::SearchExample OutgoingExample(const std::string& id);

// The archiver's argument vector: -m ARCHIVE INSTRUCT <id>.UML, the two members relative
// to the directory the archiver runs in.
std::vector<std::string> PackArguments(const std::string& pkzipPath, const std::string& archive,
                                       const std::string& id);
// The same for any members: -m ARCHIVE MEMBER...
std::vector<std::string> PackArguments(const std::string& pkzipPath, const std::string& archive,
                                       const std::vector<std::string>& members);

class PacketExport {
 public:
  PacketExport(ExportSettings settings, ExportHost& host) : s_(std::move(settings)), host_(host) {}
  PacketExport(const PacketExport&) = delete;
  PacketExport& operator=(const PacketExport&) = delete;

  // The main menu's Export. False when a started export failed (nothing was sent).
  bool ExportPacket();
  // /EXPORT <BBSID>: the stored requests unchanged, the .CNF never rewritten, no
  // question asked. False when the export failed; no Outgoing flag changed then. A BBS
  // that BBS.LST does not hold is exported all the same, with a warning.
  bool ExportPacketBatch(const std::string& parameter);

  // What the export sent, once a packet was made.
  const std::optional<ExportSummary>& Summary() const { return summary_; }

 private:
  // The steps, in the order both entries use them. Each false return has told the user
  // why. They work in the build directory that SendPacket makes.
  std::vector<bbs::ConferenceRecord> LoadConferences(const std::string& id);
  // Rewrites the .CNF with the table; conferences behind the 999 the table holds keep
  // their stored requests.
  void SaveConferences(const std::string& id, const std::vector<bbs::ConferenceRecord>& table);
  bool WriteMailRequest(const std::vector<bbs::ConferenceRecord>& table);
  // Gathers the outgoing messages of `id` and their records' references.
  bool ExtractReplies(const std::string& id);
  // <id>.UML: the waiting packet's replies, then the outgoing ones it lacks.
  bool WriteUploadMail(const std::string& id);
  bool PackPacket(const std::string& id);
  // Packs the members of the build directory into `packetName` there, proves that it
  // holds exactly those members' bytes and puts it into the upload directory in one step
  // (with /NOZIP: moves the members into the work directory).
  bool PackMembers(const std::string& packetName, const std::vector<std::string>& members);
  // True when the zip `packet` lists exactly `members`, each with the size and CRC-32 of
  // the bytes written for it.
  bool HoldsExactly(const std::vector<uint8_t>& packet,
                    const std::vector<std::string>& members) const;
  bool PlacePacket(const std::string& packetName, const std::vector<uint8_t>& packet,
                   const std::vector<std::string>& members);
  // Clears the Outgoing flag of every message in extracted_.
  void MarkRepliesSent();

  // The packet an earlier export left for upload (with /NOZIP: its members in the work
  // directory), read into waiting_: the members among `names` it holds (the first is the
  // one that marks a waiting packet with /NOZIP). Unreadable has told the user.
  enum class Waiting { None, Read, Unreadable };
  Waiting ReadWaitingPacket(const std::string& packetName, const std::vector<std::string>& names);
  const std::vector<uint8_t>* WaitingMember(const std::string& name) const;
  // The bytes written into the build directory as `name`, or nullptr.
  const std::vector<uint8_t>* Member(const std::string& name) const;
  void TellWaitingKept(const std::string& packetName);

  // A QWK BBS whose last download offered neither TOREADER.EXT nor a DOOR.ID control
  // name: its door takes no mail requests from a reader.
  bool TakesNoRequests(const std::string& id) const;
  // For a QWK BBS, each conference's SubscriptionMark (as the door has it); else none.
  std::vector<std::string> SubscriptionMarks(const std::string& id,
                                             const std::vector<bbs::ConferenceRecord>& table) const;
  bool MakeWorkDirectory();
  bool UploadDirectoryUsable();
  // The sealed room the members are built in (work_room.h); false when it cannot be made.
  bool MakeBuildDirectory();
  // Writes `bytes` into the build directory as `name` through a temporary name, with the
  // file times of `stamp` when given.
  bool WriteMember(const std::string& name, const std::vector<uint8_t>& bytes,
                   const platform::LocalStamp* stamp = nullptr);
  bool MoveMembersToWorkDirectory(const std::vector<std::string>& members);
  // The upload packet of a native BBS: INSTRUCT and <id>.UML into <id>.UL.
  bool SendUploadPacket(const std::string& id);
  // The reply packet of a QWK BBS (qwk_export.cc): <id>.MSG with HEADERS.DAT and
  // TODOOR.EXT into <id>.REP continuing a waiting one, the flags cleared and <id>.QCN's
  // MailSent saved once the REP is proven.
  bool SendRep(const std::string& id);
  bool WriteRepMembers(const std::string& id, const qwk::RepBuild& rep,
                       std::vector<std::string>& members);
  // WriteMailRequest, ExtractReplies, PackPacket and the marks, for both entries.
  bool SendPacket(const std::string& id, const std::vector<bbs::ConferenceRecord>& table,
                  bool showRequestsBusy);

  ExportSettings s_;
  ExportHost& host_;
  std::optional<WorkRoom> room_;  // while SendPacket runs
  std::string buildDir_;          // the room's path
  struct PacketFile {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<PacketFile> members_;  // written into the build directory
  std::vector<PacketFile> waiting_;  // of the packet waiting for upload
  std::vector<base::MessageRecord> outgoing_;
  std::vector<store::RecordRef> extracted_;
  std::optional<ExportSummary> summary_;
};

}  // namespace zr::door
