#include "qwk/qwk_rep.h"

#include <algorithm>
#include <cstdio>

#include "base/day_number.h"
#include "fields/text.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_text.h"

namespace zr::qwk {

namespace {

void Put(std::vector<uint8_t>& block, size_t at, size_t width, const std::string& text) {
  for (size_t i = 0; i < width && i < text.size(); ++i) {
    block[at + i] = static_cast<uint8_t>(text[i]);
  }
}

std::string TwoDigits(unsigned value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

std::string RepDate(int32_t day) {
  base::CivilDate date;
  if (!base::DateOfDay(day, date)) return "";
  return TwoDigits(date.month) + "-" + TwoDigits(date.day) + "-" +
         TwoDigits(static_cast<unsigned>(date.year));
}

std::string RepTime(int32_t seconds) {
  int32_t minutes =
      (seconds % base::kSecondsPerDay + base::kSecondsPerDay) % base::kSecondsPerDay / 60;
  return TwoDigits(static_cast<unsigned>(minutes / 60)) + ":" +
         TwoDigits(static_cast<unsigned>(minutes % 60));
}

}  // namespace

void AppendQwkMessage(RepFiles& files, const base::MessageRecord& r, uint16_t conference,
                      const std::string& numberField, char status) {
  const size_t offset = files.msg.size();
  std::vector<std::string> qwke;
  std::vector<std::pair<std::string, std::string>> longValues;
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"To", r.To},
                                   {"From", r.From},
                                   {"Subject", r.Subject}}) {
    if (value.size() <= qwk::kNameWidth) continue;
    qwke.push_back(key + ": " + value);
    longValues.emplace_back(key, value);
  }
  std::vector<uint8_t> text = BaseToQwkText(r.Text, qwke);
  size_t textBlocks = std::max<size_t>(1, (text.size() + kQwkBlockSize - 1) / kQwkBlockSize);
  text.resize(textBlocks * kQwkBlockSize, ' ');

  std::vector<uint8_t> header(kQwkBlockSize, ' ');
  header[qwk::kStatus] = static_cast<uint8_t>(status);
  Put(header, qwk::kNumber, qwk::kNumberWidth, numberField);
  Put(header, qwk::kDate, qwk::kDateWidth, RepDate(r.Date));
  Put(header, qwk::kTime, qwk::kTimeWidth, RepTime(r.Time));
  Put(header, qwk::kTo, qwk::kNameWidth, r.To);
  Put(header, qwk::kFrom, qwk::kNameWidth, r.From);
  Put(header, qwk::kSubject, qwk::kNameWidth, r.Subject);
  int32_t reference = 0;
  if (fields::TryParseNumber(r.Reference, reference) && reference > 0)
    Put(header, qwk::kReference, qwk::kReferenceWidth, std::to_string(reference));
  Put(header, qwk::kBlocks, qwk::kBlocksWidth, std::to_string(textBlocks + 1));
  header[qwk::kActive] = kQwkActive;
  header[qwk::kConference] = static_cast<uint8_t>(conference & 0xFF);
  header[qwk::kConference + 1] = static_cast<uint8_t>(conference >> 8);

  files.msg.insert(files.msg.end(), header.begin(), header.end());
  files.msg.insert(files.msg.end(), text.begin(), text.end());
  if (!longValues.empty()) AppendHeaderSection(files.headers, offset, longValues);
}

RepFiles EncodeRep(const std::string& bbsId, const std::vector<RepMessage>& messages) {
  RepFiles files;
  files.msg.assign(kQwkBlockSize, ' ');
  Put(files.msg, 0, kQwkBlockSize, fields::UpperCase(bbsId));
  for (const RepMessage& m : messages) {
    AppendQwkMessage(files, m.record, m.conference, std::to_string(m.conference),
                     m.record.Security != 0 ? '*' : ' ');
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
  while ((contents.status = reader.Next(message)) == QwkReadStatus::Message) {
    contents.messages.push_back(std::move(message));
  }
  return contents;
}

std::vector<AreaChange> AreaChanges(std::vector<QwkMapEntry>& map,
                                    const std::vector<bbs::ConferenceRecord>& conferences) {
  std::vector<AreaChange> changes;
  for (QwkMapEntry& entry : map) {
    for (const bbs::ConferenceRecord& c : conferences) {
      if (c.Name != entry.Name) continue;
      uint8_t wanted = c.RequestType != bbs::kNoMail ? 1 : 0;
      if (wanted != entry.MailSent) changes.push_back({entry.Number, wanted == 1});
      entry.MailSent = wanted;
      break;
    }
  }
  return changes;
}

std::vector<uint8_t> EncodeToDoorExt(const std::vector<AreaChange>& changes) {
  std::string text;
  for (const AreaChange& c : changes) {
    text += "AREA " + std::to_string(c.number) + (c.add ? " a" : " d") + "\r\n";
  }
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<uint16_t> RepConference(const std::vector<QwkMapEntry>& map,
                                      const std::string& conference) {
  std::optional<QwkMapEntry> entry = FindByName(map, conference);
  if (!entry) return std::nullopt;
  return entry->Number;
}

RepBuild PrepareRep(const std::string& bbsId, const std::vector<base::MessageRecord>& outgoing,
                    std::vector<QwkMapEntry> map,
                    const std::vector<bbs::ConferenceRecord>& conferences) {
  RepBuild build;
  std::vector<RepMessage> replies;
  for (size_t i = 0; i < outgoing.size(); ++i) {
    std::optional<uint16_t> number = RepConference(map, outgoing[i].Conference);
    if (!number) {
      build.unknown.push_back(outgoing[i].Conference);
      continue;
    }
    replies.push_back({outgoing[i], *number});
    build.included.push_back(i);
  }
  build.files = EncodeRep(bbsId, replies);
  build.toDoor = EncodeToDoorExt(AreaChanges(map, conferences));
  build.mapAfter = std::move(map);
  return build;
}

}  // namespace zr::qwk
