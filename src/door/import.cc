#include "door/import.h"

#include <cstring>

#include "base/day_number.h"
#include "door/bbs_identifier.h"
#include "door/bbs_list.h"
#include "door/conference_file.h"
#include "door/conference_listing.h"
#include "door/door_mail_file.h"
#include "door/door_text.h"
#include "door/qwk_import.h"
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
std::string FindFile(const std::string& directory, const std::string& name) {
  std::string onDisk;
  if (!platform::FindNameCaseBlind(directory, name, onDisk)) return "";
  std::string path = platform::JoinPath(directory, onDisk);
  return platform::IsRegularFile(path) ? path : "";
}

// The report's message header: the same for every part.
base::MessageRecord ReportHeader(const std::string& id) {
  base::MessageRecord r;
  r.To = "YOU";
  r.From = "ZEPHYRIN DOOR";
  r.Subject = "SESSION REPORT";
  r.Date = base::Today();
  r.Time = base::TimeNow();
  r.ImportDate = r.Date;
  r.BbsId = id;
  return r;
}

}  // namespace

std::string PacketLabel(const FoundPacket& packet) {
  return packet.kind == PacketKind::Qwk ? packet.id + " (QWK)" : packet.id;
}

std::string BatchIdentifier(const std::string& parameter) {
  return fields::TrimBlanks(fields::UpperCase(parameter.substr(0, kMaxBbsIdLength)));
}

std::vector<std::string> UnpackArguments(const std::string& pkunzipPath, const std::string& archive,
                                         const std::string& workDir) {
  std::string program = LowerCase(BaseName(pkunzipPath));
  std::string destination = workDir.empty() ? "." : workDir;
  if (program == "unzip") return {pkunzipPath, "-o", "-j", archive, "-d", destination};
  return {pkunzipPath, "-o", archive, destination};
}

void PacketImport::MakeWorkDirectory(bool announce) {
  if (platform::MakeDirectory(s_.workDir) == 0 && announce) {
    host_.ShowStatus("Work Directory Created...");
  }
}

std::string PacketImport::WorkFile(const std::string& name) const {
  return FindFile(s_.workDir, name);
}

void PacketImport::ImportPacket() {
  MakeWorkDirectory(true);
  std::vector<FoundPacket> packets = ScanDownloadDir();
  if (packets.empty()) {
    if (!s_.downloadDir.empty()) host_.ShowStatus("No File in Download Dir to Import!");
    return;
  }
  std::vector<std::string> ids;
  for (const FoundPacket& p : packets) ids.push_back(PacketLabel(p));
  int picked = host_.PickPacket(ids);
  if (picked < 0 || static_cast<size_t>(picked) >= packets.size()) return;
  FoundPacket packet = packets[static_cast<size_t>(picked)];
  if (!UnpackPacket(packet)) return;
  ImportFiles(packet, s_.doorTextInMessage);
}

bool PacketImport::WorkDirHoldsPacket(const std::string& id) const {
  for (const char* extension : {".LST", ".ml", ".TXT"}) {
    if (!WorkFile(id + extension).empty()) return true;
  }
  return false;
}

bool PacketImport::ImportPacketBatch(const std::string& parameter) {
  FoundPacket packet{BatchIdentifier(parameter), ""};
  if (!IsValidBbsId(packet.id)) {
    host_.ShowStatus(BbsIdRefusal(packet.id));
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
    std::string path = FindFile(s_.downloadDir, packet.id + std::string(ExtensionOf(kind)));
    if (!path.empty()) found.push_back({packet.id, BaseName(path), kind});
  }
  if (found.empty()) {
    host_.ShowStatus(packet.id + " isn't available to import!");
    return false;
  }
  bool imported = true;
  for (const FoundPacket& p : found) {
    bool done = UnpackPacket(p) && ImportFiles(p, true);
    imported = imported && done;
  }
  return imported;
}

bool PacketImport::ImportFiles(const FoundPacket& packet, bool storeReport) {
  if (packet.kind == PacketKind::Qwk) return ImportQwkFiles(packet, storeReport);
  ImportConferenceListing(packet.id);
  ImportMail(packet.id);
  ImportDoorText(packet.id, storeReport);
  RemovePackets(packet);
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
    if (!IsValidBbsId(stem)) {
      refused.push_back(stem);
      continue;
    }
    std::string id = fields::UpperCase(stem);
    bool listed = false;
    for (const FoundPacket& p : packets) listed = listed || (p.id == id && p.kind == kind);
    if (!listed) packets.push_back({id, entry.name, kind});
  }
  for (const std::string& stem : refused) host_.ShowStatus(BbsIdRefusal(stem));
  return packets;
}

