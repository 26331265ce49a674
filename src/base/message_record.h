// Owns the stored message: the 165-byte MessageRecord header followed by its text, its
// byte layout, and the door's 144-byte message header (record bytes 4 to 147).
//
//   offset size field          type
//   0      4    Deleted        int32 (0 live; the store's free-chain link in freed slots)
//   4      16   Conference     string of at most 15 (length byte + 15 bytes)
//   20     31   To             string of at most 30
//   51     31   From           string of at most 30
//   82     31   Subject        string of at most 30
//   113    11   Number         string of at most 10
//   124    11   Reference      string of at most 10
//   135    4    Date           int32 day number
//   139    4    Time           int32 seconds after midnight
//   143    1    Security       0 public, else private
//   144    1    ReadFlag       1 read by the addressee
//   145    2    TextLength     uint16, text bytes including the closing 26, at most 40000
//   147    1    EchoFlag       1 echo, 0 local, 2 unknown
//   148    1    Outgoing       1 written here and not yet exported
//   149    4    ImportDate     int32 day number
//   153    9    BbsId          string of at most 8
//   162    1    PersonalRead   1 shown to the user in the reader
//   163    2    reserved       written as 0
//   165    TextLength bytes of text, lines ended by CR LF, closed by byte 26
//
// All integers are little-endian. Bytes behind a string's length are not significant and
// are written as 0. A length byte larger than the field is cut to the field on decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zr::base {

constexpr size_t kRecordHeaderSize = 165;
constexpr size_t kMaxTextLength = 40000;
constexpr size_t kMaxRecordSize = kRecordHeaderSize + kMaxTextLength;  // 40165
constexpr size_t kDoorHeaderOffset = 4;
constexpr size_t kDoorHeaderSize = 144;  // record bytes 4 to 147
constexpr uint8_t kEndOfText = 26;

// Field offsets and widths (string widths are the character count, without the length byte).
namespace field {
constexpr size_t kDeleted = 0;
constexpr size_t kConference = 4, kConferenceWidth = 15;
constexpr size_t kTo = 20, kToWidth = 30;
constexpr size_t kFrom = 51, kFromWidth = 30;
constexpr size_t kSubject = 82, kSubjectWidth = 30;
constexpr size_t kNumber = 113, kNumberWidth = 10;
constexpr size_t kReference = 124, kReferenceWidth = 10;
constexpr size_t kDate = 135;
constexpr size_t kTime = 139;
constexpr size_t kSecurity = 143;
constexpr size_t kReadFlag = 144;
constexpr size_t kTextLength = 145;
constexpr size_t kEchoFlag = 147;
constexpr size_t kOutgoing = 148;
constexpr size_t kImportDate = 149;
constexpr size_t kBbsId = 153, kBbsIdWidth = 8;
constexpr size_t kPersonalRead = 162;
constexpr size_t kReserved = 163;
}  // namespace field

struct MessageRecord {
  int32_t Deleted = 0;
  std::string Conference;
  std::string To;
  std::string From;
  std::string Subject;
  std::string Number;
  std::string Reference;
  int32_t Date = 0;
  int32_t Time = 0;
  uint8_t Security = 0;
  uint8_t ReadFlag = 0;
  // The stored text length. Encoding writes exactly this many text bytes from Text
  // (padding with 0 when Text is shorter), so keep the two equal; SetText does.
  uint16_t TextLength = 0;
  uint8_t EchoFlag = 0;
  uint8_t Outgoing = 0;
  int32_t ImportDate = 0;
  std::string BbsId;
  uint8_t PersonalRead = 0;
  std::vector<uint8_t> Text;

  void SetText(std::vector<uint8_t> text);
  // True when the text is empty in the stored sense: no bytes, or a first byte of 26.
  bool HasEmptyText() const;

  bool operator==(const MessageRecord&) const = default;
};

// Every field by name, strings and text quoted with their control bytes, quotes and
// backslashes escaped, so that two records that differ can be told apart at a glance (test
// failures, diagnostics). `between` goes between two fields: operator<< uses a blank; the
// tests' printer puts each field on a line of its own, so that a failed comparison of two
// records lists only the fields that differ.
std::ostream& PrintRecord(std::ostream& out, const MessageRecord& record, std::string_view between);
std::ostream& operator<<(std::ostream& out, const MessageRecord& record);

void EncodeHeader(const MessageRecord& record, std::span<uint8_t, kRecordHeaderSize> header);
MessageRecord DecodeHeader(std::span<const uint8_t, kRecordHeaderSize> header);
// The same into `record`, whose strings keep their storage (a scan decodes into one record
// over and over); its Text stays as it is.
void DecodeHeaderInto(std::span<const uint8_t, kRecordHeaderSize> header, MessageRecord& record);

// Header and text as stored: 165 + TextLength bytes.
std::vector<uint8_t> EncodeRecord(const MessageRecord& record);
// Decodes a stored record; false when the bytes are shorter than a header, TextLength is
// over 40000, or fewer than TextLength text bytes follow.
bool DecodeRecord(std::span<const uint8_t> bytes, MessageRecord& record);

// The door's message header: record bytes 4 to 147 (Conference up to EchoFlag).
void EncodeDoorHeader(const MessageRecord& record, std::span<uint8_t, kDoorHeaderSize> door);
// Sets Conference to EchoFlag from a door header; other fields stay.
void DecodeDoorHeader(std::span<const uint8_t, kDoorHeaderSize> door, MessageRecord& record);

}  // namespace zr::base
