/*
 * Gives the conferences of a BBS distinct short names and keeps the link from each name back to
 * its number in a small map file. NameConferences builds conference records and map entries side
 * by side with MailSent at 0; KeepMailSent can then carry the old map's flags over by number.
 * SaveQwkMap and LoadQwkMap go through the encoder and decoder, which must agree on the 19-byte
 * layout.
 */
#include "qwk/qwk_conferences.h"

#include <map>
#include <set>

#include "base/message_record.h"
#include "fields/byte_fields.h"
#include "fields/text.h"
#include "platform/directory.h"
#include "platform/file.h"

namespace zr::qwk {

namespace {

// Names a conference distinctly from the names given before: its full name cut to 15, or
// when that is taken, cut shorter and ended in "~2", "~3", ... `taken` holds the names
// given; `nextSuffix` the next number to try per cut name, so that many names cutting to
// the same 15 characters cost no search from "~2" each time.
std::string DistinctName(const std::string& name, std::set<std::string>& taken,
                         std::map<std::string, int>& nextSuffix) {
  std::string cut = name.substr(0, bbs::kConferenceNameWidth);
  std::string candidate = cut;
  // The reference lets n++ below advance the stored number: a second "General Discussion" becomes
  // "General Discu~2", and a third tries "~3" at once.
  int& n = nextSuffix.try_emplace(cut, 2).first->second;
  while (taken.count(candidate) != 0) {
    std::string suffix = "~" + std::to_string(n++);
    // Cutting by the suffix's own length keeps the result within 15 characters: 13 are left before
    // "~2", 12 before "~10".
    candidate = name.substr(0, bbs::kConferenceNameWidth - suffix.size()) + suffix;
  }
  taken.insert(candidate);
  return candidate;
}

}  // namespace

std::vector<uint8_t> EncodeQwkMap(const std::vector<QwkMapEntry>& entries) {
  std::vector<uint8_t> bytes(entries.size() * kQwkMapRecordSize, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* at = bytes.data() + i * kQwkMapRecordSize;
    fields::PutInt16(at, entries[i].Number);
    fields::PutString(at + 2, bbs::kConferenceNameWidth, entries[i].Name);
    at[18] = entries[i].MailSent;
  }
  return bytes;
}

std::vector<QwkMapEntry> DecodeQwkMap(std::span<const uint8_t> bytes) {
  std::vector<QwkMapEntry> entries;
  // Only whole records are taken: of 40 bytes, the records at 0 and 19 are read and the last two
  // bytes dropped.
  for (size_t at = 0; at + kQwkMapRecordSize <= bytes.size(); at += kQwkMapRecordSize) {
    const uint8_t* record = bytes.data() + at;
    entries.push_back({fields::GetInt16(record),
                       fields::GetString(record + 2, bbs::kConferenceNameWidth), record[18]});
  }
  return entries;
}

std::vector<QwkMapEntry> LoadQwkMap(const std::string& id, const std::string& directory) {
  std::vector<uint8_t> bytes;
  // Every read error, not just a missing file, gives the empty map.
  if (platform::ReadWholeFile(platform::JoinPath(directory, QwkMapFileName(id)), bytes) != 0) {
    return {};
  }
  return DecodeQwkMap(bytes);
}

int SaveQwkMap(const std::string& id, const std::vector<QwkMapEntry>& entries,
               const std::string& directory) {
  return platform::ReplaceWholeFile(platform::JoinPath(directory, QwkMapFileName(id)),
                                    EncodeQwkMap(entries));
}

std::optional<QwkMapEntry> FindByNumber(const std::vector<QwkMapEntry>& map, uint16_t number) {
  for (const QwkMapEntry& e : map) {
    if (e.Number == number) return e;
  }
  return std::nullopt;
}

std::optional<QwkMapEntry> FindByName(const std::vector<QwkMapEntry>& map,
                                      const std::string& name) {
  for (const QwkMapEntry& e : map) {
    if (e.Name == name) return e;
  }
  return std::nullopt;
}

QwkConferenceSet NameConferences(const std::vector<QwkConference>& listed,
                                 const std::vector<uint16_t>& unlisted) {
  std::vector<QwkConference> all;
  std::set<uint16_t> numbers;
  auto add = [&](uint16_t number, const std::string& name) {
    // The first entry of a number wins, so listed names take precedence over the empty ones added
    // for `unlisted`.
    if (numbers.insert(number).second) all.push_back({number, name});
  };
  for (const QwkConference& c : listed) add(c.number, c.name);
  for (uint16_t number : unlisted) add(number, "");

  QwkConferenceSet set;
  std::set<std::string> taken;
  std::map<std::string, int> nextSuffix;
  for (const QwkConference& c : all) {
    std::string full = fields::TrimBlanks(c.name);
    // Unlisted conference 12 is thus named "12"; DistinctName still has to run, since a listed one
    // may bear that name.
    if (full.empty()) full = std::to_string(c.number);
    bbs::ConferenceRecord record;
    record.Name = DistinctName(full, taken, nextSuffix);
    record.Description = full.substr(0, bbs::kConferenceDescriptionWidth);
    // The name must be copied before the record is moved from below. Both lists grow together, so
    // equal indexes mean the same conference.
    set.map.push_back({c.number, record.Name, 0});
    set.records.push_back(std::move(record));
  }
  return set;
}

void KeepMailSent(const std::vector<QwkMapEntry>& old, std::vector<QwkMapEntry>& fresh) {
  std::map<uint16_t, uint8_t> sent;
  // If the old map repeats a number, emplace keeps the first flag.
  for (const QwkMapEntry& e : old) sent.emplace(e.Number, e.MailSent);
  for (QwkMapEntry& e : fresh) {
    if (auto found = sent.find(e.Number); found != sent.end()) e.MailSent = found->second;
  }
}

}  // namespace zr::qwk