bool PacketImport::UnpackPacket(const FoundPacket& packet) {
  if (packet.kind == PacketKind::Qwk && IsOwnDirectory(s_.workDir, s_.listDirectory)) {
    host_.ShowStatus("Set a Work Directory of its own before importing QWK packets!");
    return false;
  }
  if (s_.noZip) return true;
  host_.CloseBase();
  if (s_.pkunzipPath.empty()) {
    host_.ShowStatus("You must define a path to PKUNZIP Before Importing.");
    return false;
  }
  MakeWorkDirectory(false);
  // A QWK packet's members have fixed names: none left by an earlier packet may mix in.
  if (packet.kind == PacketKind::Qwk) RemoveQwkMembers(s_.workDir);
  std::string archive = platform::JoinPath(s_.downloadDir, packet.fileName);
  ArchiverRun run =
      host_.RunArchiver("PKUNZIP.EXE", UnpackArguments(s_.pkunzipPath, archive, s_.workDir));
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
  std::string path = WorkFile(id + ".LST");
  std::vector<uint8_t> bytes;
  if (path.empty() || platform::ReadWholeFile(path, bytes) != 0) {
    host_.ShowStatus("No Conference Listing in Downloaded File!");
    return;
  }
  ConferenceListing listing;
  ListingStatus status = DecodeConferenceListing(bytes, listing);
  platform::RemoveFile(path);
  if (status != ListingStatus::Ok) {
    host_.ShowStatus("Conference Listing from Door is Damaged!");
    return;
  }
  ListingHeader header = listing.header.value_or(ListingHeader{0, kDefaultMaxLines});
  UpdateBbs(id, header.DoorFormat, header.MaxMessageLines, s_.listDirectory);

  std::vector<ConferenceRecord> old;
  if (LoadConferenceFile(id, old, SIZE_MAX, false, s_.listDirectory) != 0 ||
      SaveConferenceFile(id, KeepRequests(old, std::move(listing.entries)), s_.listDirectory) !=
          0) {
    host_.FatalError("Unable to Open " + id + ".LST!");
  }
}

void PacketImport::ImportMail(const std::string& id) {
  host_.ShowBusy("Adding Mail...");
  host_.OpenBase();
  std::string path = WorkFile(id + ".ml");
  DoorMailFile reader;
  if (path.empty() || reader.Open(path, HeaderForm::Detect) != 0) {
    host_.CloseBusy();
    host_.ShowStatus("No Mail from BBS...");
    return;
  }
  ReadStatus status = ReadStatus::End;
  bool anyMessage = false;
  const int32_t today = base::Today();
  for (;;) {
    base::MessageRecord record;
    status = reader.Next(record);
    if (status != ReadStatus::Message) break;
    anyMessage = true;
    record.ImportDate = today;
    record.BbsId = id;
    if (!record.HasEmptyText()) host_.AddMessage(record);
  }
  host_.FlushBase();
  platform::RemoveFile(path);
  host_.CloseBusy();
  if (status != ReadStatus::End) {
    host_.ShowStatus("error : Bad Messages File from Door!");
  } else if (!anyMessage) {
    host_.ShowStatus("No Mail from BBS...");
  }
}

void PacketImport::StoreReport(const std::string& id, const std::vector<uint8_t>& report) {
  host_.OpenBase();
  host_.ShowBusy("Adding Door's Message...");
  const base::MessageRecord header = ReportHeader(id);
  for (std::vector<uint8_t>& part : SplitDoorText(report)) {
    base::MessageRecord record = header;
    record.SetText(std::move(part));
    host_.AddMessage(record);
  }
  host_.CloseBusy();
}

bool PacketImport::DeliverReport(const std::string& id, const std::vector<uint8_t>& report,
                                 bool storeAsMessages) {
  if (report.size() > kLongestShownReport || storeAsMessages) {
    StoreReport(id, report);
    return true;
  }
  return host_.ShowDoorText(report);
}

void PacketImport::ImportDoorText(const std::string& id, bool storeAsMessages) {
  std::string path = WorkFile(id + ".TXT");
  std::vector<uint8_t> report;
  if (path.empty() || platform::ReadWholeFile(path, report) != 0) {
    host_.ShowStatus("Unable to open Reader Text File!");
    return;
  }
  if (!DeliverReport(id, report, storeAsMessages)) {
    host_.ShowStatus("Unable to Open " + id + ".TXT!");
    return;
  }
  platform::RemoveFile(path);
}

bool PacketImport::ImportQwkFiles(const FoundPacket& packet, bool storeReport) {
  QwkImportResult result = QwkImport(s_, host_).Import(packet.id);
  // The texts are gone from the work directory by now: what cannot be shown is stored.
  if (!result.report.empty() && !DeliverReport(packet.id, result.report, storeReport)) {
    host_.ShowStatus("Unable to show the texts of " + packet.id + ".QWK: stored as a message.");
    StoreReport(packet.id, result.report);
  }
  if (result.complete) RemovePackets(packet);
  return result.complete;
}

void PacketImport::RemovePackets(const FoundPacket& packet) {
  std::string upload = packet.id + (packet.kind == PacketKind::Qwk ? ".REP" : ".UL");
  for (const std::string& path :
       {FindFile(s_.downloadDir, packet.fileName), FindFile(s_.uploadDir, upload)}) {
    if (!path.empty()) platform::RemoveFile(path);
  }
}

}  // namespace zr::door
