// The reply packet of a QWK BBS: the part of PacketExport that writes <BBSID>.REP.
#include <algorithm>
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

// The file time of the REP's members: the newest reply's date and time (1980-01-01, the
// first date an archive can hold, when there is none).
platform::LocalStamp StampOf(int32_t day, int32_t time) {
  platform::LocalStamp stamp;
  base::CivilDate date;
  if (day <= 0 || !base::DateOfDay(day, date) || date.year < 1980) return stamp;
  stamp.year = date.year;
  stamp.month = static_cast<int>(date.month);
  stamp.day = static_cast<int>(date.day);
  const int32_t seconds = std::clamp<int32_t>(time, 0, base::kSecondsPerDay - 1);
  stamp.hour = seconds / 3600;
  stamp.minute = seconds / 60 % 60;
  stamp.second = seconds % 60;
  return stamp;
}

}  // namespace

bool PacketExport::ExtractRepReplies(const std::string& id, std::vector<std::string>& members,
                                     std::vector<qwk::QwkMapEntry>& mapAfter) {
  extracted_.clear();
  if (!host_.OpenBase()) return false;
  host_.ShowBusy("Extracting Mail To Upload...");
  std::vector<base::MessageRecord> outgoing;
  std::vector<store::RecordRef> refs;
  const base::SearchExample example = OutgoingExample(id);
  base::MessageRecord buffer;
  store::RecordRef ref = 0;
  for (bool first = true; host_.FindNextMatch(first, example, buffer, ref); first = false) {
    outgoing.push_back(buffer);
    refs.push_back(ref);
  }
  std::vector<bbs::ConferenceRecord> conferences;
  bbs::LoadConferenceFile(id, conferences, SIZE_MAX, false, s_.listDirectory);
  qwk::RepBuild rep = qwk::PrepareRep(id, outgoing, qwk::LoadQwkMap(id, s_.listDirectory),
                                      conferences, qwk::LoadDoorConfig(id, s_.listDirectory));

  members = {id + ".MSG"};
  const platform::LocalStamp stamp = StampOf(rep.newestDay, rep.newestTime);
  bool written = WriteMember(members[0], rep.files.msg, &stamp);
  for (const auto& [name, bytes] :
       {std::pair<std::string, const std::vector<uint8_t>&>{"HEADERS.DAT", rep.files.headers},
        {"TODOOR.EXT", rep.toDoor}}) {
    if (bytes.empty()) continue;
    members.push_back(name);
    written = written && WriteMember(name, bytes, &stamp);
  }
  host_.CloseBusy();
  if (!written) {
    host_.ShowStatus("Unable to Export Mail From Base!");
    return false;
  }
  for (size_t i : rep.included) extracted_.push_back(refs[i]);
  if (!rep.unknown.empty()) {
    host_.ShowStatus(std::to_string(rep.unknown.size()) +
                     " message(s) in conferences the BBS does not list stay unsent.");
  }
  if (rep.requestsUnsent) host_.ShowStatus(kNoOfflineConfiguration);
  mapAfter = std::move(rep.mapAfter);
  return true;
}

bool PacketExport::SendRep(const std::string& id) {
  std::vector<std::string> members;
  std::vector<qwk::QwkMapEntry> mapAfter;
  if (!ExtractRepReplies(id, members, mapAfter) || !PackMembers(id + ".REP", members)) {
    extracted_.clear();
    return false;
  }
  summary_ = ExportSummary{id, extracted_.size(), s_.noZip ? id + ".MSG" : id + ".REP"};
  MarkRepliesSent();
  if (qwk::SaveQwkMap(id, mapAfter, s_.listDirectory) != 0) {
    host_.ShowStatus("Unable to write " + qwk::QwkMapFileName(id) + "!");
  }
  return true;
}

}  // namespace zr::door
