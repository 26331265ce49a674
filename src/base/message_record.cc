#include "base/message_record.h"

#include <algorithm>
#include <cstring>

#include "fields/byte_fields.h"

namespace zr::base {

void MessageRecord::SetText(std::vector<uint8_t> text) {
  Text = std::move(text);
  TextLength = static_cast<uint16_t>(std::min(Text.size(), kMaxTextLength));
}

bool MessageRecord::HasEmptyText() const {
  return TextLength == 0 || Text.empty() || Text[0] == kEndOfText;
}

namespace {

void EncodeDoorFields(const MessageRecord& r, uint8_t* h) {
  using namespace field;
  fields::PutString(h + kConference, kConferenceWidth, r.Conference);
  fields::PutString(h + kTo, kToWidth, r.To);
  fields::PutString(h + kFrom, kFromWidth, r.From);
  fields::PutString(h + kSubject, kSubjectWidth, r.Subject);
  fields::PutString(h + kNumber, kNumberWidth, r.Number);
  fields::PutString(h + kReference, kReferenceWidth, r.Reference);
  fields::PutInt32(h + kDate, r.Date);
  fields::PutInt32(h + kTime, r.Time);
  h[kSecurity] = r.Security;
  h[kReadFlag] = r.ReadFlag;
  fields::PutInt16(h + kTextLength, r.TextLength);
  h[kEchoFlag] = r.EchoFlag;
}

void DecodeDoorFields(const uint8_t* h, MessageRecord& r) {
  using namespace field;
  r.Conference = fields::GetString(h + kConference, kConferenceWidth);
  r.To = fields::GetString(h + kTo, kToWidth);
  r.From = fields::GetString(h + kFrom, kFromWidth);
  r.Subject = fields::GetString(h + kSubject, kSubjectWidth);
  r.Number = fields::GetString(h + kNumber, kNumberWidth);
  r.Reference = fields::GetString(h + kReference, kReferenceWidth);
  r.Date = fields::GetInt32(h + kDate);
  r.Time = fields::GetInt32(h + kTime);
  r.Security = h[kSecurity];
  r.ReadFlag = h[kReadFlag];
  r.TextLength = fields::GetInt16(h + kTextLength);
  r.EchoFlag = h[kEchoFlag];
}

}  // namespace

void EncodeHeader(const MessageRecord& r, std::span<uint8_t, kRecordHeaderSize> header) {
  using namespace field;
  uint8_t* h = header.data();
  std::memset(h, 0, kRecordHeaderSize);
  fields::PutInt32(h + kDeleted, r.Deleted);
  EncodeDoorFields(r, h);
  h[kOutgoing] = r.Outgoing;
  fields::PutInt32(h + kImportDate, r.ImportDate);
  fields::PutString(h + kBbsId, kBbsIdWidth, r.BbsId);
  h[kPersonalRead] = r.PersonalRead;
}

MessageRecord DecodeHeader(std::span<const uint8_t, kRecordHeaderSize> header) {
  using namespace field;
  const uint8_t* h = header.data();
  MessageRecord r;
  r.Deleted = fields::GetInt32(h + kDeleted);
  DecodeDoorFields(h, r);
  r.Outgoing = h[kOutgoing];
  r.ImportDate = fields::GetInt32(h + kImportDate);
  r.BbsId = fields::GetString(h + kBbsId, kBbsIdWidth);
  r.PersonalRead = h[kPersonalRead];
  return r;
}

std::vector<uint8_t> EncodeRecord(const MessageRecord& r) {
  size_t textLength = std::min<size_t>(r.TextLength, kMaxTextLength);
  std::vector<uint8_t> bytes(kRecordHeaderSize + textLength, 0);
  EncodeHeader(r, std::span(bytes).first<kRecordHeaderSize>());
  fields::PutInt16(bytes.data() + field::kTextLength, static_cast<uint16_t>(textLength));
  std::memcpy(bytes.data() + kRecordHeaderSize, r.Text.data(), std::min(textLength, r.Text.size()));
  return bytes;
}

bool DecodeRecord(std::span<const uint8_t> bytes, MessageRecord& record) {
  if (bytes.size() < kRecordHeaderSize) return false;
  MessageRecord r = DecodeHeader(bytes.first<kRecordHeaderSize>());
  if (r.TextLength > kMaxTextLength) return false;
  if (bytes.size() - kRecordHeaderSize < r.TextLength) return false;
  const uint8_t* text = bytes.data() + kRecordHeaderSize;
  r.Text.assign(text, text + r.TextLength);
  record = std::move(r);
  return true;
}

void EncodeDoorHeader(const MessageRecord& record, std::span<uint8_t, kDoorHeaderSize> door) {
  uint8_t header[kRecordHeaderSize];
  EncodeHeader(record, header);
  std::memcpy(door.data(), header + kDoorHeaderOffset, kDoorHeaderSize);
}

void DecodeDoorHeader(std::span<const uint8_t, kDoorHeaderSize> door, MessageRecord& record) {
  uint8_t header[kRecordHeaderSize] = {};
  std::memcpy(header + kDoorHeaderOffset, door.data(), kDoorHeaderSize);
  DecodeDoorFields(header, record);
}

}  // namespace zr::base
