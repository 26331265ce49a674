// The reply packet of a QWK BBS: the part of PacketExport that writes <BBSID>.REP.
#include <string>
#include <vector>

#include "bbs/conference_file.h"
#include "door/export.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_rep.h"

namespace zr::door {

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
  qwk::RepBuild rep =
      qwk::PrepareRep(id, outgoing, qwk::LoadQwkMap(id, s_.listDirectory), conferences);

  members = {id + ".MSG"};
  bool written = WriteMember(members[0], rep.files.msg);
  for (const auto& [name, bytes] :
       {std::pair<std::string, const std::vector<uint8_t>&>{"HEADERS.DAT", rep.files.headers},
        {"TODOOR.EXT", rep.toDoor}}) {
    if (bytes.empty()) continue;
    members.push_back(name);
    written = written && WriteMember(name, bytes);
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
