// Owns the BBS list file BBS.LST: its 12-byte records and the file operations on it
// (add, update, look up, delete through TEMP.LST). No screen here; the menu entries over
// these operations are in bbs_menu.h. Relies on platform/file.h.
//
//   BbsRecord, 12 bytes, integers little-endian, no file header:
//   offset size field             meaning
//   0      1    DoorFormat        0 = added by hand or listing without header; else the
//                                 first byte of the door's ListingHeader (16 or more)
//   1      2    MaxMessageLines   uint16, most lines per message the BBS accepts (99)
//   3      9    BbsId             string of at most 8, upper case
//
// Invariants kept: records stand in the order the BBSs were added; each identifier occurs
// at most once (compared exactly: same length, same bytes); bytes behind a string's length
// are written as 0. A missing file is an empty list. Trailing bytes that do not make a
// whole record are ignored on reading and overwritten by the next append.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zr::bbs {

constexpr size_t kBbsRecordSize = 12;
constexpr uint16_t kDefaultMaxLines = 99;
constexpr const char* kBbsListName = "BBS.LST";

struct BbsRecord {
  uint8_t DoorFormat = 0;
  uint16_t MaxMessageLines = kDefaultMaxLines;
  std::string BbsId;
  bool operator==(const BbsRecord&) const = default;
};

void EncodeBbsRecord(const BbsRecord& record, std::span<uint8_t, kBbsRecordSize> bytes);
BbsRecord DecodeBbsRecord(std::span<const uint8_t, kBbsRecordSize> bytes);
// The whole records of a BBS.LST image, at most `limit` of them.
std::vector<BbsRecord> DecodeBbsList(std::span<const uint8_t> bytes, size_t limit = SIZE_MAX);

// Every file operation below works on BBS.LST in `directory` ("" = the current one).

// Reads the list; a missing file gives an empty list and 0. With `createIfMissing` a
// missing file is created empty. Returns the errno of a failed open or create.
int LoadBbsList(std::vector<BbsRecord>& records, size_t limit, bool createIfMissing,
                const std::string& directory = "");

enum class AddBbsResult { Added, AlreadyListed, CannotOpen };
// Appends (DoorFormat 0, MaxMessageLines 99, id) unless the id is listed already.
AddBbsResult AddBbsRecord(const std::string& id, const std::string& directory = "");

// Adds the BBS with these values, or overwrites the two values of its record in place
// (the identifier's bytes stay as they are). Writes nothing when the record already holds
// both values; does nothing when the file cannot be created.
void UpdateBbs(const std::string& id, uint8_t doorFormat, uint16_t maxMessageLines,
               const std::string& directory = "");

std::optional<BbsRecord> FindBbs(const std::string& id, const std::string& directory = "");
// The record's DoorFormat, or 0 when the file or the BBS is missing.
uint8_t FindBbsDoorFormat(const std::string& id, const std::string& directory = "");
// The record's MaxMessageLines, or 99 when the file or the BBS is missing.
uint16_t FindBbsMaxLines(const std::string& id, const std::string& directory = "");

enum class RemoveBbsResult { Removed, CannotRename, CannotOpenRenamed, CannotRecreate };
// Deletes <id>.CNF and replaces BBS.LST, as one step, with a list of every other record.
// CannotRename: there is no list to read; CannotOpenRenamed: the list cannot be read;
// CannotRecreate: the new list cannot be written (the old one then stays as it was).
RemoveBbsResult RemoveBbsFromList(const std::string& id, const std::string& directory = "");

}  // namespace zr::bbs
