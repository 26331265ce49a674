/*
 * Compares what the user wants from each conference with what the map says the BBS was last asked
 * for, and words the differences for the door. AreaChanges and PointerResets find the requests,
 * and EncodeToDoorExt or MakeControlMessages writes them as text lines or as messages.
 * ApplyAreaChanges comes last, with the changes really sent, because it overwrites the state the
 * comparison uses.
 */
#include "qwk/qwk_requests.h"

#include <string>

namespace zr::qwk {

namespace {

// The pointer leads into `conferences` and holds only while that vector is unchanged; of records
// with equal names the first is taken.
const bbs::ConferenceRecord* RecordOf(const QwkMapEntry& entry,
                                      const std::vector<bbs::ConferenceRecord>& conferences) {
  for (const bbs::ConferenceRecord& c : conferences) {
    if (c.Name == entry.Name) return &c;
  }
  return nullptr;
}

base::MessageRecord ControlMessage(const DoorConfig& door, const std::string& command, int32_t day,
                                   int32_t time) {
  base::MessageRecord r;
  r.To = door.controlName;
  r.From = door.user;
  // The whole command travels in the Subject; the text is just the end mark.
  r.Subject = command;
  r.Number = "(NEW)";
  r.Reference = "0";
  r.Date = day;
  r.Time = time;
  r.SetText({base::kEndOfText});
  return r;
}

}  // namespace

// The types that ask for a number of last messages count as their plain kinds here; PointerResets
// handles the number.
uint8_t WantedOf(const bbs::ConferenceRecord& conference) {
  switch (conference.RequestType) {
    case bbs::kAllNewMail:
    case bbs::kLastMessages:
      return kSentAllMail;
    case bbs::kYourNewMail:
    case bbs::kYourMailFromLast:
      return kSentPersonalMail;
    default:
      return kSentNoMail;
  }
}

std::vector<AreaChange> AreaChanges(const std::vector<QwkMapEntry>& map,
                                    const std::vector<bbs::ConferenceRecord>& conferences) {
  std::vector<AreaChange> changes;
  for (const QwkMapEntry& entry : map) {
    const bbs::ConferenceRecord* c = RecordOf(entry, conferences);
    // A conference without a record expresses no wish, so it is left alone and not dropped.
    if (c == nullptr) continue;
    const uint8_t wanted = WantedOf(*c);
    if (wanted != entry.MailSent) changes.push_back({entry.Number, wanted});
  }
  return changes;
}

// Nothing in the map notes a reset as sent, so it is returned on every call while the record keeps
// its type and a count above 0.
std::vector<PointerReset> PointerResets(const std::vector<QwkMapEntry>& map,
                                        const std::vector<bbs::ConferenceRecord>& conferences) {
  std::vector<PointerReset> resets;
  for (const QwkMapEntry& entry : map) {
    const bbs::ConferenceRecord* c = RecordOf(entry, conferences);
    if (c == nullptr || c->RequestCount == 0) continue;
    if (c->RequestType == bbs::kLastMessages || c->RequestType == bbs::kYourMailFromLast) {
      resets.push_back({entry.Number, c->RequestCount});
    }
  }
  return resets;
}

void ApplyAreaChanges(std::vector<QwkMapEntry>& map, const std::vector<AreaChange>& sent) {
  for (const AreaChange& change : sent) {
    for (QwkMapEntry& entry : map) {
      // Every entry with the number is updated; a number the map lacks changes nothing.
      if (entry.Number == change.number) entry.MailSent = change.wanted;
    }
  }
}

std::vector<uint8_t> EncodeToDoorExt(const std::vector<AreaChange>& changes,
                                     const std::vector<PointerReset>& resets) {
  std::string text;
  for (const AreaChange& c : changes) {
    // Any value but the two named ones becomes a drop: conference 300 without mail gives "AREA 300
    // D".
    const char* flag = c.wanted == kSentAllMail        ? " a"
                       : c.wanted == kSentPersonalMail ? " p"
                                                       : " D";
    text += "AREA " + std::to_string(c.number) + flag + "\r\n";
  }
  for (const PointerReset& r : resets) {
    text += "RESET " + std::to_string(r.number) + " " + std::to_string(r.count) + "\r\n";
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

ControlMessages MakeControlMessages(const DoorConfig& door, const std::vector<AreaChange>& changes,
                                    const std::vector<PointerReset>& resets, int32_t day,
                                    int32_t time) {
  ControlMessages control;
  for (const AreaChange& c : changes) {
    const std::string command = c.wanted == kSentNoMail ? "DROP" : "ADD";
    // A refused command is also missing from `sent`, which is how PrepareRep learns that requests
    // remain.
    if (!door.Takes(command)) continue;
    control.messages.push_back({ControlMessage(door, command, day, time), c.number});
    control.sent.push_back(c);
  }
  if (door.Takes("RESET")) {
    for (const PointerReset& r : resets) {
      // The subject holds only the count, as in "RESET 50"; the conference meant is the one the
      // message is posted in.
      control.messages.push_back(
          {ControlMessage(door, "RESET " + std::to_string(r.count), day, time), r.number});
    }
  }
  return control;
}

}  // namespace zr::qwk
