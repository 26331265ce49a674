/*
 * Makes the packet that carries a BBS's mail requests and outgoing replies, and clears the
 * replies' outgoing mark once it is in place. ExportPacket asks the user through host_,
 * ExportPacketBatch asks nothing, and both end in SendPacket. That builds the members in a room of
 * its own, merges in what a packet still waiting for upload holds, then packs, checks and places
 * the result. The steps share members_, waiting_, outgoing_ and extracted_, so their order
 * matters: the request is written and the replies extracted before SendUploadPacket runs, and
 * MarkRepliesSent comes last, so that a failure before it leaves the replies marked for the next
 * export.
 */
#include "door/export.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "bbs/bbs_identifier.h"
#include "bbs/bbs_list.h"
#include "door/door_message.h"
#include "door/import.h"
#include "door/mail_request.h"
#include "door/mail_request_editor.h"
#include "door/upload_mail_merge.h"
#include "fields/text.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "qwk/qwk_door.h"
#include "zip/zip_crc.h"
#include "zip/zip_directory.h"

namespace zr::door {

namespace {

// A member is written under this suffix and renamed when complete, so its real name does not
// appear on a half-written file.
constexpr const char* kPartSuffix = ".part";
constexpr const char* kWaitingRoom = "waiting";
// The most of one member of a waiting packet that is read back.
constexpr size_t kLongestWaitingMember = 256u * 1024 * 1024;

std::string UploadMailName(const std::string& id) {
  return id + ".UML";
}

std::string DirectoryOrCurrent(const std::string& directory) {
  return directory.empty() ? "." : directory;
}

}  // namespace

// The search pattern for replies not yet sent: the messages of this BBS whose Outgoing is 1, the
// value MarkRepliesSent later sets to 0.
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

// The switch -m makes the archiver delete the member files once they are in the archive, so later
// checks must use the bytes kept in members_.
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

// One mark for each conference, in table order, so that the editor can pair them by index; a
// conference not in the map is marked as if its MailSent were 0. Empty for a BBS that is not QWK.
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
  // EEXIST also comes back when a plain file has the name, so the path must prove to be a
  // directory as well.
  if (rc == EEXIST && platform::IsDirectory(s_.workDir)) return true;
  host_.ShowStatus(std::string("Unable to create the Work Directory : ") + std::strerror(rc));
  return false;
}

// With noZip the members end in the work directory and the upload directory does not matter, so it
// is not tested.
bool PacketExport::UploadDirectoryUsable() {
  if (s_.noZip || platform::IsWritableDirectory(DirectoryOrCurrent(s_.uploadDir))) return true;
  host_.ShowStatus("Your Upload Directory is missing or not writable!");
  return false;
}

