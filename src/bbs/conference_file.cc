/*
 * Converts conference records to and from their fixed 91-byte form, and loads or replaces a BBS's
 * whole conference file through it. When a new listing arrives, the old records are matched to it
 * by name so that the user's requests carry over; the result is a plain list that the caller still
 * has to save. Nothing is cached between calls, and record i stands at byte i * 91 of the file.
 */
#include "bbs/conference_file.h"

#include <cerrno>
#include <unordered_map>

#include "fields/byte_fields.h"
#include "platform/directory.h"
#include "platform/file.h"

namespace zr::bbs {

std::string ConferenceFileName(const std::string& id) {
  return id + ".CNF";
}

std::string QwkMapFileName(const std::string& id) {
  return id + ".QCN";
}

// Only the presence of the .QCN file counts; its content is not read.
bool IsQwkBbs(const std::string& id, const std::string& directory) {
  return platform::IsRegularFile(platform::JoinPath(directory, QwkMapFileName(id)));
}

// Each string field takes one byte more than its width: the name fills 0 to 15 and the description
// 16 to 86. RequestType follows at 87, RequestCount at 88 and 89, and UpdatePointer at 90, the
// last of the 91 bytes.
void EncodeConferenceRecord(const ConferenceRecord& record,
                            std::span<uint8_t, kConferenceRecordSize> recordBytes) {
  uint8_t* bytes = recordBytes.data();
  fields::PutString(bytes, kConferenceNameWidth, record.Name);
  fields::PutString(bytes + kDescriptionOffset, kConferenceDescriptionWidth, record.Description);
  bytes[kRequestTypeOffset] = record.RequestType;
  fields::PutInt16(bytes + kRequestCountOffset, record.RequestCount);
  bytes[kUpdatePointerOffset] = record.UpdatePointer;
}

ConferenceRecord DecodeConferenceRecord(
    std::span<const uint8_t, kConferenceRecordSize> recordBytes) {
  const uint8_t* bytes = recordBytes.data();
  ConferenceRecord record;
  record.Name = fields::GetString(bytes, kConferenceNameWidth);
  record.Description = fields::GetString(bytes + kDescriptionOffset, kConferenceDescriptionWidth);
  // Taken as the raw byte, without a check against the RequestType values, so a reader must expect
  // values above 4.
  record.RequestType = bytes[kRequestTypeOffset];
  record.RequestCount = fields::GetInt16(bytes + kRequestCountOffset);
  record.UpdatePointer = bytes[kUpdatePointerOffset];
  return record;
}

std::vector<ConferenceRecord> DecodeConferenceList(std::span<const uint8_t> bytes, size_t limit) {
  std::vector<ConferenceRecord> records;
  // A file of 200 bytes gives the records at 0 and 91; at 182 only 18 bytes remain, so the loop
  // ends.
  for (size_t at = 0; at + kConferenceRecordSize <= bytes.size() && records.size() < limit;
       at += kConferenceRecordSize) {
    records.push_back(DecodeConferenceRecord(bytes.subspan(at).first<kConferenceRecordSize>()));
  }
  return records;
}

std::vector<uint8_t> EncodeConferenceList(const std::vector<ConferenceRecord>& records) {
  // Sized once before the loop, so each record is written in its place: record 2 goes to byte 182.
  // No records give no bytes, which is a valid empty file.
  std::vector<uint8_t> bytes(records.size() * kConferenceRecordSize);
  for (size_t i = 0; i < records.size(); ++i) {
    EncodeConferenceRecord(
        records[i],
        std::span(bytes).subspan(i * kConferenceRecordSize).first<kConferenceRecordSize>());
  }
  return bytes;
}

int LoadConferenceFile(const std::string& id, std::vector<ConferenceRecord>& records, size_t limit,
                       bool createIfMissing, const std::string& directory) {
  // Cleared first, so after a failure the caller holds an empty list and not the previous BBS's
  // conferences.
  records.clear();
  std::string path = platform::JoinPath(directory, ConferenceFileName(id));
  std::vector<uint8_t> bytes;
  int rc = platform::ReadWholeFile(path, bytes);
  if (rc == ENOENT) return createIfMissing ? platform::ReplaceWholeFile(path, {}) : 0;
  if (rc) return rc;
  records = DecodeConferenceList(bytes, limit);
  return 0;
}

int SaveConferenceFile(const std::string& id, const std::vector<ConferenceRecord>& records,
                       const std::string& directory) {
  // `records` becomes the entire file: saving a list that was loaded with a smaller limit drops
  // the conferences beyond it.
  return platform::ReplaceWholeFile(platform::JoinPath(directory, ConferenceFileName(id)),
                                    EncodeConferenceList(records));
}

std::vector<ConferenceRecord> KeepRequests(const std::vector<ConferenceRecord>& old,
                                           std::vector<ConferenceRecord> fresh) {
  // The first fresh entry of each name, so that a QWK BBS's thousands of conferences
  // cost no more than a lookup each.
  std::unordered_map<std::string, size_t> firstOfName;
  // Runs from the back so that the lowest index is stored last and wins: for the names A, B, A,
  // the entry of A is first 2 and then 0. The later A keeps the values it came with.
  for (size_t i = fresh.size(); i-- > 0;) firstOfName[fresh[i].Name] = i;
  for (const ConferenceRecord& kept : old) {
    auto found = firstOfName.find(kept.Name);
    if (found == firstOfName.end()) continue;
    // Only the three request fields are copied; the description stays that of the new listing. If
    // an old name occurs twice, both write to the same entry and the later one's request remains.
    ConferenceRecord& entry = fresh[found->second];
    entry.RequestType = kept.RequestType;
    entry.RequestCount = kept.RequestCount;
    entry.UpdatePointer = kept.UpdatePointer;
  }
  return fresh;
}

}  // namespace zr::bbs
