/*
 * Keeps the BBS list as an image of 12-byte records that is read whole, changed in memory and
 * written back whole. Additions and updates look the identifier up in the decoded records but
 * change the raw bytes, while a removal builds a new image from the decoded records. Nothing is
 * held between calls: each file operation reads the list from disk again. A record's index times
 * 12 is its place in the image, which holds only while decoding starts at byte 0 and skips
 * nothing.
 */
#include "bbs/bbs_list.h"

#include <cerrno>

#include "bbs/bbs_identifier.h"
#include "bbs/conference_file.h"
#include "fields/byte_fields.h"
#include "platform/directory.h"
#include "platform/file.h"

namespace zr::bbs {

namespace {
// Byte 0 is DoorFormat. The uint16 at 1 ends where the identifier's field begins (1 + 2 = 3), and
// that field's 9 bytes fill the record (3 + 9 = 12). These are positions on disk, so changing one
// makes existing lists unreadable.
constexpr size_t kMaxLinesOffset = 1;
constexpr size_t kBbsIdOffset = 3;
}  // namespace

void EncodeBbsRecord(const BbsRecord& record, std::span<uint8_t, kBbsRecordSize> recordBytes) {
  uint8_t* bytes = recordBytes.data();
  bytes[0] = record.DoorFormat;
  fields::PutInt16(bytes + kMaxLinesOffset, record.MaxMessageLines);
  fields::PutString(bytes + kBbsIdOffset, kMaxBbsIdLength, record.BbsId);
}

BbsRecord DecodeBbsRecord(std::span<const uint8_t, kBbsRecordSize> recordBytes) {
  const uint8_t* bytes = recordBytes.data();
  BbsRecord record;
  record.DoorFormat = bytes[0];
  record.MaxMessageLines = fields::GetInt16(bytes + kMaxLinesOffset);
  record.BbsId = fields::GetString(bytes + kBbsIdOffset, kMaxBbsIdLength);
  return record;
}

// Stops at the first place where no whole record fits: 30 bytes give the records at 0 and 12, and
// the 6 bytes from 24 on are left out, since 24 + 12 is more than 30.
std::vector<BbsRecord> DecodeBbsList(std::span<const uint8_t> bytes, size_t limit) {
  std::vector<BbsRecord> records;
  for (size_t at = 0; at + kBbsRecordSize <= bytes.size() && records.size() < limit;
       at += kBbsRecordSize) {
    records.push_back(DecodeBbsRecord(bytes.subspan(at).first<kBbsRecordSize>()));
  }
  return records;
}

namespace {

std::string ListPath(const std::string& directory) {
  return platform::JoinPath(directory, kBbsListName);
}

// The list's bytes; none when it is missing.
int ReadListBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  int rc = platform::ReadWholeFile(path, bytes);
  return rc == ENOENT ? 0 : rc;
}

// The first record with exactly this identifier, or -1; "mybbs" does not find "MYBBS".
int IndexOf(const std::vector<BbsRecord>& records, const std::string& id) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].BbsId == id) return static_cast<int>(i);
  }
  return -1;
}

// `bytes` cut to its `count` whole records, then `record` as the new last one.
void AppendRecord(std::vector<uint8_t>& bytes, size_t count, const BbsRecord& record) {
  // The resize may grow or shrink the image. With 2 whole records and 6 stray bytes, 30 bytes
  // become 36 and the new record goes to offset 24, over the stray ones.
  bytes.resize((count + 1) * kBbsRecordSize);
  EncodeBbsRecord(record, std::span(bytes).subspan(count * kBbsRecordSize).first<kBbsRecordSize>());
}

}  // namespace

// Every change is made to the list's bytes and put on disk in one step (ReplaceWholeFile),
// so that a stop leaves the old list or the new one.
int LoadBbsList(std::vector<BbsRecord>& records, size_t limit, bool createIfMissing,
                const std::string& directory) {
  records.clear();
  std::vector<uint8_t> bytes;
  int rc = platform::ReadWholeFile(ListPath(directory), bytes);
  if (rc == ENOENT) {
    return createIfMissing ? platform::ReplaceWholeFile(ListPath(directory), {}) : 0;
  }
  if (rc) return rc;
  records = DecodeBbsList(bytes, limit);
  return 0;
}

