#include "door/export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bbs/bbs_identifier.h"
#include "bbs/bbs_list.h"
#include "door/door_message.h"
#include "door/import.h"
#include "door/mail_request.h"
#include "door/mail_request_editor.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "qwk/qwk_door.h"

namespace zr::door {

namespace {

constexpr const char* kPartSuffix = ".part";

std::string UploadMailName(const std::string& id) {
  return id + ".UML";
}

std::string DirectoryOrCurrent(const std::string& directory) {
  return directory.empty() ? "." : directory;
}

}  // namespace

base::SearchExample OutgoingExample(const std::string& id) {
  base::SearchExample example = base::ClearedExample();
  example.BbsId = id;
  example.Outgoing = 1;
  return example;
}

std::vector<std::string> PackArguments(const std::string& pkzipPath, const std::string& archive,
                                       const std::string& id) {
  return PackArguments(pkzipPath, archive, {kMailRequestName, UploadMailName(id)});
}

std::vector<std::string> PackArguments(const std::string& pkzipPath, const std::string& archive,
                                       const std::vector<std::string>& members) {
  std::vector<std::string> arguments = {pkzipPath, "-m", archive};
  arguments.insert(arguments.end(), members.begin(), members.end());
  return arguments;
}

bool PacketExport::TakesNoRequests(const std::string& id) const {
  if (!qwk::IsQwkBbs(id, s_.listDirectory)) return false;
  const std::optional<qwk::DoorConfig> door = qwk::LoadDoorConfig(id, s_.listDirectory);
  return door && !door->toDoorExt && door->controlName.empty();
}

std::vector<std::string> PacketExport::SubscriptionMarks(
    const std::string& id, const std::vector<bbs::ConferenceRecord>& table) const {
  std::vector<std::string> marks;
  if (!qwk::IsQwkBbs(id, s_.listDirectory)) return marks;
  const std::vector<qwk::QwkMapEntry> map = qwk::LoadQwkMap(id, s_.listDirectory);
  for (const bbs::ConferenceRecord& conference : table) {
    const std::optional<qwk::QwkMapEntry> entry = qwk::FindByName(map, conference.Name);
    marks.push_back(SubscriptionMark(entry ? entry->MailSent : 0));
  }
  return marks;
}

bool PacketExport::MakeWorkDirectory() {
  if (s_.workDir.empty()) return true;
  int rc = platform::MakeDirectory(s_.workDir);
  if (rc == 0) {
    host_.ShowStatus("Work Directory Created...");
    return true;
  }
  if (rc == EEXIST && platform::IsDirectory(s_.workDir)) return true;
  host_.ShowStatus(std::string("Unable to create the Work Directory : ") + std::strerror(rc));
  return false;
}

bool PacketExport::UploadDirectoryUsable() {
  if (s_.noZip || platform::IsWritableDirectory(DirectoryOrCurrent(s_.uploadDir))) return true;
  host_.ShowStatus("Your Upload Directory is missing or not writable!");
  return false;
}

bool PacketExport::MakeBuildDirectory() {
  room_.emplace(s_.workDir, "export");
  if (room_->Ready()) {
    buildDir_ = room_->Path();
    return true;
  }
  host_.ShowStatus(std::string("Unable to work in the Work Directory : ") +
                   std::strerror(room_->Error()));
  room_.reset();
  return false;
}

bool PacketExport::WriteMember(const std::string& name, const std::vector<uint8_t>& bytes,
                               const platform::LocalStamp* stamp) {
  const std::string path = platform::JoinPath(buildDir_, name);
  const std::string part = path + kPartSuffix;
  if (platform::WriteWholeFile(part, bytes) != 0 ||
      (stamp != nullptr && platform::SetFileTimes(part, *stamp) != 0)) {
    platform::RemoveFile(part);
    return false;
  }
  return platform::RenameFile(part, path) == 0;
}

std::vector<bbs::ConferenceRecord> PacketExport::LoadConferences(const std::string& id) {
  host_.ShowBusy("Loading Conference Information...");
  std::vector<bbs::ConferenceRecord> table;
  bbs::LoadConferenceFile(id, table, kMaxExportConferences, false, s_.listDirectory);
  host_.CloseBusy();
  if (table.empty()) host_.ShowStatus("No Conference Information Available.");
  return table;
}

void PacketExport::SaveConferences(const std::string& id,
                                   const std::vector<bbs::ConferenceRecord>& table) {
  // The table holds at most the first 999 conferences; those behind them stay as stored.
  std::vector<bbs::ConferenceRecord> stored;
  bbs::LoadConferenceFile(id, stored, SIZE_MAX, false, s_.listDirectory);
  if (stored.size() > table.size()) {
    std::copy(table.begin(), table.end(), stored.begin());
  } else {
    stored = table;
  }
  if (bbs::SaveConferenceFile(id, stored, s_.listDirectory) != 0) {
    host_.ShowStatus("Unable to open " + id + ".CNF File!");
  }
}

bool PacketExport::WriteMailRequest(const std::vector<bbs::ConferenceRecord>& table) {
  if (WriteMember(kMailRequestName, EncodeMailRequest(table))) return true;
  host_.ShowStatus("Unable to open INSTRUCT file!");
  return false;
}

bool PacketExport::ExtractReplies(const std::string& id) {
  extracted_.clear();
  if (!host_.OpenBase()) return false;
  const HeaderForm form =
      bbs::FindBbsDoorFormat(id, s_.listDirectory) != 0 ? HeaderForm::Long : HeaderForm::Short;
  const base::SearchExample example = OutgoingExample(id);
  host_.ShowBusy("Extracting Mail To Upload...");
  std::vector<uint8_t> bytes;
  base::MessageRecord buffer;
  store::RecordRef ref = 0;
  for (bool first = true; host_.FindNextMatch(first, example, buffer, ref); first = false) {
    AppendDoorMessage(bytes, buffer, form);
    extracted_.push_back(ref);
  }
  const bool written = WriteMember(UploadMailName(id), bytes);
  host_.CloseBusy();
  if (!written) {
    extracted_.clear();
    host_.ShowStatus("Unable to Export Mail From Base!");
  }
  return written;
}

bool PacketExport::MoveMembersToWorkDirectory(const std::vector<std::string>& members) {
  for (const std::string& name : members) {
    if (platform::RenameFile(platform::JoinPath(buildDir_, name),
                             platform::JoinPath(s_.workDir, name)) != 0) {
      host_.ShowStatus("Unable to move " + name + " into the Work Directory!");
      return false;
    }
  }
  return true;
}

bool PacketExport::PackPacket(const std::string& id) {
  return PackMembers(id + ".UL", {kMailRequestName, UploadMailName(id)});
}

bool PacketExport::PackMembers(const std::string& packetName,
                               const std::vector<std::string>& members) {
  if (s_.noZip) return MoveMembersToWorkDirectory(members);
  host_.CloseBase();
  if (s_.pkzipPath.empty()) {
    host_.ShowStatus("You must define a path to PKZIP before exporting!");
    return false;
  }
  // The archiver runs in the private directory, so the packet's path must not depend on
  // the current directory.
  const std::string archive = platform::FullPath(platform::JoinPath(s_.uploadDir, packetName));
  ArchiverRun run =
      host_.RunArchiver("PKZIP.EXE", PackArguments(s_.pkzipPath, archive, members), buildDir_);
  if (run.runResult != 0) {
    host_.ShowStatus("Unable to run " + s_.pkzipPath + " : " + std::strerror(run.runResult));
    return false;
  }
  if (run.returnCode != 0 || !platform::IsRegularFile(archive)) {
    host_.ShowStatus("Error Zipping File!");
    return false;
  }
  return true;
}

void PacketExport::MarkRepliesSent() {
  if (extracted_.empty()) return;
  bool allMarked = host_.OpenBase();
  base::MessageRecord record;
  for (store::RecordRef ref : allMarked ? extracted_ : std::vector<store::RecordRef>{}) {
    if (!host_.ReadMessage(ref, record) || record.Outgoing != 1) continue;
    record.Outgoing = 0;
    allMarked = host_.RewriteMessage(ref, record) && allMarked;
  }
  if (allMarked) host_.FlushBase();
  extracted_.clear();
  // The packet holds them all; one left marked is only sent again with the next packet.
  if (!allMarked) host_.ShowStatus("Unable to mark every exported message as sent!");
}

bool PacketExport::SendPacket(const std::string& id,
                              const std::vector<bbs::ConferenceRecord>& table,
                              bool showRequestsBusy) {
  if (!MakeBuildDirectory()) return false;
  if (qwk::IsQwkBbs(id, s_.listDirectory)) {
    bool sent = SendRep(id);
    room_.reset();  // removes the room whole
    buildDir_.clear();
    return sent;
  }
  if (showRequestsBusy) host_.ShowBusy("Working on Conference List...");
  bool requested = WriteMailRequest(table);
  if (showRequestsBusy) host_.CloseBusy();
  bool sent = requested && ExtractReplies(id) && PackPacket(id);
  if (sent) {
    summary_ = ExportSummary{id, extracted_.size(), s_.noZip ? UploadMailName(id) : id + ".UL"};
    MarkRepliesSent();
  }
  room_.reset();  // removes the room whole
  buildDir_.clear();
  return sent;
}

bool PacketExport::ExportPacket() {
  if (!MakeWorkDirectory()) return false;
  const std::string id = host_.SelectBbs();
  if (id.empty()) return true;
  if (!bbs::IsValidBbsId(id)) {
    host_.ShowStatus(bbs::BbsIdRefusal(id));
    return false;
  }
  std::vector<bbs::ConferenceRecord> table = LoadConferences(id);
  if (!table.empty()) {
    if (TakesNoRequests(id)) host_.ShowStatus(kNoOfflineConfiguration);
    host_.EditMailRequests(table, SubscriptionMarks(id, table));
    SaveConferences(id, table);
    if (!host_.AskExportNow()) return true;
    if (s_.uploadDir.empty()) {
      host_.ShowStatus("You Must Define Your Upload Directory First!");
      return false;
    }
  }
  if (!UploadDirectoryUsable()) return false;
  return SendPacket(id, table, !table.empty());
}

bool PacketExport::ExportPacketBatch(const std::string& parameter) {
  const std::string id = BatchIdentifier(parameter);
  if (!bbs::IsValidBbsId(id)) {
    host_.ShowStatus(bbs::BbsIdRefusal(id));
    return false;
  }
  if (!MakeWorkDirectory() || !UploadDirectoryUsable()) return false;
  if (!bbs::FindBbs(id, s_.listDirectory)) {
    host_.ShowWarning(id + " is not in BBS.LST: its packet is made all the same.");
  }
  return SendPacket(id, LoadConferences(id), false);
}

}  // namespace zr::door
