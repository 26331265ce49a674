/*
 * Reads and writes single messages of the door's stream. Next checks the sizes from the outside
 * in, header, text length, form, then the complete text, and moves its position only once a
 * message is fully decoded.
 */
#include "door/door_message.h"

#include <algorithm>

#include "fields/byte_fields.h"

namespace zr::door {

namespace {

constexpr size_t kTextLengthOffset = 141;

}  // namespace

ReadStatus DoorMessageReader::Next(base::MessageRecord& record) {
  if (AtEnd()) return ReadStatus::End;
  const uint8_t* at = bytes_.data() + position_;
  size_t left = bytes_.size() - position_;
  // Even the short header includes TextLength at 141 and 142, so this many bytes must exist before
  // it is read.
  if (left < kShortHeaderSize) return ReadStatus::Truncated;
  uint16_t textLength = fields::GetInt16(at + kTextLengthOffset);
  if (textLength > base::kMaxTextLength) return ReadStatus::TooLong;

  HeaderForm form = form_;
  if (form == HeaderForm::Detect) {
    // With only 143 bytes left there is no byte 143: the header can only be short. A
    // short header's text starts at 143 (with TextLength 0 that byte already belongs to
    // the next message, which then starts there).
    bool shortForm = left == kShortHeaderSize || at[kShortHeaderSize] >= kEchoNotTold;
    form = shortForm ? HeaderForm::Short : HeaderForm::Long;
  }
  size_t headerSize = form == HeaderForm::Short ? kShortHeaderSize : kLongHeaderSize;
  // The first test guards the unsigned subtraction in the second. With 150 bytes left, a long
  // header leaves room for 6 text bytes; a TextLength of 7 is truncated.
  if (left < headerSize || left - headerSize < textLength) return ReadStatus::Truncated;

  uint8_t door[base::kDoorHeaderSize] = {};
  std::copy(at, at + headerSize, door);
  if (form == HeaderForm::Short) door[kShortHeaderSize] = kEchoNotTold;
  base::DecodeDoorHeader(door, record);
  record.Text.assign(at + headerSize, at + headerSize + textLength);
  position_ += headerSize + textLength;
  lastForm_ = form;
  return ReadStatus::Message;
}

void AppendDoorMessage(std::vector<uint8_t>& out, const base::MessageRecord& record,
                       HeaderForm form) {
  size_t textLength = std::min<size_t>(record.TextLength, base::kMaxTextLength);
  // The header is encoded from a copy with the limited length, so it agrees with the bytes that
  // follow.
  base::MessageRecord cut = record;
  cut.TextLength = static_cast<uint16_t>(textLength);
  uint8_t door[base::kDoorHeaderSize];
  base::EncodeDoorHeader(cut, door);
  size_t headerSize = form == HeaderForm::Short ? kShortHeaderSize : kLongHeaderSize;
  out.insert(out.end(), door, door + headerSize);
  size_t copied = std::min(textLength, record.Text.size());
  out.insert(out.end(), record.Text.begin(), record.Text.begin() + static_cast<long>(copied));
  // Pads up to the announced length: TextLength 10 with 7 bytes of Text appends 3 zeros, keeping
  // the next header where a reader expects it.
  out.insert(out.end(), textLength - copied, 0);
}

}  // namespace zr::door
