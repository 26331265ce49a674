/*
 * Converts a MessageRecord to and from its stored bytes and prints it for diagnostics. The fields
 * shared with the door go through one pair of helpers, which both the full header and the door
 * header use, so the two layouts cannot drift apart. EncodeRecord and DecodeRecord add the text
 * behind the header and hold its length to kMaxTextLength.
 */
#include "base/message_record.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "fields/byte_fields.h"

namespace zr::base {

// Text keeps every byte it is given; only TextLength is capped. With 50000 bytes TextLength
// becomes 40000, and EncodeRecord later writes just the first 40000.
void MessageRecord::SetText(std::vector<uint8_t> text) {
  Text = std::move(text);
  TextLength = static_cast<uint16_t>(std::min(Text.size(), kMaxTextLength));
}

bool MessageRecord::HasEmptyText() const {
  // TextLength is tested as well as Text, since a record decoded from its header alone has a
  // length but no bytes, and the two can disagree.
  return TextLength == 0 || Text.empty() || Text[0] == kEndOfText;
}

namespace {

void PrintQuoted(std::ostream& out, const uint8_t* bytes, size_t size) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out << '"';
  for (size_t i = 0; i < size; ++i) {
    const uint8_t c = bytes[i];
    // Escaping the backslash too keeps a literal \x1A in the text distinct from the control byte
    // 26.
    if (c == '"' || c == '\\') {
      out << '\\' << static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      out << static_cast<char>(c);
    } else {
      // The high four bits come first: byte 26 gives 1 and 10, printed as \x1A.
      out << "\\x" << kHex[c >> 4] << kHex[c & 15];
    }
  }
  out << '"';
}

void PrintQuoted(std::ostream& out, const std::string& text) {
  PrintQuoted(out, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Offsets count from the start of the stored record, so h must point to a whole 165-byte header,
// even when only the door's part is wanted.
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

// Assigns in place, so that a record decoded again and again keeps its strings' storage.
void AssignString(std::string& out, const uint8_t* at, size_t width) {
  // The cut keeps a damaged length byte from pulling in the next field: Number at 113 with a
  // length byte of 200 still ends at byte 123, just before Reference.
  out.assign(reinterpret_cast<const char*>(at + 1), std::min<size_t>(at[0], width));
}

void DecodeDoorFields(const uint8_t* h, MessageRecord& r) {
  using namespace field;
  AssignString(r.Conference, h + kConference, kConferenceWidth);
  AssignString(r.To, h + kTo, kToWidth);
  AssignString(r.From, h + kFrom, kFromWidth);
  AssignString(r.Subject, h + kSubject, kSubjectWidth);
  AssignString(r.Number, h + kNumber, kNumberWidth);
  AssignString(r.Reference, h + kReference, kReferenceWidth);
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
  // Clears the two reserved bytes at 163, which no later step writes.
  std::memset(h, 0, kRecordHeaderSize);
  fields::PutInt32(h + kDeleted, r.Deleted);
  EncodeDoorFields(r, h);
  h[kOutgoing] = r.Outgoing;
  fields::PutInt32(h + kImportDate, r.ImportDate);
  fields::PutString(h + kBbsId, kBbsIdWidth, r.BbsId);
  h[kPersonalRead] = r.PersonalRead;
}

MessageRecord DecodeHeader(std::span<const uint8_t, kRecordHeaderSize> header) {
  MessageRecord r;
  DecodeHeaderInto(header, r);
  return r;
}

void DecodeHeaderInto(std::span<const uint8_t, kRecordHeaderSize> header, MessageRecord& r) {
  using namespace field;
  const uint8_t* h = header.data();
  r.Deleted = fields::GetInt32(h + kDeleted);
  DecodeDoorFields(h, r);
  r.Outgoing = h[kOutgoing];
  r.ImportDate = fields::GetInt32(h + kImportDate);
  AssignString(r.BbsId, h + kBbsId, kBbsIdWidth);
  r.PersonalRead = h[kPersonalRead];
}

std::vector<uint8_t> EncodeRecord(const MessageRecord& r) {
  size_t textLength = std::min<size_t>(r.TextLength, kMaxTextLength);
  // The zero fill is also the padding: TextLength 10 with four bytes in Text leaves six zeros at
  // the end.
  std::vector<uint8_t> bytes(kRecordHeaderSize + textLength, 0);
  EncodeHeader(r, std::span(bytes).first<kRecordHeaderSize>());
  // EncodeHeader has written r.TextLength uncapped. Writing the capped value over it keeps the
  // header in step with the bytes that follow, or DecodeRecord would refuse the record.
  fields::PutInt16(bytes.data() + field::kTextLength, static_cast<uint16_t>(textLength));
  // copy_n, not memcpy: a record without text may have no text storage at all.
  std::copy_n(r.Text.data(), std::min(textLength, r.Text.size()), bytes.data() + kRecordHeaderSize);
  return bytes;
}

// Checked before anything is decoded, so that a record that does not decode is left as it
// was; decoded in place, so that its strings and text keep their storage.
bool DecodeRecord(std::span<const uint8_t> bytes, MessageRecord& record) {
  // Must come first: the length field is read from byte 145 next, and the subtraction below would
  // wrap around on a shorter span.
  if (bytes.size() < kRecordHeaderSize) return false;
  const size_t textLength = fields::GetInt16(bytes.data() + field::kTextLength);
  if (textLength > kMaxTextLength) return false;
  // A span of 200 bytes leaves 35 for text, so a TextLength of 36 fails. Bytes beyond TextLength
  // are accepted and ignored.
  if (bytes.size() - kRecordHeaderSize < textLength) return false;
  DecodeHeaderInto(bytes.first<kRecordHeaderSize>(), record);
  const uint8_t* text = bytes.data() + kRecordHeaderSize;
  record.Text.assign(text, text + textLength);
  return true;
}

void EncodeDoorHeader(const MessageRecord& record, std::span<uint8_t, kDoorHeaderSize> door) {
  uint8_t header[kRecordHeaderSize];
  EncodeHeader(record, header);
  std::memcpy(door.data(), header + kDoorHeaderOffset, kDoorHeaderSize);
}

// Door byte 0 lands on offset 4 and door byte 143 on 147, so the record's own offsets serve
// unchanged. The bytes around them are zeroed but never decoded.
void DecodeDoorHeader(std::span<const uint8_t, kDoorHeaderSize> door, MessageRecord& record) {
  uint8_t header[kRecordHeaderSize] = {};
  std::memcpy(header + kDoorHeaderOffset, door.data(), kDoorHeaderSize);
  DecodeDoorFields(header, record);
}

std::ostream& PrintRecord(std::ostream& out, const MessageRecord& r, std::string_view between) {
  out << "{Deleted=" << r.Deleted << between << "Conference=";
  PrintQuoted(out, r.Conference);
  out << between << "To=";
  PrintQuoted(out, r.To);
  out << between << "From=";
  PrintQuoted(out, r.From);
  out << between << "Subject=";
  PrintQuoted(out, r.Subject);
  out << between << "Number=";
  PrintQuoted(out, r.Number);
  out << between << "Reference=";
  PrintQuoted(out, r.Reference);
  // The one-byte fields are widened to int because a stream would print a uint8_t as a character.
  out << between << "Date=" << r.Date << between << "Time=" << r.Time << between
      << "Security=" << int{r.Security} << between << "ReadFlag=" << int{r.ReadFlag} << between
      << "TextLength=" << r.TextLength << between << "EchoFlag=" << int{r.EchoFlag} << between
      << "Outgoing=" << int{r.Outgoing} << between << "ImportDate=" << r.ImportDate << between
      << "BbsId=";
  PrintQuoted(out, r.BbsId);
  out << between << "PersonalRead=" << int{r.PersonalRead} << between << "Text=";
  // Prints all of Text whatever TextLength says, so a mismatch between the two shows up.
  PrintQuoted(out, r.Text.data(), r.Text.size());
  return out << '}';
}

std::ostream& operator<<(std::ostream& out, const MessageRecord& r) {
  return PrintRecord(out, r, " ");
}

}  // namespace zr::base
