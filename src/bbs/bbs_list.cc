#include "bbs/bbs_list.h"

#include <cerrno>

#include "bbs/bbs_identifier.h"
#include "bbs/conference_file.h"
#include "fields/byte_fields.h"
#include "platform/directory.h"
#include "platform/file.h"

namespace zr::bbs {

using platform::File;
using platform::OpenMode;

namespace {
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

// Reads every whole record of an open list.
int ReadRecords(File& file, std::vector<BbsRecord>& records, size_t limit) {
  int64_t size = 0;
  if (int rc = file.Size(size)) return rc;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t got = 0;
  if (int rc = file.ReadAt(0, bytes.data(), bytes.size(), got)) return rc;
  bytes.resize(got);
  records = DecodeBbsList(bytes, limit);
  return 0;
}

int IndexOf(const std::vector<BbsRecord>& records, const std::string& id) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].BbsId == id) return static_cast<int>(i);
  }
  return -1;
}

// Writes `record` as record number `index`, the new last one, and cuts any partial
// record behind it.
int AppendRecordAt(File& file, size_t index, const BbsRecord& record) {
  uint8_t bytes[kBbsRecordSize];
  EncodeBbsRecord(record, bytes);
  auto offset = static_cast<int64_t>(index * kBbsRecordSize);
  if (int rc = file.WriteAt(offset, bytes, sizeof bytes)) return rc;
  return file.Truncate(offset + static_cast<int64_t>(kBbsRecordSize));
}

// Overwrites DoorFormat and MaxMessageLines of record number `index` only: the
// identifier's bytes, those behind its length included, stay as they are on disk.
int WriteValuesAt(File& file, size_t index, uint8_t doorFormat, uint16_t maxMessageLines) {
  uint8_t bytes[kBbsIdOffset];
  bytes[0] = doorFormat;
  fields::PutInt16(bytes + kMaxLinesOffset, maxMessageLines);
  return file.WriteAt(static_cast<int64_t>(index * kBbsRecordSize), bytes, sizeof bytes);
}

// Opens the list for reading and writing, creating it when it is missing.
int OpenOrCreate(const std::string& path, File& file) {
  int rc = File::Open(path, OpenMode::ReadWrite, file);
  if (rc == ENOENT) rc = File::Open(path, OpenMode::Create, file);
  return rc;
}

}  // namespace

int LoadBbsList(std::vector<BbsRecord>& records, size_t limit, bool createIfMissing,
                const std::string& directory) {
  records.clear();
  File file;
  int rc = File::Open(ListPath(directory), OpenMode::Read, file);
  if (rc == ENOENT) {
    if (!createIfMissing) return 0;
    return File::Open(ListPath(directory), OpenMode::Create, file);
  }
  if (rc) return rc;
  return ReadRecords(file, records, limit);
}

AddBbsResult AddBbsRecord(const std::string& id, const std::string& directory) {
  File file;
  if (OpenOrCreate(ListPath(directory), file)) return AddBbsResult::CannotOpen;
  std::vector<BbsRecord> records;
  if (ReadRecords(file, records, SIZE_MAX)) return AddBbsResult::CannotOpen;
  if (IndexOf(records, id) >= 0) return AddBbsResult::AlreadyListed;
  BbsRecord record;
  record.BbsId = id;
  if (AppendRecordAt(file, records.size(), record)) return AddBbsResult::CannotOpen;
  return AddBbsResult::Added;
}

void UpdateBbs(const std::string& id, uint8_t doorFormat, uint16_t maxMessageLines,
               const std::string& directory) {
  File file;
  if (OpenOrCreate(ListPath(directory), file)) return;
  std::vector<BbsRecord> records;
  if (ReadRecords(file, records, SIZE_MAX)) return;
  int index = IndexOf(records, id);
  if (index < 0) {
    AppendRecordAt(file, records.size(), BbsRecord{doorFormat, maxMessageLines, id});
    return;
  }
  const BbsRecord& found = records[static_cast<size_t>(index)];
  if (found.DoorFormat != doorFormat || found.MaxMessageLines != maxMessageLines) {
    WriteValuesAt(file, static_cast<size_t>(index), doorFormat, maxMessageLines);
  }
}

std::optional<BbsRecord> FindBbs(const std::string& id, const std::string& directory) {
  std::vector<BbsRecord> records;
  if (LoadBbsList(records, SIZE_MAX, false, directory)) return std::nullopt;
  int index = IndexOf(records, id);
  if (index < 0) return std::nullopt;
  return records[static_cast<size_t>(index)];
}

uint8_t FindBbsDoorFormat(const std::string& id, const std::string& directory) {
  auto record = FindBbs(id, directory);
  return record ? record->DoorFormat : 0;
}

uint16_t FindBbsMaxLines(const std::string& id, const std::string& directory) {
  auto record = FindBbs(id, directory);
  return record ? record->MaxMessageLines : kDefaultMaxLines;
}

RemoveBbsResult RemoveBbsFromList(const std::string& id, const std::string& directory) {
  platform::RemoveFile(platform::JoinPath(directory, ConferenceFileName(id)));
  std::vector<BbsRecord> records;
  {
    File list;
    if (File::Open(ListPath(directory), OpenMode::Read, list)) return RemoveBbsResult::CannotRename;
    if (ReadRecords(list, records, SIZE_MAX)) return RemoveBbsResult::CannotOpenRenamed;
  }
  std::vector<uint8_t> bytes;
  for (const BbsRecord& record : records) {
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
