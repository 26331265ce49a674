// Owns the conferences of a QWK BBS: the names the reader gives them (cut to the 15
// characters of a bbs::ConferenceRecord and kept distinct within the BBS) and the file
// <BBSID>.QCN beside <BBSID>.CNF that keeps each conference's QWK number, which the
// 91-byte conference record has no room for and which the REP needs. Relies on
// conference_file.h and platform/file.h.
//
//   <BBSID>.QCN, records of 19 bytes, integers little-endian, no file header:
//   offset size field      meaning
//   0      2    Number     uint16, the conference's number on the BBS
//   2      16   Name       string of at most 15: the bbs::ConferenceRecord.Name it belongs to
//   18     1    MailSent   what the door has (qwk_requests.h): 1 all mail, 2 personal
//                          mail only, 0 not subscribed; from TOREADER.EXT at an import,
//                          else what the last REP asked for
//
// Records stand in the order of CONTROL.DAT. A missing file is an empty map; trailing
// bytes that make no whole record are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bbs/conference_file.h"
#include "qwk/qwk_control.h"

namespace zr::qwk {

constexpr size_t kQwkMapRecordSize = 19;

struct QwkMapEntry {
  uint16_t Number = 0;
  std::string Name;
  uint8_t MailSent = 0;
  bool operator==(const QwkMapEntry&) const = default;
};

// "<id>.QCN", the map file's name, and whether a BBS has one (conference_file.h).
using bbs::IsQwkBbs;
using bbs::QwkMapFileName;

std::vector<uint8_t> EncodeQwkMap(const std::vector<QwkMapEntry>& entries);
std::vector<QwkMapEntry> DecodeQwkMap(std::span<const uint8_t> bytes);
// Reads <id>.QCN in `directory` ("" = the current one); a missing file gives an empty map.
std::vector<QwkMapEntry> LoadQwkMap(const std::string& id, const std::string& directory = "");
// Rewrites <id>.QCN; returns the errno of a failed write.
int SaveQwkMap(const std::string& id, const std::vector<QwkMapEntry>& entries,
               const std::string& directory = "");

// The entry of a number or of a name (exact comparison), if the map has one.
std::optional<QwkMapEntry> FindByNumber(const std::vector<QwkMapEntry>& map, uint16_t number);
std::optional<QwkMapEntry> FindByName(const std::vector<QwkMapEntry>& map, const std::string& name);

struct QwkConferenceSet {
  std::vector<bbs::ConferenceRecord> records;  // for <id>.CNF, requests at their defaults
  std::vector<QwkMapEntry> map;                // the same conferences with their numbers
};

// The conferences of CONTROL.DAT in order (a number listed twice counts once), then the
// numbers in `unlisted` that it does not name. Each gets the name cut to 15 characters
// (an empty name becomes the number), made distinct from the names before it by ending
// it in "~2", "~3", ...; the description holds the full name cut to 70.
QwkConferenceSet NameConferences(const std::vector<QwkConference>& listed,
                                 const std::vector<uint16_t>& unlisted);

// Carries the MailSent flags of conferences found again (by number) from the old map.
void KeepMailSent(const std::vector<QwkMapEntry>& old, std::vector<QwkMapEntry>& fresh);

}  // namespace zr::qwk
