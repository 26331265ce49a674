/*
 * Turns parsed conference and message records into the bytes of a QWK packet, in memory. The
 * control lines are appended straight to the result, so it must start empty, and it is already
 * partly filled when a message is refused. Message and header bytes gather in a local pair, moved
 * over once every message has found its conference.
 */
#include "qwk_build.h"

#include "qwk/qwk_rep.h"

namespace zr::tools {

namespace {

void AppendLine(std::vector<uint8_t>& out, const std::string& line) {
  out.insert(out.end(), line.begin(), line.end());
  out.push_back('\r');
  out.push_back('\n');
}

char Status(const base::MessageRecord& r) {
  if (r.Security != 0) return r.ReadFlag == 1 ? '*' : '+';
  return r.ReadFlag == 1 ? '-' : ' ';
}

}  // namespace

std::string BuildQwkMembers(const std::string& id, const std::string& user,
                            const std::vector<bbs::ConferenceRecord>& conferences,
                            const std::vector<PacketMessage>& messages, QwkMembers& members) {
  // The control lines hold the conference count less one (3 conferences give "2"), which would
  // wrap round for an empty list.
  if (conferences.empty()) return "a QWK packet needs at least one conference";
  std::vector<uint8_t>& control = members.control;
  for (const std::string& line :
       {id + " BBS", std::string(""), std::string("000-000-0000"), std::string("Sysop"), "0," + id,
        std::string("12-24-2026,12:00:00"), user, std::string(""), std::string("0"),
        std::to_string(messages.size()), std::to_string(conferences.size() - 1)}) {
    AppendLine(control, line);
  }
  for (size_t i = 0; i < conferences.size(); ++i) {
    AppendLine(control, std::to_string(i + 1));
    AppendLine(control, conferences[i].Name);
  }
  qwk::RepFiles files;
  const std::string notice = "Produced by zpacket";
  files.msg.assign(notice.begin(), notice.end());
  // Messages start at the second 128-byte block; the 19-character notice is padded with 109 spaces
  // to fill the first.
  files.msg.resize(128, ' ');
  for (size_t m = 0; m < messages.size(); ++m) {
    base::MessageRecord r = messages[m].record;
    if (r.To == "YOU") r.To = user;  // a door names the user; the reader makes it YOU
    // The match is exact, and of two conferences with the same name the first gets the mail.
    size_t number = 0;
    while (number < conferences.size() && conferences[number].Name != r.Conference) ++number;
    if (number == conferences.size()) {
      return "message " + std::to_string(m + 1) + ": no conference named \"" + r.Conference + "\"";
    }
    qwk::AppendQwkMessage(files, r, static_cast<uint16_t>(number + 1), r.Number, Status(r));
  }
  members.messages = std::move(files.msg);
  members.headers = std::move(files.headers);
  return "";
}

}  // namespace zr::tools
