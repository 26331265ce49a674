// Owns the reply packet of a QWK BBS: writing and reading <BBSID>.MSG (with the
// HEADERS.DAT for long values) and the TODOOR.EXT lines that add or drop conferences.
// Pure functions over bytes and records; relies on qwk_messages.h for the block layout,
// qwk_text.h for the texts and qwk_conferences.h for the conference numbers.
//
//   <BBSID>.MSG, 128-byte blocks:
//   block 1     the BBS identifier, upper case, blank padded (never a producer notice:
//               doors reject it)
//   per reply   a header block as in MESSAGES.DAT, with
//               0      status ' ' public, '*' private (Security not 0)
//               1-7    the conference number, left-aligned, blank padded
//               8-20   date MM-DD-YY and time HH:MM of writing
//               21-95  To, From, Subject cut to 25, blank padded
//               96     password: 12 blanks
//               108    the number replied to (Reference), left-aligned; "0" for none
//               116    the block count, left-aligned
//               122    0xE1; 123-124 the conference number, uint16 little-endian;
//               125-127 blanks
//               then the text: the QWKE lines "To: ", "From: ", "Subject: " of values
//               longer than 25 and an empty line, the text with 0xE3 line ends (LF in
//               a UTF-8 reply: 0xE3 starts characters there), blank padded to whole
//               blocks (at least one)
//   HEADERS.DAT a section "[offset in hex]" per reply that is UTF-8, has a value longer
//               than 25 or a thread identity: Utf8, Message-ID, In-Reply-To, the long To,
//               From, Subject
//   TODOOR.EXT  the changed mail requests (qwk_requests.h)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/message_record.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_door.h"
#include "qwk/qwk_messages.h"

namespace zr::qwk {

struct RepMessage {
  base::MessageRecord record;  // an outgoing record of the base
  uint16_t conference = 0;     // its conference's number on the BBS
  bool utf8 = false;           // its text and header are UTF-8 (IsUtf8Record)
};

struct RepFiles {
  std::vector<uint8_t> msg;      // <BBSID>.MSG
  std::vector<uint8_t> headers;  // HEADERS.DAT; empty when no value is longer than 25
};

RepFiles EncodeRep(const std::string& bbsId, const std::vector<RepMessage>& messages);

// The longest value a QWKE line at the top of a text carries.
constexpr size_t kQwkeValueLimit = 71;

// What one message's header block, QWKE lines and HEADERS.DAT section carry: the full
// To, From and Subject, the thread identities, the text's encoding. Control bytes in the
// values are blanks.
struct RepHeaderValues {
  std::string to, from, subject;
  std::string messageId, inReplyTo;  // "" for none
  bool utf8 = false;
};
RepHeaderValues RepValuesOf(const base::MessageRecord& record);

// The HEADERS.DAT lines of a message: none when it is not UTF-8, no value is longer than
// 25 and it has no identity; else "Utf8", then "Message-ID" and "In-Reply-To" where known, then To,
// From and Subject where longer than 25.
std::vector<std::pair<std::string, std::string>> HeaderSectionLines(const RepHeaderValues& values);
// The QWKE lines of a message: "To: ", "From: ", "Subject: " for each value longer than
// 25, cut to kQwkeValueLimit.
std::vector<std::string> QwkeLines(const RepHeaderValues& values);

// Appends one message in the block layout above: `numberField` in bytes 1-7 (a REP's
// conference number, a download packet's message number), `status` in byte 0. Long
// values go to the QWKE lines and to a HEADERS.DAT section. A UTF-8 message (`utf8`)
// always gets a section, marked "Utf8: true", and its 25-byte header fields are cut
// between characters.
void AppendQwkMessage(RepFiles& files, const base::MessageRecord& record, uint16_t conference,
                      const std::string& numberField, char status, bool utf8 = false);

struct RepContents {
  std::string bbsId;                          // block 1, trimmed
  std::vector<QwkMessage> messages;           // `number` holds the conference number
  QwkReadStatus status = QwkReadStatus::End;  // End, or the damage that stopped the reading
};

// Reads a <BBSID>.MSG; a file shorter than one block has no identifier and is damaged.
RepContents DecodeRep(std::span<const uint8_t> msg);

// The number of a conference name of the base, from the map.
std::optional<uint16_t> RepConference(const std::vector<QwkMapEntry>& map,
                                      const std::string& conference);

// A REP waiting in the upload directory that the next one continues: its files and its
// TODOOR.EXT.
struct WaitingRep {
  RepFiles files;
  std::vector<uint8_t> toDoor;
  size_t replies = 0;  // the messages its <BBSID>.MSG holds
};

// Reads a waiting REP's members into `waiting`; false when its <BBSID>.MSG is damaged or
// names another BBS.
bool ReadWaitingRep(const std::string& bbsId, std::span<const uint8_t> msg,
                    std::span<const uint8_t> headers, std::span<const uint8_t> toDoor,
                    WaitingRep& waiting);

// The lines of a waiting TODOOR.EXT whose command and conference ("AREA 300", "RESET 12")
// the new one does not repeat, then the new one's lines: the door gets every request of
// both, the newer where they differ.
std::vector<uint8_t> MergeToDoorExt(std::span<const uint8_t> waiting,
                                    std::span<const uint8_t> fresh);

// What an export of a QWK BBS writes, from its outgoing records, its <BBSID>.QCN and its
// <BBSID>.CNF. The caller writes the files and zips them into <BBSID>.REP; only once the
// REP exists does it clear the Outgoing flags of the records in `included` and save
// `mapAfter` as the new <BBSID>.QCN.
struct RepBuild {
  RepFiles files;
  std::vector<uint8_t> toDoor;        // TODOOR.EXT; empty when no request changed
  std::vector<QwkMapEntry> mapAfter;  // MailSent brought up to date
  std::vector<size_t> included;       // indexes into `outgoing` of the replies written
  std::vector<std::string> unknown;   // conferences of outgoing records the map lacks
  bool requestsUnsent = false;        // requests changed that the door has no way to take
  // The newest Date and Time of the replies written (0, 0 for none): the members' file
  // times, so that the same replies give the same archive whenever they are packed.
  int32_t newestDay = 0, newestTime = 0;
  size_t replies = 0;  // the messages the files hold in all
};
// `door` is what the BBS's last download told of its offline configuration (nothing:
// unknown, TODOOR.EXT is sent): changed requests go out as TODOOR.EXT lines, else as
// control messages at the end of <BBSID>.MSG, else not at all (`requestsUnsent`).
// With `waiting`, the files continue the waiting REP: its messages first, then the
// outgoing ones it does not hold yet (one it holds already is in `included` but written
// once), and TODOOR.EXT keeps its requests not made again (MergeToDoorExt).
RepBuild PrepareRep(const std::string& bbsId, const std::vector<base::MessageRecord>& outgoing,
                    std::vector<QwkMapEntry> map,
                    const std::vector<bbs::ConferenceRecord>& conferences,
                    const std::optional<DoorConfig>& door = std::nullopt,
                    const WaitingRep* waiting = nullptr);

}  // namespace zr::qwk
