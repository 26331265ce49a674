/*
 * Tells a stored record's layout from its length and rebuilds a version 1.0 record in the current
 * one. ConvertRecord accepts only what LayoutOf calls Old, which guarantees that the header and
 * text it copies are all present.
 */
#include "update/record_convert.h"

#include <algorithm>

#include "base/message_record.h"
#include "fields/byte_fields.h"

namespace zr::update {

namespace {

namespace now = base::field;

// Version 1.0 offsets of the fields that moved.
constexpr size_t kOldOutgoing = 147;
constexpr size_t kOldImportDate = 148;
constexpr size_t kOldBbsId = 152;
constexpr size_t kOldPersonalRead = 161;
constexpr size_t kKeptReservedByte = 164;

size_t TextLengthOf(std::span<const uint8_t> record) {
  return fields::GetInt16(record.data() + now::kTextLength);
}

}  // namespace

RecordLayout LayoutOf(std::span<const uint8_t> record) {
  // Checked before TextLengthOf, which reads the length field without looking at the record's
  // size.
  if (record.size() < kOldHeaderSize) return RecordLayout::Neither;
  const size_t textLength = TextLengthOf(record);
  // For a text of 10 bytes, 173 bytes in all means Old and 175 means Current.
  if (record.size() == kOldHeaderSize + textLength) return RecordLayout::Old;
  if (record.size() == base::kRecordHeaderSize + textLength) return RecordLayout::Current;
  return RecordLayout::Neither;
}

bool ConvertRecord(std::span<const uint8_t> old, std::vector<uint8_t>& converted) {
  if (LayoutOf(old) != RecordLayout::Old) return false;
  const size_t textLength = TextLengthOf(old);
  std::vector<uint8_t> out(base::kRecordHeaderSize + textLength, 0);
  // Deleted up to TextLength stand where they stood.
  std::copy(old.begin(), old.begin() + now::kEchoFlag, out.begin());
  out[now::kEchoFlag] = 1;
  out[now::kOutgoing] = old[kOldOutgoing];
  std::copy_n(old.begin() + kOldImportDate, 4, out.begin() + now::kImportDate);
  // The + 1 takes in the string's length byte.
  std::copy_n(old.begin() + kOldBbsId, now::kBbsIdWidth + 1, out.begin() + now::kBbsId);
  out[now::kPersonalRead] = old[kOldPersonalRead];
  out[now::kReserved] = 0;
  // Offset 164 lies behind the 163-byte old header, so it exists only when the text has at least
  // two bytes; otherwise the byte stays 0.
  if (old.size() > kKeptReservedByte) out[kKeptReservedByte] = old[kKeptReservedByte];
  std::copy(old.begin() + kOldHeaderSize, old.end(), out.begin() + base::kRecordHeaderSize);
  converted = std::move(out);
  return true;
}

}  // namespace zr::update
