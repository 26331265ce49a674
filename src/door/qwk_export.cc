// The reply packet of a QWK BBS: the part of PacketExport that writes <BBSID>.REP.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/day_number.h"
#include "bbs/conference_file.h"
#include "door/export.h"
#include "platform/file.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_door.h"
#include "qwk/qwk_rep.h"

namespace zr::door {

namespace {

constexpr const char* kHeadersName = "HEADERS.DAT";
constexpr const char* kToDoorName = "TODOOR.EXT";

std::span<const uint8_t> BytesOrNone(const std::vector<uint8_t>* bytes) {
  return bytes != nullptr ? std::span<const uint8_t>(*bytes) : std::span<const uint8_t>();
}

// The file time of the REP's members: the newest reply's date and time (1980-01-01, the
// first date an archive can hold, when there is none).
platform::LocalStamp StampOf(int32_t day, int32_t time) {
  platform::LocalStamp stamp;
  base::CivilDate date;
  if (day <= 0 || !base::DateOfDay(day, date) || date.year < 1980) return stamp;
  stamp.year = date.year;
  stamp.month = static_cast<int>(date.month);
  stamp.day = static_cast<int>(date.day);
  // A time outside the day is pinned to its first or last second, so the fields stay in range:
  // 45296 gives 12:34:56, -5 gives 00:00:00.
  const int32_t seconds = std::clamp<int32_t>(time, 0, base::kSecondsPerDay - 1);
  stamp.hour = seconds / 3600;
  stamp.minute = seconds / 60 % 60;
  stamp.second = seconds % 60;
  return stamp;
}

}  // namespace

bool PacketExport::WriteRepMembers(const std::string& id, const qwk::RepBuild& rep,
                                   std::vector<std::string>& members) {
  members = {id + ".MSG"};
  const platform::LocalStamp stamp = StampOf(rep.newestDay, rep.newestTime);
  bool written = WriteMember(members[0], rep.files.msg, &stamp);
  for (const auto& [name, bytes] :
       {std::pair<std::string, const std::vector<uint8_t>&>{kHeadersName, rep.files.headers},
        {kToDoorName, rep.toDoor}}) {
    // An empty member is left out of the packet. After a failed write the && skips the later
    // writes, though `members` may still name them; SendRep packs nothing then.
    if (bytes.empty()) continue;
    members.push_back(name);
    written = written && WriteMember(name, bytes, &stamp);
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
  // PrepareRep continues from the waiting replies, so they must be decoded before a packet of the
  // same name is made. If they cannot be, the export ends before any REP member is written.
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
  qwk::RepBuild rep =
      qwk::PrepareRep(id, outgoing_, qwk::LoadQwkMap(id, s_.listDirectory), conferences,
                      qwk::LoadDoorConfig(id, s_.listDirectory), continues ? &before : nullptr);
  // `included` holds indexes into the extracted list, so that list is moved aside and the kept
  // refs are picked from it: indexes 0 and 2 of three leave two refs, and the summary counts two.
  // The clear() is needed because a moved-from vector has no promised content.
  std::vector<store::RecordRef> refs = std::move(extracted_);
  extracted_.clear();
  outgoing_.clear();
  for (size_t i : rep.included) extracted_.push_back(refs[i]);
  if (!rep.unknown.empty()) {
    host_.ShowStatus(std::to_string(rep.unknown.size()) +
                     " message(s) in conferences the BBS does not list stay unsent.");
  }
  if (rep.requestsUnsent) host_.ShowStatus(kNoOfflineConfiguration);
  if (s_.onlyWhatIsNew && !continues && rep.replies == 0 && rep.toDoor.empty()) {
    summary_ = ExportSummary{id, 0, ""};
    return true;
  }
  summary_ = ExportSummary{id, extracted_.size(), s_.noZip ? msgName : packetName};
  const std::vector<uint8_t> waitingToDoor(BytesOrNone(WaitingMember(kToDoorName)).begin(),
                                           BytesOrNone(WaitingMember(kToDoorName)).end());
  if (continues && rep.replies == before.replies && rep.toDoor == waitingToDoor) {
    // The waiting packet holds every reply and request already.
    MarkRepliesSent();
    TellWaitingKept(packetName);
    return true;
  }
  std::vector<std::string> members;
  if (!WriteRepMembers(id, rep, members) || !PackMembers(packetName, members)) {
    // No packet came of these refs, so they and the summary are dropped; returning before
    // MarkRepliesSent keeps the replies from being marked.
    extracted_.clear();
    summary_.reset();
    return false;
  }
  MarkRepliesSent();
  // The packet is already packed here, so a map that cannot be saved is told to the user but does
  // not fail the export.
  if (qwk::SaveQwkMap(id, rep.mapAfter, s_.listDirectory) != 0) {
    host_.ShowStatus("Unable to write " + qwk::QwkMapFileName(id) + "!");
  }
  return true;
}

}  // namespace zr::door
