// Owns the mail requests a REP carries to the door, in the door's own form: the changes
// of the conferences' requests since the last REP, as TODOOR.EXT lines for a door that
// reads them (QWKE) or as control messages to DOOR.ID's CONTROLNAME with the commands its
// CONTROLTYPE lines allow. Pure functions over records; relies on qwk_conferences.h for
// the numbers and the state last sent, and qwk_door.h for the door's forms.
//
//   TODOOR.EXT, lines ended by CR LF:
//   AREA <number> a       all mail of the conference (All New Mail, Last N Messages)
//   AREA <number> p       personal mail only (Your New Mail, Your Mail from Last N)
//   AREA <number> D       drop the conference (No Mail)
//   RESET <number> <n>    the last n messages again (the two "Last N" requests)
//
//   a control message: in the conference, To CONTROLNAME, From the user, subject "ADD",
//   "DROP" or "RESET <n>" (each only when CONTROLTYPE lists it), an empty text
#pragma once

#include <cstdint>
#include <vector>

#include "bbs/conference_file.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_door.h"
#include "qwk/qwk_rep.h"

namespace zr::qwk {

// The values of QwkMapEntry.MailSent: what the door was last asked for.
inline constexpr uint8_t kSentNoMail = 0, kSentAllMail = 1, kSentPersonalMail = 2;

struct AreaChange {
  uint16_t number = 0;
  uint8_t wanted = kSentNoMail;  // one of the kSent values
  bool operator==(const AreaChange&) const = default;
};

struct PointerReset {
  uint16_t number = 0;
  uint16_t count = 0;  // messages back from the conference's end
  bool operator==(const PointerReset&) const = default;
};

// What a request asks of the door, as a MailSent value.
uint8_t WantedOf(const bbs::ConferenceRecord& conference);

// The conferences whose request asks the door for something else than was last sent
// (the map's MailSent against the .CNF's request).
std::vector<AreaChange> AreaChanges(const std::vector<QwkMapEntry>& map,
                                    const std::vector<bbs::ConferenceRecord>& conferences);
// The conferences of the map whose request is one of the two "Last N" with an N.
std::vector<PointerReset> PointerResets(const std::vector<QwkMapEntry>& map,
                                        const std::vector<bbs::ConferenceRecord>& conferences);
// The map after the door was sent `sent`.
void ApplyAreaChanges(std::vector<QwkMapEntry>& map, const std::vector<AreaChange>& sent);

std::vector<uint8_t> EncodeToDoorExt(const std::vector<AreaChange>& changes,
                                     const std::vector<PointerReset>& resets = {});

struct ControlMessages {
  std::vector<RepMessage> messages;
  std::vector<AreaChange> sent;  // the changes a message carries
};
// The control messages for a door that takes them, dated `day` and `time`.
ControlMessages MakeControlMessages(const DoorConfig& door, const std::vector<AreaChange>& changes,
                                    const std::vector<PointerReset>& resets, int32_t day,
                                    int32_t time);

}  // namespace zr::qwk
