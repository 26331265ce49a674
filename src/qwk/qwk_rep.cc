/*
 * Turns outgoing records into reply blocks, reads such blocks back, and joins a new export to a
 * REP still waiting. PrepareRep drives an export: it starts from the waiting files or an empty
 * packet, appends each reply not held yet through AppendQwkMessage, then adds the changed mail
 * requests in the form the door takes. RepFiles is the state that grows on the way; its `msg` must
 * stay a whole number of blocks, because its size gives the next header's offset. The conference
 * map is marked only for requests that were really put into the packet.
 */
#include "qwk/qwk_rep.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/day_number.h"
#include "base/full_fields.h"
#include "fields/text.h"
#include "qwk/qwk_control.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_requests.h"
#include "qwk/qwk_text.h"

namespace zr::qwk {

namespace {

// Writes at most `width` bytes and no padding, so the block must be filled with blanks beforehand
// and reach at least to at + width.
void Put(std::vector<uint8_t>& block, size_t at, size_t width, const std::string& text) {
  for (size_t i = 0; i < width && i < text.size(); ++i) {
    block[at + i] = static_cast<uint8_t>(text[i]);
  }
}

std::string TwoDigits(unsigned value) {
  char text[3];
  // The remainder keeps the output to two digits and a NUL, which is all `text` holds; the year
  // 2024 gives "24".
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

std::string RepDate(int32_t day) {
  base::CivilDate date;
  // A day without a calendar date gives an empty text, which leaves the date field blank.
  if (!base::DateOfDay(day, date)) return "";
  return TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" +
         TwoDigits(static_cast<unsigned>(date.year));
}

std::string RepTime(int32_t seconds) {
  // The remainder of a negative number is negative in C++, so a day is added and the remainder
  // taken again: -60 seconds becomes 86340, minute 1439, written 23:59.
  int32_t minutes =
      (seconds % base::kSecondsPerDay + base::kSecondsPerDay) % base::kSecondsPerDay / 60;
  return TwoDigits(static_cast<unsigned>(minutes / 60)) + ":" +
         TwoDigits(static_cast<unsigned>(minutes % 60));
}

// A header value as it goes out: control bytes (a line end would end the value) become
// blanks, trailing blanks are kept.
std::string HeaderText(std::string value) {
  for (char& c : value) {
    // Without the cast, bytes from 128 up could be negative where char is signed, and UTF-8 text
    // would be blanked as control bytes.
    const auto b = static_cast<uint8_t>(c);
    if (b < 32 || b == 127) c = ' ';
  }
  return value;
}

}  // namespace

RepHeaderValues RepValuesOf(const base::MessageRecord& record) {
  const base::FullValues full = base::FullValuesOf(record);
  RepHeaderValues values;
  values.to = HeaderText(full.to);
  values.from = HeaderText(full.from);
  values.subject = HeaderText(full.subject);
  values.messageId = HeaderText(full.messageId);
  values.inReplyTo = HeaderText(full.inReplyTo);
  values.utf8 = IsUtf8Record(record);
  return values;
}

std::vector<std::pair<std::string, std::string>> HeaderSectionLines(const RepHeaderValues& v) {
  std::vector<std::pair<std::string, std::string>> lines;
  const bool longValue = v.to.size() > qwk::kNameWidth || v.from.size() > qwk::kNameWidth ||
                         v.subject.size() > qwk::kNameWidth;
  // An empty result tells AppendQwkMessage to write no section at all.
  if (!v.utf8 && !longValue && v.messageId.empty() && v.inReplyTo.empty()) return lines;
  lines.emplace_back("Utf8", v.utf8 ? "true" : "false");
  if (!v.messageId.empty()) lines.emplace_back("Message-ID", v.messageId);
  if (!v.inReplyTo.empty()) lines.emplace_back("In-Reply-To", v.inReplyTo);
  for (const auto& [key, value] : {std::pair<const char*, const std::string&>{"To", v.to},
                                   {"From", v.from},
                                   {"Subject", v.subject}}) {
    // Sizes are bytes, not characters: 13 two-byte characters make 26 and count as long.
    if (value.size() > qwk::kNameWidth) lines.emplace_back(key, value);
  }
  return lines;
}

// The cut here loses nothing for a reader of HEADERS.DAT, since HeaderSectionLines carries the
// same long values whole.
std::vector<std::string> QwkeLines(const RepHeaderValues& v) {
  std::vector<std::string> lines;
  for (const auto& [key, value] : {std::pair<std::string, const std::string&>{"To", v.to},
                                   {"From", v.from},
                                   {"Subject", v.subject}}) {
    if (value.size() > qwk::kNameWidth)
      lines.push_back(key + ": " + CutText(value, kQwkeValueLimit, v.utf8));
  }
  return lines;
}

void AppendQwkMessage(RepFiles& files, const base::MessageRecord& r, uint16_t conference,
                      const std::string& numberField, char status, bool utf8) {
  // Taken before anything is appended: it is where this header block will start, and it names the
  // HEADERS.DAT section.
  const size_t offset = files.msg.size();
  RepHeaderValues values = RepValuesOf(r);
  // The argument can only switch UTF-8 on; a record that is UTF-8 by itself stays so when the
  // caller leaves the argument out.
  values.utf8 = values.utf8 || utf8;
  std::vector<uint8_t> text = BaseToQwkText(base::MessageBody(r), QwkeLines(values), values.utf8);
  // Rounds up to whole blocks: 128 bytes take 1, 129 take 2. An empty text still gets one, because
  // the reader treats a block count below 2 as damage.
  size_t textBlocks = std::max<size_t>(1, (text.size() + kQwkBlockSize - 1) / kQwkBlockSize);
  text.resize(textBlocks * kQwkBlockSize, ' ');

  std::vector<uint8_t> header(kQwkBlockSize, ' ');
  header[qwk::kStatus] = static_cast<uint8_t>(status);
  Put(header, qwk::kNumber, qwk::kNumberWidth, numberField);
  Put(header, qwk::kDate, qwk::kDateWidth, RepDate(r.Date));
  Put(header, qwk::kTime, qwk::kTimeWidth, RepTime(r.Time));
  Put(header, qwk::kTo, qwk::kNameWidth, CutText(values.to, qwk::kNameWidth, values.utf8));
  Put(header, qwk::kFrom, qwk::kNameWidth, CutText(values.from, qwk::kNameWidth, values.utf8));
  Put(header, qwk::kSubject, qwk::kNameWidth,
      CutText(values.subject, qwk::kNameWidth, values.utf8));
  // The number answered, or 0 for none: BBS readers parse the field as a number.
  int32_t reference = 0;
  if (!fields::TryParseNumber(r.Reference, reference) || reference < 0) reference = 0;
  Put(header, qwk::kReference, qwk::kReferenceWidth, std::to_string(reference));
  // The count includes the header, so 129 bytes of text give "3".
  Put(header, qwk::kBlocks, qwk::kBlocksWidth, std::to_string(textBlocks + 1));
  header[qwk::kActive] = kQwkActive;
  // Low byte first: conference 300 is 0x012C and is stored as 0x2C, 0x01.
  header[qwk::kConference] = static_cast<uint8_t>(conference & 0xFF);
  header[qwk::kConference + 1] = static_cast<uint8_t>(conference >> 8);

  files.msg.insert(files.msg.end(), header.begin(), header.end());
  files.msg.insert(files.msg.end(), text.begin(), text.end());
  const auto section = HeaderSectionLines(values);
  if (!section.empty()) AppendHeaderSection(files.headers, offset, section);
}

RepFiles EncodeRep(const std::string& bbsId, const std::vector<RepMessage>& messages) {
  RepFiles files;
  // The identifier block must be there before any message is appended; it puts the first header at
  // offset 128, where the reader begins.
  files.msg.assign(kQwkBlockSize, ' ');
  Put(files.msg, 0, kQwkBlockSize, fields::UpperCase(bbsId));
  for (const RepMessage& m : messages) {
    AppendQwkMessage(files, m.record, m.conference, std::to_string(m.conference),
                     m.record.Security != 0 ? '*' : ' ', m.utf8);
  }
  return files;
}

RepContents DecodeRep(std::span<const uint8_t> msg) {
  RepContents contents;
  if (msg.size() >= kQwkBlockSize) {
    contents.bbsId = fields::TrimBlanks(std::string(msg.begin(), msg.begin() + kQwkBlockSize));
  }
  QwkMessageReader reader(msg);
  QwkMessage message;
  // The status is stored on each pass, so what ended the loop remains in it; messages read before
  // any damage are kept.
  while ((contents.status = reader.Next(message)) == QwkReadStatus::Message) {
    // In a REP the number field names the conference too, so both forms are weighed: a field of
    // 0x2005 beside the text "5" gives 5.
    message.conference =
        ResolveConference(message.conference, ParseConferenceNumber(message.number));
    contents.messages.push_back(std::move(message));
  }
  return contents;
}

std::optional<uint16_t> RepConference(const std::vector<QwkMapEntry>& map,
                                      const std::string& conference) {
  std::optional<QwkMapEntry> entry = FindByName(map, conference);
  if (!entry) return std::nullopt;
  return entry->Number;
}

bool ReadWaitingRep(const std::string& bbsId, std::span<const uint8_t> msg,
                    std::span<const uint8_t> headers, std::span<const uint8_t> toDoor,
                    WaitingRep& waiting) {
  RepContents contents = DecodeRep(msg);
  // Damage anywhere refuses the whole REP: a reader stops there and would never reach replies
  // appended behind it. On refusal `waiting` is left unchanged.
  if (contents.status != QwkReadStatus::End ||
      fields::UpperCase(contents.bbsId) != fields::UpperCase(bbsId)) {
    return false;
  }
  waiting.files.msg.assign(msg.begin(), msg.end());
  waiting.files.headers.assign(headers.begin(), headers.end());
  waiting.toDoor.assign(toDoor.begin(), toDoor.end());
  waiting.replies = contents.messages.size();
  return true;
}

namespace {

// A line's command and conference ("AREA 300"): its first two words, upper case.
std::string RequestKey(const std::string& line) {
  const size_t first = line.find(' ');
  // The test for npos keeps first + 1 from wrapping to 0. "RESET 12 50" gives "RESET 12"; a line
  // with fewer than two blanks is its own key.
  const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  return fields::UpperCase(line.substr(0, second));
}

// The blocks of a UTF-8 reply as earlier versions wrote them, with 0xE3 line ends: an
// outgoing text holds no LF but its line ends, and the header block (whose conference
// bytes may be 10) stays as it is.
std::vector<uint8_t> WithE3LineEnds(std::vector<uint8_t> chunk) {
  for (size_t at = kQwkBlockSize; at < chunk.size(); ++at) {
    if (chunk[at] == '\n') chunk[at] = kQwkLineEnd;
  }
  return chunk;
}

// True when the blocks of one reply (header and text, as `chunk`) stand in `msg` at the
// start of a reply; a UTF-8 reply (`utf8`) also in the form with 0xE3 line ends.
bool HoldsReply(const std::vector<uint8_t>& msg, const std::vector<uint8_t>& chunk, bool utf8) {
  const std::vector<uint8_t> older = utf8 ? WithE3LineEnds(chunk) : std::vector<uint8_t>();
  auto standsAt = [&msg](const std::vector<uint8_t>& blocks, size_t offset) {
    // An empty `older` would equal anything, so it is refused first; the length test then keeps
    // std::equal inside `msg`.
    return !blocks.empty() && offset + blocks.size() <= msg.size() &&
           std::equal(blocks.begin(), blocks.end(), msg.begin() + offset);
  };
  QwkMessageReader reader(msg);
  QwkMessage message;
  // Stepping with the reader compares at header offsets only, so equal bytes inside some reply's
  // text do not count.
  while (reader.Next(message) == QwkReadStatus::Message) {
    if (standsAt(chunk, message.offset) || standsAt(older, message.offset)) return true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> MergeToDoorExt(std::span<const uint8_t> waiting,
                                    std::span<const uint8_t> fresh) {
  const std::vector<std::string> newer = SplitTextLines(fresh);
  std::vector<std::string> lines;
  for (const std::string& line : SplitTextLines(waiting)) {
    if (line.empty()) continue;
    // The flag or count after the key is ignored: a waiting "AREA 300 a" gives way to a new "AREA
    // 300 D", while a waiting "RESET 12 50" stays.
    if (std::none_of(newer.begin(), newer.end(),
                     [&](const std::string& n) { return RequestKey(n) == RequestKey(line); })) {
      lines.push_back(line);
    }
  }
  for (const std::string& line : newer) {
    if (!line.empty()) lines.push_back(line);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

RepBuild PrepareRep(const std::string& bbsId, const std::vector<base::MessageRecord>& outgoing,
                    std::vector<QwkMapEntry> map,
                    const std::vector<bbs::ConferenceRecord>& conferences,
                    const std::optional<DoorConfig>& door, const WaitingRep* waiting) {
  RepBuild build;
  build.files = waiting != nullptr ? waiting->files : EncodeRep(bbsId, {});
  build.replies = waiting != nullptr ? waiting->replies : 0;
  // A copy from before the loop, so replies are compared with the waiting REP alone and not with
  // those appended in this run.
  const std::vector<uint8_t> held = build.files.msg;
  for (size_t i = 0; i < outgoing.size(); ++i) {
    std::optional<uint16_t> number = RepConference(map, outgoing[i].Conference);
    if (!number) {
      build.unknown.push_back(outgoing[i].Conference);
      continue;
    }
    // Recorded before the check for held replies, so the caller also clears the Outgoing flag of a
    // reply the waiting REP already carries.
    build.included.push_back(i);
    const base::MessageRecord& r = outgoing[i];
    // Pairs compare the day first and the time only on equal days. Replies already held count as
    // well, which keeps the file times stable.
    if (std::pair(r.Date, r.Time) > std::pair(build.newestDay, build.newestTime)) {
      build.newestDay = r.Date;
      build.newestTime = r.Time;
    }
    auto append = [&](RepFiles& files) {
      AppendQwkMessage(files, outgoing[i], *number, std::to_string(*number),
                       outgoing[i].Security != 0 ? '*' : ' ');
    };
    // The reply is encoded behind a blank first block to get its exact bytes. They do not depend
    // on its offset, which goes only into the HEADERS.DAT section, so they can be compared
    // anywhere in `held`.
    RepFiles alone;
    alone.msg.assign(kQwkBlockSize, ' ');
    append(alone);
    if (waiting != nullptr &&
        HoldsReply(held, std::vector<uint8_t>(alone.msg.begin() + kQwkBlockSize, alone.msg.end()),
                   IsUtf8Record(r))) {
      continue;
    }
    append(build.files);
    ++build.replies;
  }
  // Both lists are drawn up before ApplyAreaChanges, which removes the very differences
  // AreaChanges looks for.
  const std::vector<AreaChange> changes = AreaChanges(map, conferences);
  const std::vector<PointerReset> resets = PointerResets(map, conferences);
  if (!door || door->toDoorExt) {
    build.toDoor = EncodeToDoorExt(changes, resets);
    // Once the earlier export's map is saved, its area changes no longer show up as changes, so
    // the waiting lines must be carried over or they would be lost.
    if (waiting != nullptr) build.toDoor = MergeToDoorExt(waiting->toDoor, build.toDoor);
    ApplyAreaChanges(map, changes);
  } else if (!door->controlName.empty()) {
    // Dated by the newest reply instead of the clock, so packing the same replies again gives the
    // same bytes.
    const ControlMessages control =
        MakeControlMessages(*door, changes, resets, build.newestDay, build.newestTime);
    for (const RepMessage& m : control.messages) {
      AppendQwkMessage(build.files, m.record, m.conference, std::to_string(m.conference), ' ');
      ++build.replies;
    }
    // Only changes the door accepted are marked; the others still differ from the map and come up
    // again at the next export.
    ApplyAreaChanges(map, control.sent);
    build.requestsUnsent = control.sent.size() < changes.size();
  } else {
    // The map stays as it was, so these changes remain pending.
    build.requestsUnsent = !changes.empty();
  }
  build.mapAfter = std::move(map);
  return build;
}

}  // namespace zr::qwk
