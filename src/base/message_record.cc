#include "base/message_record.h"

#include <algorithm>
#include <cstring>

namespace zr::base {

void MessageRecord::SetText(std::vector<uint8_t> text) {
  Text = std::move(text);
  TextLength = static_cast<uint16_t>(std::min(Text.size(), kMaxTextLength));
}

bool MessageRecord::HasEmptyText() const {
  return TextLength == 0 || Text.empty() || Text[0] == kEndOfText;
}

void PutInt16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutInt32(uint8_t* at, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t GetInt16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

int32_t GetInt32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return static_cast<int32_t>(v);
}

void PutString(uint8_t* at, size_t width, const std::string& text) {
  size_t n = std::min(text.size(), width);
  at[0] = static_cast<uint8_t>(n);
  std::memcpy(at + 1, text.data(), n);
  std::memset(at + 1 + n, 0, width - n);
}

std::string GetString(const uint8_t* at, size_t width) {
  size_t n = std::min<size_t>(at[0], width);
  return std::string(reinterpret_cast<const char*>(at + 1), n);
}

namespace {

void EncodeDoorFields(const MessageRecord& r, uint8_t* h) {
  using namespace field;
  PutString(h + kConference, kConferenceWidth, r.Conference);
  PutString(h + kTo, kToWidth, r.To);
  PutString(h + kFrom, kFromWidth, r.From);
  PutString(h + kSubject, kSubjectWidth, r.Subject);
  PutString(h + kNumber, kNumberWidth, r.Number);
  PutString(h + kReference, kReferenceWidth, r.Reference);
  PutInt32(h + kDate, r.Date);
  PutInt32(h + kTime, r.Time);
  h[kSecurity] = r.Security;
  h[kReadFlag] = r.ReadFlag;
  PutInt16(h + kTextLength, r.TextLength);
  h[kEchoFlag] = r.EchoFlag;
}

void DecodeDoorFields(const uint8_t* h, MessageRecord& r) {
  using namespace field;
  r.Conference = GetString(h + kConference, kConferenceWidth);
  r.To = GetString(h + kTo, kToWidth);
  r.From = GetString(h + kFrom, kFromWidth);
  r.Subject = GetString(h + kSubject, kSubjectWidth);
  r.Number = GetString(h + kNumber, kNumberWidth);
  r.Reference = GetString(h + kReference, kReferenceWidth);
  r.Date = GetInt32(h + kDate);
  r.Time = GetInt32(h + kTime);
  r.Security = h[kSecurity];
  r.ReadFlag = h[kReadFlag];
  r.TextLength = GetInt16(h + kTextLength);
  r.EchoFlag = h[kEchoFlag];
}

}  // namespace

void EncodeHeader(const MessageRecord& r, uint8_t* h) {
  using namespace field;
  std::memset(h, 0, kRecordHeaderSize);
  PutInt32(h + kDeleted, r.Deleted);
  EncodeDoorFields(r, h);
  h[kOutgoing] = r.Outgoing;
  PutInt32(h + kImportDate, r.ImportDate);
  PutString(h + kBbsId, kBbsIdWidth, r.BbsId);
  h[kPersonalRead] = r.PersonalRead;
}

MessageRecord DecodeHeader(const uint8_t* h) {
  using namespace field;
  MessageRecord r;
  r.Deleted = GetInt32(h + kDeleted);
  DecodeDoorFields(h, r);
  r.Outgoing = h[kOutgoing];
  r.ImportDate = GetInt32(h + kImportDate);
  r.BbsId = GetString(h + kBbsId, kBbsIdWidth);
  r.PersonalRead = h[kPersonalRead];
  return r;
}

std::vector<uint8_t> EncodeRecord(const MessageRecord& r) {
  size_t textLength = std::min<size_t>(r.TextLength, kMaxTextLength);
  std::vector<uint8_t> bytes(kRecordHeaderSize + textLength, 0);
  EncodeHeader(r, bytes.data());
  PutInt16(bytes.data() + field::kTextLength, static_cast<uint16_t>(textLength));
  std::memcpy(bytes.data() + kRecordHeaderSize, r.Text.data(), std::min(textLength, r.Text.size()));
  return bytes;
}

bool DecodeRecord(std::span<const uint8_t> bytes, MessageRecord& record) {
  if (bytes.size() < kRecordHeaderSize) return false;
  MessageRecord r = DecodeHeader(bytes.data());
  if (r.TextLength > kMaxTextLength) return false;
  if (bytes.size() - kRecordHeaderSize < r.TextLength) return false;
  const uint8_t* text = bytes.data() + kRecordHeaderSize;
  r.Text.assign(text, text + r.TextLength);
  record = std::move(r);
  return true;
}

void EncodeDoorHeader(const MessageRecord& record, uint8_t* door) {
  uint8_t header[kRecordHeaderSize];
  EncodeHeader(record, header);
  std::memcpy(door, header + kDoorHeaderOffset, kDoorHeaderSize);
}

void DecodeDoorHeader(const uint8_t* door, MessageRecord& record) {
  uint8_t header[kRecordHeaderSize] = {};
  std::memcpy(header + kDoorHeaderOffset, door, kDoorHeaderSize);
  DecodeDoorFields(header, record);
}

}  // namespace zr::base