AddBbsResult AddBbsRecord(const std::string& id, const std::string& directory) {
  std::vector<uint8_t> bytes;
  if (ReadListBytes(ListPath(directory), bytes)) return AddBbsResult::CannotOpen;
  // Decoded without a limit because records.size() tells AppendRecord where the list ends; with a
  // limit, the records beyond it would be cut off.
  std::vector<BbsRecord> records = DecodeBbsList(bytes, SIZE_MAX);
  if (IndexOf(records, id) >= 0) return AddBbsResult::AlreadyListed;
  BbsRecord record;
  record.BbsId = id;
  AppendRecord(bytes, records.size(), record);
  if (platform::ReplaceWholeFile(ListPath(directory), bytes)) return AddBbsResult::CannotOpen;
  return AddBbsResult::Added;
}

void UpdateBbs(const std::string& id, uint8_t doorFormat, uint16_t maxMessageLines,
               const std::string& directory) {
  std::vector<uint8_t> bytes;
  if (ReadListBytes(ListPath(directory), bytes)) return;
  std::vector<BbsRecord> records = DecodeBbsList(bytes, SIZE_MAX);
  int index = IndexOf(records, id);
  if (index < 0) {
    AppendRecord(bytes, records.size(), BbsRecord{doorFormat, maxMessageLines, id});
  } else {
    const BbsRecord& found = records[static_cast<size_t>(index)];
    if (found.DoorFormat == doorFormat && found.MaxMessageLines == maxMessageLines) return;
    // Only DoorFormat and MaxMessageLines change: the identifier's bytes, those behind its
    // length included, stay as they were.
    uint8_t* at = bytes.data() + static_cast<size_t>(index) * kBbsRecordSize;
    // The patch goes straight into the image: for index 2 the record starts at 24, so DoorFormat
    // is byte 24 and MaxMessageLines bytes 25 and 26.
    at[0] = doorFormat;
    fields::PutInt16(at + kMaxLinesOffset, maxMessageLines);
  }
  platform::ReplaceWholeFile(ListPath(directory), bytes);
}

std::optional<BbsRecord> FindBbs(const std::string& id, const std::string& directory) {
  std::vector<BbsRecord> records;
  // A lookup passes false so that it does not create the file. A read error gives the same empty
  // result as a BBS that is not listed.
  if (LoadBbsList(records, SIZE_MAX, false, directory)) return std::nullopt;
  int index = IndexOf(records, id);
  if (index < 0) return std::nullopt;
  return records[static_cast<size_t>(index)];
}

uint8_t FindBbsDoorFormat(const std::string& id, const std::string& directory) {
  auto record = FindBbs(id, directory);
  // 0 is also the stored value of a BBS added by hand, so a caller cannot tell that from a missing
  // one; FindBbs can.
  return record ? record->DoorFormat : 0;
}

uint16_t FindBbsMaxLines(const std::string& id, const std::string& directory) {
  auto record = FindBbs(id, directory);
  return record ? record->MaxMessageLines : kDefaultMaxLines;
}

RemoveBbsResult RemoveBbsFromList(const std::string& id, const std::string& directory) {
  platform::RemoveFile(platform::JoinPath(directory, ConferenceFileName(id)));
  std::vector<uint8_t> listed;
  // Read directly and not through ReadListBytes, so that a missing list is a failure here and not
  // an empty list.
  if (platform::ReadWholeFile(ListPath(directory), listed)) return RemoveBbsResult::CannotRename;
  const std::vector<BbsRecord> records = DecodeBbsList(listed, SIZE_MAX);
  std::vector<uint8_t> bytes;
  for (const BbsRecord& record : records) {
    // The loop goes on after a match, so every record with this identifier is dropped. With no
    // match the list is written again with the same records, and the result is still Removed.
    if (record.BbsId == id) continue;
    size_t at = bytes.size();
    bytes.resize(at + kBbsRecordSize);
    EncodeBbsRecord(record, std::span(bytes).subspan(at).first<kBbsRecordSize>());
  }
  // The shorter list replaces the old one in one step: a stop leaves either list whole.
  if (platform::ReplaceWholeFile(ListPath(directory), bytes)) {
    return RemoveBbsResult::CannotRecreate;
  }
  return RemoveBbsResult::Removed;
}

}  // namespace zr::bbs
