// Owns the conference file <BBSID>.CNF: its 91-byte records with the user's mail request
// per conference, loading and saving it, and the rule by which a new conference listing
// keeps the requests of conferences it names again. Relies on platform/file.h.
//
//   ConferenceRecord, 91 bytes, integers little-endian, no file header:
//   offset size field          meaning
//   0      16   Name           string of at most 15, as the door names it (any case)
//   16     71   Description    string of at most 70
//   87     1    RequestType    0 No Mail, 1 All New Mail, 2 Your New Mail,
//                              3 Last N Messages, 4 Your Mail from Last N Messages
//   88     2    RequestCount   uint16, the N of types 3 and 4
//   90     1    UpdatePointer  1 = move the last-read pointer to the newest message
//
// Records stand in the order of the door's last listing. A missing file is an empty
// list; trailing bytes that do not make a whole record are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zr::bbs {

constexpr size_t kConferenceRecordSize = 91;
constexpr size_t kConferenceNameWidth = 15;
constexpr size_t kConferenceDescriptionWidth = 70;
// Field offsets; a listing entry has the same name and description at the same places.
constexpr size_t kDescriptionOffset = 16;
constexpr size_t kRequestTypeOffset = 87;
constexpr size_t kRequestCountOffset = 88;
constexpr size_t kUpdatePointerOffset = 90;

enum RequestType : uint8_t {
  kNoMail = 0,
  kAllNewMail = 1,
  kYourNewMail = 2,
  kLastMessages = 3,
  kYourMailFromLast = 4,
};

struct ConferenceRecord {
  std::string Name;
  std::string Description;
  uint8_t RequestType = kNoMail;
  uint16_t RequestCount = 0;
  uint8_t UpdatePointer = 1;
  bool operator==(const ConferenceRecord&) const = default;
};

// "<id>.CNF", the conference file's name.
std::string ConferenceFileName(const std::string& id);
// "<id>.QCN", the name of the file beside it that keeps a QWK BBS's conference numbers.
std::string QwkMapFileName(const std::string& id);
// True when <id>.QCN exists in `directory` ("" = the current one): the BBS's conferences
// came from a QWK packet, and its replies go out as a REP.
bool IsQwkBbs(const std::string& id, const std::string& directory = "");

void EncodeConferenceRecord(const ConferenceRecord& record,
                            std::span<uint8_t, kConferenceRecordSize> bytes);
ConferenceRecord DecodeConferenceRecord(std::span<const uint8_t, kConferenceRecordSize> bytes);
std::vector<ConferenceRecord> DecodeConferenceList(std::span<const uint8_t> bytes,
                                                   size_t limit = SIZE_MAX);
std::vector<uint8_t> EncodeConferenceList(const std::vector<ConferenceRecord>& records);

// Reads <id>.CNF in `directory` ("" = the current one), at most `limit` records. A missing
// file gives an empty list and 0, or is created empty with `createIfMissing`. Returns the
// errno of a failed open or create.
int LoadConferenceFile(const std::string& id, std::vector<ConferenceRecord>& records, size_t limit,
                       bool createIfMissing, const std::string& directory = "");
// Rewrites <id>.CNF with `records` in order; returns the errno of a failed create or write.
int SaveConferenceFile(const std::string& id, const std::vector<ConferenceRecord>& records,
                       const std::string& directory = "");

// The listing's conferences with the requests kept: for each old record, in order, the
// first fresh entry whose Name equals it exactly (same length, same bytes) takes its
// RequestType, RequestCount and UpdatePointer. Old conferences the listing no longer
// names are dropped; the others keep their defaults.
std::vector<ConferenceRecord> KeepRequests(const std::vector<ConferenceRecord>& old,
                                           std::vector<ConferenceRecord> fresh);

}  // namespace zr::bbs