// Sets buildDir_, which the member, unpacking and packing steps rely on, and leaves room_ empty on
// failure. SendPacket resets both when the export ends.
bool PacketExport::MakeBuildDirectory() {
  // Packets used to be made in the upload directory: zip temporaries a stopped run left
  // there go too.
  if (!s_.noZip) SweepStaleRooms(DirectoryOrCurrent(s_.uploadDir));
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

// Writes the file and also keeps its bytes in members_, against which HoldsExactly later compares
// the archive. A given stamp is set before the rename, so the file has its final times when its
// real name appears.
bool PacketExport::WriteMember(const std::string& name, const std::vector<uint8_t>& bytes,
                               const platform::LocalStamp* stamp) {
  const std::string path = platform::JoinPath(buildDir_, name);
  const std::string part = path + kPartSuffix;
  if (platform::WriteWholeFile(part, bytes) != 0 ||
      (stamp != nullptr && platform::SetFileTimes(part, *stamp) != 0)) {
    platform::RemoveFile(part);
    return false;
  }
  if (platform::RenameFile(part, path) != 0) return false;
  members_.push_back({name, bytes});
  return true;
}

const std::vector<uint8_t>* PacketExport::Member(const std::string& name) const {
  for (const PacketFile& m : members_) {
    if (m.name == name) return &m.bytes;
  }
  return nullptr;
}

// Fills waiting_ with those of the names that an earlier packet, not yet uploaded, still holds.
// None means there is no such packet; Unreadable means one exists but could not be read, and the
// export must stop, since going on would replace it and lose its replies.
PacketExport::Waiting PacketExport::ReadWaitingPacket(const std::string& packetName,
                                                      const std::vector<std::string>& names) {
  waiting_.clear();
  std::string from = s_.workDir;
  if (!s_.noZip) {
    const std::string packet = FindRegularFile(DirectoryOrCurrent(s_.uploadDir), packetName);
    if (packet.empty()) return Waiting::None;
    from = platform::JoinPath(buildDir_, kWaitingRoom);
    if (s_.pkunzipPath.empty()) {
      host_.ShowStatus("You must define a path to PKUNZIP before exporting: " + packetName +
                       " waits in the Upload Directory.");
      return Waiting::Unreadable;
    }
    // A directory that cannot be made is turned into a failed run, so both cases end in the same
    // refusal below.
    ArchiverRun run =
        platform::MakeDirectory(from) == 0
            ? host_.RunArchiver("PKUNZIP.EXE", UnpackArguments(s_.pkunzipPath, packet, from), "")
            : ArchiverRun{ENOENT, 0};
    if (run.runResult != 0 || run.returnCode != 0) {
      host_.ShowStatus("Unable to read " + packetName +
                       " waiting in the Upload Directory: nothing was exported.");
      return Waiting::Unreadable;
    }
  } else if (FindRegularFile(DirectoryOrCurrent(from), names.front()).empty()) {
    // Without zipping, the members lie loose in the work directory, and the first name in the list
    // alone decides whether anything waits. The caller therefore puts the upload mail file first.
    return Waiting::None;
  }
  for (const std::string& name : names) {
    PacketMember member = FindPacketMember(DirectoryOrCurrent(from), name);
    // A packet may lack a member: WaitingMember then gives null and the callers treat it as
    // nothing to merge or compare.
    if (member.state == PacketMember::State::Missing) continue;
    PacketFile file{name, {}};
    bool cut = false;
    // A member cut at the size limit counts as unreadable, because merging only its beginning
    // would drop the replies behind the cut.
    if (member.state == PacketMember::State::Refused ||
        platform::ReadFileBounded(member.path, kLongestWaitingMember, file.bytes, cut) != 0 ||
        cut) {
      host_.ShowStatus("Unable to read " + name + " of the waiting " + packetName +
                       ": nothing was exported.");
      return Waiting::Unreadable;
    }
    waiting_.push_back(std::move(file));
  }
  return Waiting::Read;
}

const std::vector<uint8_t>* PacketExport::WaitingMember(const std::string& name) const {
  for (const PacketFile& m : waiting_) {
    if (m.name == name) return &m.bytes;
  }
  return nullptr;
}

void PacketExport::TellWaitingKept(const std::string& packetName) {
  host_.ShowStatus(packetName + " waits for upload; there is nothing new to add to it.");
}

std::vector<bbs::ConferenceRecord> PacketExport::LoadConferences(const std::string& id) {
  host_.ShowBusy("Loading Conference Information...");
  std::vector<bbs::ConferenceRecord> table;
  bbs::LoadConferenceFile(id, table, kMaxExportConferences, false, s_.listDirectory);
  host_.CloseBusy();
  if (table.empty()) host_.ShowStatus("No Conference Information Available.");
  return table;
}

// Writes the edited table back over the front of the stored one. With 1200 conferences stored and
// 999 in the table, the first 999 are replaced and the last 201 kept; saving the table alone would
// delete those 201.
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

// Collects the outgoing replies in outgoing_ and their places in the base in extracted_, so that
// they can be marked after packing without a second search. False means that the base did not
// open; finding no replies is a success.
bool PacketExport::ExtractReplies(const std::string& id) {
  extracted_.clear();
  outgoing_.clear();
  if (!host_.OpenBase()) return false;
  const base::SearchExample example = OutgoingExample(id);
  host_.ShowBusy("Extracting Mail To Upload...");
  base::MessageRecord buffer;
  store::RecordRef ref = 0;
  for (bool first = true; host_.FindNextMatch(first, example, buffer, ref); first = false) {
    outgoing_.push_back(buffer);
    extracted_.push_back(ref);
  }
  host_.CloseBusy();
  return true;
}

// Puts the replies of the waiting packet and the new ones into one upload mail file. The form must
// be the one the waiting file was written in, and both follow from the stored DoorFormat: 0 gives
// 143-byte headers, anything else 144-byte ones.
bool PacketExport::WriteUploadMail(const std::string& id) {
  const HeaderForm form =
      bbs::FindBbsDoorFormat(id, s_.listDirectory) != 0 ? HeaderForm::Long : HeaderForm::Short;
  std::vector<base::MessageRecord> waiting;
  const std::vector<uint8_t>* uml = WaitingMember(UploadMailName(id));
  if (uml != nullptr && !ReadWaitingUploadMail(*uml, form, waiting)) {
    host_.ShowStatus("The replies in the waiting " + id +
                     ".UL cannot be read: nothing was exported.");
    return false;
  }
  UploadMail mail = MergeUploadMail(waiting, outgoing_, form);
  // The texts are in mail.bytes now and their memory can go; extracted_ stays, as MarkRepliesSent
  // still needs it.
  outgoing_.clear();
  if (!WriteMember(UploadMailName(id), mail.bytes)) {
    host_.ShowStatus("Unable to Export Mail From Base!");
    return false;
  }
  return true;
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

// Gives true only when the members are where they belong: moved into the work directory with
// noZip, otherwise in a checked packet in the upload directory. The base is closed before the
// archiver runs, and MarkRepliesSent opens it again.
bool PacketExport::PackMembers(const std::string& packetName,
                               const std::vector<std::string>& members) {
  if (s_.noZip) return MoveMembersToWorkDirectory(members);
  host_.CloseBase();
  if (s_.pkzipPath.empty()) {
    host_.ShowStatus("You must define a path to PKZIP before exporting!");
    return false;
  }
  // The packet is made in the build directory, where the archiver runs, so that neither
  // it nor the archiver's temporary files touch the upload directory before it is proven.
  const std::string archive = platform::FullPath(platform::JoinPath(buildDir_, packetName));
  ArchiverRun run =
      host_.RunArchiver("PKZIP.EXE", PackArguments(s_.pkzipPath, archive, members), buildDir_);
  if (run.runResult != 0) {
    host_.ShowStatus("Unable to run " + s_.pkzipPath + " : " + std::strerror(run.runResult));
    return false;
  }
  std::vector<uint8_t> packet;
  bool cut = false;
  if (run.returnCode != 0 || platform::ReadFileBounded(archive, SIZE_MAX, packet, cut) != 0) {
    host_.ShowStatus("Error Zipping File!");
    return false;
  }
  // An exit code of 0 is not taken as proof: the listing must show the members before an older
  // packet is replaced.
  if (!HoldsExactly(packet, members)) {
    host_.ShowStatus("Error Zipping File! " + packetName +
                     " does not hold the replies: nothing was marked sent.");
    return false;
  }
  return PlacePacket(packetName, packet, members);
}

// Compares the packet's directory with the bytes in members_ by name, size and CRC-32. The equal
// count also rules out additional members. It reads the listing only and unpacks nothing.
bool PacketExport::HoldsExactly(const std::vector<uint8_t>& packet,
                                const std::vector<std::string>& members) const {
  std::vector<zip::ZipMember> listed;
  if (!zip::ListZipMembers(packet, listed) || listed.size() != members.size()) return false;
  for (const std::string& name : members) {
    const std::vector<uint8_t>* bytes = Member(name);
    // An archiver may store the names in another case (PKZIP upper-cases them).
    auto found = std::find_if(listed.begin(), listed.end(), [&](const zip::ZipMember& m) {
      return fields::UpperCase(m.name) == fields::UpperCase(name);
    });
    if (bytes == nullptr || found == listed.end() || found->size != bytes->size() ||
        found->crc32 != zip::ZipCrc32(*bytes)) {
      return false;
    }
  }
  return true;
}

bool PacketExport::PlacePacket(const std::string& packetName, const std::vector<uint8_t>& packet,
                               const std::vector<std::string>& members) {
  const std::string upload = DirectoryOrCurrent(s_.uploadDir);
  // A packet already there is replaced under the path it was found by, so that a name stored
  // differently does not leave two packets side by side.
  std::string target = FindRegularFile(upload, packetName);
  if (target.empty()) target = platform::JoinPath(upload, packetName);
  if (int rc = platform::ReplaceWholeFile(target, packet); rc != 0) {
    host_.ShowStatus("Unable to write " + packetName +
                     " to the Upload Directory : " + std::strerror(rc));
    return false;
  }
  // What the upload directory holds now is read back and listed once more.
  std::vector<uint8_t> placed;
  bool cut = false;
  // The limit is one byte above the expected size, so a file that is too long shows up as
  // different and does not pass as a matching beginning.
  if (platform::ReadFileBounded(target, packet.size() + 1, placed, cut) != 0 || placed != packet ||
      !HoldsExactly(placed, members)) {
    host_.ShowStatus(packetName +
                     " in the Upload Directory is not what was packed: nothing "
                     "was marked sent.");
    return false;
  }
  return true;
}

// Clears the outgoing mark of each extracted reply. It must run only after the packet is in place,
// and it empties extracted_, so a count of the replies has to be taken before.
void PacketExport::MarkRepliesSent() {
  if (extracted_.empty()) return;
  bool allMarked = host_.OpenBase();
  base::MessageRecord record;
  // The range is chosen once, before the loop: a base that did not open gives an empty one, while
  // a failed rewrite later on does not stop the remaining records.
  for (store::RecordRef ref : allMarked ? extracted_ : std::vector<store::RecordRef>{}) {
    if (!host_.ReadMessage(ref, record) || record.Outgoing != 1) continue;
    record.Outgoing = 0;
    // The rewrite stands before the &&, so it is still tried after an earlier one has failed.
    allMarked = host_.RewriteMessage(ref, record) && allMarked;
  }
  if (allMarked) host_.FlushBase();
  extracted_.clear();
  // The packet holds them all; one left marked is only sent again with the next packet.
  if (!allMarked) host_.ShowStatus("Unable to mark every exported message as sent!");
}

// Runs one whole export inside a fresh build room and clears the shared state on success and
// failure alike, so nothing carries over to the next packet. A QWK BBS goes to SendRep; for the
// others the && chain stops at the first step that fails.
bool PacketExport::SendPacket(const std::string& id,
                              const std::vector<bbs::ConferenceRecord>& table,
                              bool showRequestsBusy) {
  if (!MakeBuildDirectory()) return false;
  members_.clear();
  bool sent = false;
  if (qwk::IsQwkBbs(id, s_.listDirectory)) {
    sent = SendRep(id);
  } else {
    if (showRequestsBusy) host_.ShowBusy("Working on Conference List...");
    bool requested = WriteMailRequest(table);
    if (showRequestsBusy) host_.CloseBusy();
    sent = requested && ExtractReplies(id) && SendUploadPacket(id);
  }
  room_.reset();  // removes the room whole
  buildDir_.clear();
  members_.clear();
  waiting_.clear();
  return sent;
}

// Expects the request in members_ and the replies in outgoing_. When a waiting packet already
// holds the same request and there are no new replies, it is left as it is and the export counts
// as done.
bool PacketExport::SendUploadPacket(const std::string& id) {
  const std::string packetName = id + ".UL";
  Waiting waiting = ReadWaitingPacket(packetName, {UploadMailName(id), kMailRequestName});
  if (waiting == Waiting::Unreadable) return false;
  const std::vector<uint8_t>* request = WaitingMember(kMailRequestName);
  // Set before the early return, so a packet that is merely kept still has a summary, with 0
  // replies; a failed export takes it away again.
  summary_ = ExportSummary{id, 0, s_.noZip ? UploadMailName(id) : packetName};
  if (waiting == Waiting::Read && outgoing_.empty() && request != nullptr &&
      *request == *Member(kMailRequestName)) {
    TellWaitingKept(packetName);
    return true;
  }
  if (!WriteUploadMail(id) || !PackPacket(id)) {
    summary_.reset();
    return false;
  }
  // Counts only the replies added from the base in this run, not those merged from the waiting
  // packet.
  summary_->replies = extracted_.size();
  MarkRepliesSent();
  return true;
}

// The export with questions. An empty choice of BBS or a no to exporting now returns true, since
// the user's refusal is not a failure; the edited requests are saved before that question and so
// survive a no. Without conferences the editor and the question are skipped and the packet is made
// at once.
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
  // A BBS that is not listed gets only a warning, so an unattended run still produces its packet.
  if (!bbs::FindBbs(id, s_.listDirectory)) {
    host_.ShowWarning(id + " is not in BBS.LST: its packet is made all the same.");
  }
  return SendPacket(id, LoadConferences(id), false);
}

}  // namespace zr::door
