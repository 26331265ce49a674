#include "door/import.h"

#include <cstring>
#include <optional>

#include "base/day_number.h"
#include "bbs/bbs_identifier.h"
#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "door/conference_listing.h"
#include "door/door_message.h"
#include "door/door_text.h"
#include "door/mail_stream.h"
#include "door/qwk_import.h"
#include "door/sent_packets.h"
#include "door/work_room.h"
#include "fields/text.h"
#include "platform/directory.h"
#include "platform/file.h"

namespace zr::door {

namespace {

constexpr std::string_view kPacketExtension = ".DL";
constexpr std::string_view kQwkExtension = ".QWK";

std::string_view ExtensionOf(PacketKind kind) {
  return kind == PacketKind::Qwk ? kQwkExtension : kPacketExtension;
}

// Changes A to Z only, independent of the locale; other bytes pass unchanged.
std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The last part of a path, after "/" or "\".
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file `name` in `directory` whatever its case on disk, or "" when there is none.
// The listing is read up to its 1025 entries; what lies behind them is never used.
constexpr size_t kListingReadBound =
    kListingHeaderSize + (kMaxListingEntries + 1) * kListingEntrySize;
// MembersArePlainFiles checks these names before any of them is read.
const char* const kPacketMembers[] = {".LST", ".ml", ".TXT"};

// The report's message header: the same for every part.
base::MessageRecord ReportHeader(const std::string& id) {
  base::MessageRecord r;
  r.To = "YOU";
  r.From = "ZEPHYRIN DOOR";
  r.Subject = "SESSION REPORT";
  r.Date = base::Today();
  r.Time = base::TimeNow();
  // Copied from Date instead of asking for the day again, so the two agree even across midnight.
  r.ImportDate = r.Date;
  r.BbsId = id;
  return r;
}

}  // namespace

// A BBS can have a packet of each kind, and the suffix tells them apart in the list: ABC and ABC
// (QWK).
std::string PacketLabel(const FoundPacket& packet) {
  return packet.kind == PacketKind::Qwk ? packet.id + " (QWK)" : packet.id;
}

std::string BatchIdentifier(const std::string& parameter) {
  return fields::TrimBlanks(fields::UpperCase(parameter.substr(0, bbs::kMaxBbsIdLength)));
}

std::vector<std::string> UnpackArguments(const std::string& pkunzipPath, const std::string& archive,
                                         const std::string& workDir) {
  std::string program = LowerCase(BaseName(pkunzipPath));
  std::string destination = workDir.empty() ? "." : workDir;
  if (program == "unzip") return {pkunzipPath, "-o", "-j", archive, "-d", destination};
  return {pkunzipPath, "-o", archive, destination};
}

// A failure is not reported here, because an existing directory also gives a nonzero result. When
// a packet is to be unpacked, an unusable directory shows up as a room that is not ready.
void PacketImport::MakeWorkDirectory(bool announce) {
  if (platform::MakeDirectory(s_.workDir) == 0 && announce) {
    host_.ShowStatus("Work Directory Created...");
  }
}

// Missing and refused members both come back as an empty path. MembersArePlainFiles has to run
// first to tell them apart.
std::string PacketImport::PacketFile(const std::string& name) const {
  PacketMember member = FindPacketMember(from_, name);
  return member.state == PacketMember::State::Regular ? member.path : "";
}

bool PacketImport::ImportPacket() {
  MakeWorkDirectory(true);
  std::vector<FoundPacket> packets = ScanDownloadDir();
  if (packets.empty()) {
    if (!s_.downloadDir.empty()) host_.ShowStatus("No File in Download Dir to Import!");
    return false;
  }
  std::vector<std::string> ids;
  for (const FoundPacket& p : packets) ids.push_back(PacketLabel(p));
  int picked = host_.PickPacket(ids);
  // The picked index refers to ids, which was filled in the order of packets, so it serves for
  // both. A negative or too large index ends the import without a message.
  if (picked < 0 || static_cast<size_t>(picked) >= packets.size()) return false;
  return ImportFiles(packets[static_cast<size_t>(picked)], s_.doorTextInMessage);
}

// One member is enough, because the import steps treat a missing listing, mail file or report as a
// notice and go on.
bool PacketImport::WorkDirHoldsPacket(const std::string& id) const {
  for (const char* extension : {".LST", ".ml", ".TXT"}) {
    if (!PacketFile(id + extension).empty()) return true;
  }
  return false;
}

bool PacketImport::ImportPacketBatch(const std::string& parameter) {
  FoundPacket packet{BatchIdentifier(parameter), ""};
  if (!bbs::IsValidBbsId(packet.id)) {
    host_.ShowStatus(bbs::BbsIdRefusal(packet.id));
    return false;
  }
  MakeWorkDirectory(true);
  if (s_.noZip) {
    // The packet's files are in the work directory already; CONTROL.DAT or MESSAGES.DAT
    // tell a QWK one (never in the reader's own directory, where the base is MESSAGES.DAT).
    bool qwk = !IsOwnDirectory(s_.workDir, s_.listDirectory) && HoldsQwkPacket(s_.workDir);
    if (!qwk && !WorkDirHoldsPacket(packet.id)) {
      host_.ShowStatus(packet.id + " isn't available to import!");
      return false;
    }
    packet.kind = qwk ? PacketKind::Qwk : PacketKind::Native;
    packet.fileName = packet.id + std::string(ExtensionOf(packet.kind));
    return ImportFiles(packet, true);
  }
  std::vector<FoundPacket> found;
  for (PacketKind kind : {PacketKind::Native, PacketKind::Qwk}) {
    std::string path = FindRegularFile(s_.downloadDir, packet.id + std::string(ExtensionOf(kind)));
    if (!path.empty()) found.push_back({packet.id, BaseName(path), kind});
  }
  if (found.empty()) {
    host_.ShowStatus(packet.id + " isn't available to import!");
    return false;
  }
  bool imported = true;
  for (const FoundPacket& p : found) {
    bool done = ImportFiles(p, true);
    imported = imported && done;
  }
  return imported;
}

// Returns false in every case so that a caller can report and fail in one statement.
bool PacketImport::StoppedHere(const std::string& text) {
  host_.ShowStatus(text + ": the packet is kept.");
  return false;
}

bool PacketImport::ImportFiles(const FoundPacket& packet, bool storeReport) {
  reportAdded_ = 0;
  reportHeld_ = 0;
  if (packet.kind == PacketKind::Qwk && IsOwnDirectory(s_.workDir, s_.listDirectory)) {
    host_.ShowStatus("Set a Work Directory of its own before importing QWK packets!");
    return false;
  }
  // The base is opened before anything is unpacked or changed: a base that cannot take
  // the messages (in use, needing a rebuild, unwritable) must not cost the packet.
  if (!host_.OpenBase()) return StoppedHere(packet.id + " not imported");
  std::optional<WorkRoom> room;
  if (!s_.noZip) {
    if (s_.pkunzipPath.empty()) {
      host_.ShowStatus("You must define a path to PKUNZIP Before Importing.");
      return false;
    }
    MakeWorkDirectory(false);
    room.emplace(s_.workDir, "import");
    if (!room->Ready()) {
      host_.ShowStatus(room->FailureText());
      return false;
    }
    if (!UnpackPacket(packet, room->Path())) return false;
    from_ = room->Path();
  }
  bool done = false;
  if (packet.kind == PacketKind::Qwk) {
    // The QWK reader reads only plain files of their own (links are skipped there).
    done = ImportQwkFiles(packet, storeReport);
  } else {
    done = MembersArePlainFiles(packet.id) && ImportMembers(packet, storeReport);
  }
  from_ = s_.workDir;
  return done;
}

// Only a refused member stops the import. A missing one passes, because each import step deals
// with that itself. The check covers all members before the first one is read, so a refusal leaves
// the base unchanged.
bool PacketImport::MembersArePlainFiles(const std::string& id) {
  for (const char* extension : kPacketMembers) {
    PacketMember member = FindPacketMember(from_, id + extension);
    if (member.state != PacketMember::State::Refused) continue;
    host_.ShowStatus(member.refusal);
    return false;
  }
  return true;
}

bool PacketImport::ImportMembers(const FoundPacket& packet, bool storeReport) {
  const size_t storedBefore = stored_;
  const size_t alreadyBefore = alreadyThere_;
  ImportConferenceListing(packet.id);
  // The group of adds ends with every flush; only a flush inside the import opens the next
  // one, so that nothing after the import is held back.
  grouped_ = host_.GroupAdds();
  bool stored = ImportMail(packet.id) && ImportDoorText(packet.id, storeReport);
  // What was stored is made durable even when the import stopped, so that the next
  // import of the kept packet finds it and adds only the rest.
  bool durable = MakeDurable();
  if (!stored || !durable) {
    return StoppedHere(packet.id + " import stopped after " + std::to_string(StoredCount()) +
                       " new messages");
  }
  if (alreadyThere_ > 0) {
    host_.ShowStatus(std::to_string(alreadyThere_) + " messages were in the base already.");
  }
  if (mailIncomplete_) {
    host_.ShowStatus(packet.fileName + " is kept; " + std::to_string(StoredCount()) +
                     " message(s) read before the damage were added.");
    return false;
  }
  if (s_.noZip) {
    for (const std::string& path : consumed_) platform::RemoveFile(path);
  }
  consumed_.clear();
  RemovePackets(packet);
  summaries_.push_back({packet.id, stored_ - storedBefore - reportAdded_,
                        alreadyThere_ - alreadyBefore - reportHeld_, reportAdded_ > 0});
  return true;
}

std::vector<FoundPacket> PacketImport::ScanDownloadDir() {
  std::vector<FoundPacket> packets;
  if (s_.downloadDir.empty()) {
    host_.ShowStatus("You must define your Download Directory First!");
    return packets;
  }
  host_.ShowBusy("Scanning Download Directory...");
  // The native packets in directory order, then the QWK packets.
  std::vector<std::pair<platform::DirectoryEntry, PacketKind>> entries;
  for (PacketKind kind : {PacketKind::Native, PacketKind::Qwk}) {
    std::vector<platform::DirectoryEntry> found;
    platform::FindEntries(platform::JoinPath(s_.downloadDir, "*" + std::string(ExtensionOf(kind))),
                          found);
    for (auto& entry : found) entries.emplace_back(std::move(entry), kind);
  }
  host_.CloseBusy();
  std::vector<std::string> refused;
  for (const auto& [entry, kind] : entries) {
    if (entry.kind != platform::EntryKind::File || packets.size() >= kMaxPackets) continue;
    std::string stem = entry.name.substr(0, entry.name.size() - ExtensionOf(kind).size());
    if (!bbs::IsValidBbsId(stem)) {
      refused.push_back(stem);
      continue;
    }
    std::string id = fields::UpperCase(stem);
    bool listed = false;
    for (const FoundPacket& p : packets) listed = listed || (p.id == id && p.kind == kind);
    if (!listed) packets.push_back({id, entry.name, kind});
  }
  for (const std::string& stem : refused) host_.ShowStatus(bbs::BbsIdRefusal(stem));
  return packets;
}

// A nonzero runResult means the archiver did not run: a positive one is an error number for the
// status text, a negative one is fatal. returnCode is the archiver's own verdict.
bool PacketImport::UnpackPacket(const FoundPacket& packet, const std::string& room) {
  std::string archive = platform::JoinPath(s_.downloadDir, packet.fileName);
  ArchiverRun run =
      host_.RunArchiver("PKUNZIP.EXE", UnpackArguments(s_.pkunzipPath, archive, room));
  if (run.runResult < 0) {
    host_.FatalError("Unable to shell to PKZIP : Code = " + std::to_string(run.runResult));
  }
  if (run.runResult > 0) {
    host_.ShowStatus("Unable to run " + s_.pkunzipPath + " : " + std::strerror(run.runResult));
    return false;
  }
  if (run.returnCode != 0) {
    host_.ShowStatus("Error Unzipping File!");
    return false;
  }
  return true;
}

void PacketImport::ImportConferenceListing(const std::string& id) {
  std::string path = PacketFile(id + ".LST");
  std::vector<uint8_t> bytes;
  bool cut = false;
  if (path.empty() || platform::ReadFileBounded(path, kListingReadBound, bytes, cut) != 0) {
    host_.ShowStatus("No Conference Listing in Downloaded File!");
    return;
  }
  ConferenceListing listing;
  ListingStatus status = DecodeConferenceListing(bytes, listing);
  // BBS.LST and the .CNF hold what the listing said once they are written below.
  consumed_.push_back(path);
  if (status != ListingStatus::Ok) {
    host_.ShowStatus("Conference Listing from Door is Damaged!");
    return;
  }
  ListingHeader header = listing.header.value_or(ListingHeader{0, bbs::kDefaultMaxLines});
  bbs::UpdateBbs(id, header.DoorFormat, header.MaxMessageLines, s_.listDirectory);

  std::vector<bbs::ConferenceRecord> old;
  if (bbs::LoadConferenceFile(id, old, SIZE_MAX, false, s_.listDirectory) != 0 ||
      bbs::SaveConferenceFile(id, bbs::KeepRequests(old, std::move(listing.entries)),
                              s_.listDirectory) != 0) {
    host_.FatalError("Unable to Open " + id + ".LST!");
  }
}

// True means the message is in the base, whether added now or found there; false means that an add
// or a flush failed. Looking first is what lets a stopped import be repeated without doubling
// messages.
bool PacketImport::StoreOnce(const base::MessageRecord& record, base::MessageIdentity identity) {
  if (host_.HasMessage(record, identity)) {
    ++alreadyThere_;
    return true;
  }
  if (!host_.AddMessage(record)) return false;
  ++stored_;
  // With a limit of 100 and durable_ at 0, the 99th new message returns here and the 100th causes
  // a flush. Messages found in the base do not count. Without grouping there is no flush during
  // the import.
  if (!grouped_ || stored_ - durable_ < s_.messagesPerDurablePoint) return true;
  if (!MakeDurable()) return false;
  host_.GroupAdds();
  return true;
}

// durable_ moves up only after a successful flush, so it never counts messages that may still be
// lost.
bool PacketImport::MakeDurable() {
  if (!host_.FlushBase()) return false;
  durable_ = stored_;
  return true;
}

bool PacketImport::ImportMail(const std::string& id) {
  host_.ShowBusy("Adding Mail...");
  std::string path = PacketFile(id + ".ml");
  DoorMailStream mail;
  if (path.empty() || mail.Open(path) != 0) {
    host_.CloseBusy();
    host_.ShowStatus("No mail file " + id + ".ml in the packet!");
    mailIncomplete_ = true;
    return true;
  }
  ReadStatus status = ReadStatus::End;
  bool anyMessage = false;
  bool stored = true;
  const int32_t today = base::Today();
  while (stored) {
    base::MessageRecord record;
    status = mail.Next(record);
    if (status != ReadStatus::Message) break;
    anyMessage = true;
    record.ImportDate = today;
    record.BbsId = id;
    if (!record.HasEmptyText()) stored = StoreOnce(record, base::MessageIdentity::DoorMail);
  }
  host_.CloseBusy();
  if (!stored) return false;
  consumed_.push_back(path);
  if (status != ReadStatus::End) {
    host_.ShowStatus("error : Bad Messages File from Door!");
    mailIncomplete_ = true;
  } else if (!anyMessage) {
    host_.ShowStatus("No Mail from BBS...");
  }
  return true;
}

bool PacketImport::StoreReport(const std::string& id, const std::vector<uint8_t>& report) {
  host_.ShowBusy("Adding Door's Message...");
  const size_t addedBefore = stored_;
  const size_t heldBefore = alreadyThere_;
  const base::MessageRecord header = ReportHeader(id);
  bool stored = true;
  std::vector<std::vector<uint8_t>> parts = SplitDoorText(report);
  for (size_t i = 0; i < parts.size() && stored; ++i) {
    base::MessageRecord record = header;
    // The parts of a long report are numbered, so that parts of the same text (a report
    // that repeats itself) are not taken for one already in the base.
    if (parts.size() > 1) record.Number = std::to_string(i + 1);
    record.SetText(std::move(parts[i]));
    stored = StoreOnce(record, base::MessageIdentity::DoorReport);
  }
  host_.CloseBusy();
  reportAdded_ += stored_ - addedBefore;
  reportHeld_ += alreadyThere_ - heldBefore;
  return stored;
}

// A report above kLongestShownReport is stored even when the caller asked for display. False can
// come from the screen or from the base.
bool PacketImport::DeliverReport(const std::string& id, const std::vector<uint8_t>& report,
                                 bool storeAsMessages) {
  if (report.size() > kLongestShownReport || storeAsMessages) return StoreReport(id, report);
  return host_.ShowDoorText(report);
}

// A missing report, or one that cannot be shown, gives a notice and returns true. Only a failure
// to store it stops the import.
bool PacketImport::ImportDoorText(const std::string& id, bool storeAsMessages) {
  std::string path = PacketFile(id + ".TXT");
  std::vector<uint8_t> report;
  bool cut = false;
  if (path.empty() || platform::ReadFileBounded(path, kMaxReportBytes, report, cut) != 0) {
    host_.ShowStatus("Unable to open Reader Text File!");
    return true;
  }
  if (cut) {
    host_.ShowStatus(id + ".TXT is longer than " + std::to_string(kMaxReportBytes) +
                     " bytes: only its start is kept!");
  }
  if (report.size() > kLongestShownReport || storeAsMessages) {
    if (!StoreReport(id, report)) return false;
    // Added only after every part is stored, so with noZip a stopped import still finds the file
    // next time.
    consumed_.push_back(path);
    return true;
  }
  if (!host_.ShowDoorText(report)) {
    host_.ShowStatus("Unable to Open " + id + ".TXT!");
    return true;
  }
  // Shown once, as the door meant: it is not shown again even when the import stops.
  platform::RemoveFile(path);
  return true;
}

bool PacketImport::ImportQwkFiles(const FoundPacket& packet, bool storeReport) {
  // The QWK reader works in the room the packet was unpacked into (with /NOZIP: in the
  // work directory).
  ImportSettings settings = s_;
  settings.workDir = from_;
  grouped_ = host_.GroupAdds();
  QwkImportResult result = QwkImport(settings, host_).Import(packet.id);
  // The texts are gone from the work directory by now: what cannot be shown is stored.
  if (!result.report.empty() && !DeliverReport(packet.id, result.report, storeReport)) {
    host_.ShowStatus("Unable to show the texts of " + packet.id + ".QWK: stored as a message.");
    StoreReport(packet.id, result.report);
  }
  // Deleted only once every message is durably in the base.
  if (!MakeDurable() || !result.complete) return false;
  RemovePackets(packet);
  summaries_.push_back({packet.id, result.added, result.alreadyThere, reportAdded_ > 0});
  return true;
}

void PacketImport::RemovePackets(const FoundPacket& packet) {
  const std::string download = FindRegularFile(s_.downloadDir, packet.fileName);
  if (!download.empty()) platform::RemoveFile(download);
  // The reply packet of the last export may never have been uploaded: it is kept in
  // sent/ instead of being deleted.
  const std::string upload = packet.id + (packet.kind == PacketKind::Qwk ? ".REP" : ".UL");
  const std::string waiting = FindRegularFile(s_.uploadDir, upload);
  if (waiting.empty()) return;
  std::string kept;
  if (int rc = KeepSentPacket(s_.uploadDir, packet.id, waiting, kept); rc != 0) {
    host_.ShowStatus("Unable to move " + upload + " into " + SentFolder(s_.uploadDir) + " : " +
                     std::strerror(rc) + " - it stays in the Upload Directory.");
  }
}

}  // namespace zr::door
