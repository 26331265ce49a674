// The reply packet of a QWK BBS: the part of PacketExport that writes <BBSID>.REP.
#include <string>
#include <vector>

#include "bbs/conference_file.h"
#include "door/export.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_rep.h"

namespace zr::door {

namespace {

constexpr const char* kHeadersName = "HEADERS.DAT";
constexpr const char* kToDoorName = "TODOOR.EXT";

std::span<const uint8_t> BytesOrNone(const std::vector<uint8_t>* bytes) {
  return bytes != nullptr ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>();
}

}  // namespace

bool PacketExport::WriteRepMembers(const std::string& id, const qwk::RepBuild& rep,
                                   std::vector<std::string>& members) {
  members = {id + ".MSG"};
  bool written = WriteMember(members[0], rep.files.msg);
  for (const auto& [name, bytes] :
       {std::pair<std::string, const std::vector<uint8_t>&>{kHeadersName, rep.files.headers},
        {kToDoorName, rep.toDoor}}) {
    if (bytes.empty()) continue;
    members.push_back(name);
    written = written && WriteMember(name, bytes);
  }
  if (!written) host_.ShowStatus("Unable to Export Mail From Base!");
  return written;
}

bool PacketExport::SendRep(const std::string& id) {
  const std::string packetName = id + ".REP";
  const std::string msgName = id + ".MSG";
  if (!ExtractReplies(id)) return false;
  Waiting waiting = ReadWaitingPacket(packetName, {msgName, kHeadersName, kToDoorName});
  if (waiting == Waiting::Unreadable) return false;
  qwk::WaitingRep before;
  const bool continues = waiting == Waiting::Read;
  if (continues &&
      (WaitingMember(msgName) == nullptr ||
       !qwk::ReadWaitingRep(id, *WaitingMember(msgName), BytesOrNone(WaitingMember(kHeadersName)),
                            BytesOrNone(WaitingMember(kToDoorName)), before))) {
    host_.ShowStatus("The replies in the waiting " + packetName +
                     " cannot be read: nothing was exported.");
    return false;
  }
  std::vector<bbs::ConferenceRecord> conferences;
  bbs::LoadConferenceFile(id, conferences, SIZE_MAX, false, s_.listDirectory);
  qwk::RepBuild rep = qwk::PrepareRep(id, outgoing_, qwk::LoadQwkMap(id, s_.listDirectory),
                                      conferences, continues ? &before : nullptr);
  std::vector<store::RecordRef> refs = std::move(extracted_);
  extracted_.clear();
  outgoing_.clear();
  for (size_t i : rep.included) extracted_.push_back(refs[i]);
  if (!rep.unknown.empty()) {
    host_.ShowStatus(std::to_string(rep.unknown.size()) +
                     " message(s) in conferences the BBS does not list stay unsent.");
  }
  const std::vector<uint8_t> waitingToDoor(BytesOrNone(WaitingMember(kToDoorName)).begin(),
                                           BytesOrNone(WaitingMember(kToDoorName)).end());
  if (continues && rep.replies == before.replies && rep.toDoor == waitingToDoor) {
    // The waiting packet holds every reply already.
    summary_ = ExportSummary{id, extracted_.size(), s_.noZip ? msgName : packetName};
    MarkRepliesSent();
    TellWaitingKept(packetName);
    return true;
  }
  std::vector<std::string> members;
  if (!WriteRepMembers(id, rep, members) || !PackMembers(packetName, members)) {
    extracted_.clear();
    return false;
  }
  summary_ = ExportSummary{id, extracted_.size(), s_.noZip ? id + ".MSG" : id + ".REP"};
  MarkRepliesSent();
  if (qwk::SaveQwkMap(id, rep.mapAfter, s_.listDirectory) != 0) {
    host_.ShowStatus("Unable to write " + qwk::QwkMapFileName(id) + "!");
  }
  return true;
}

}  // namespace zr::door
