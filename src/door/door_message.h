// Owns the door's message stream: the messages of the door mail file <BBSID>.ml (door to
// reader) and of the upload mail file <BBSID>.UML (reader to door), each a
// DoorMessageHeader directly followed by its TextLength text bytes. Pure functions over
// bytes; relies on base/message_record.h for the header fields.
//
//   DoorMessageHeader = MessageRecord bytes 4 to 147:
//   offset size field       type
//   0      16   Conference  string of at most 15
//   16     31   To          string of at most 30
//   47     31   From        string of at most 30
//   78     31   Subject     string of at most 30
//   109    11   Number      string of at most 10
//   120    11   Reference   string of at most 10
//   131    4    Date        int32 day number
//   135    4    Time        int32 seconds after midnight
//   139    1    Security    0 public, else private
//   140    1    ReadFlag    1 read by the addressee
//   141    2    TextLength  uint16, at most 40000, text bytes that follow (closing 26 too)
//   143    1    EchoFlag    0 or 1; only in the 144-byte form
//
// The older 143-byte form ends after TextLength. In a mail file both forms may be mixed:
// a byte of 0 or 1 at offset 143 is the echo byte of a long header, 2 or more the first
// text byte of a short one (the message then gets EchoFlag 2, "not told").
//
// Invariants of the reader: it never reads past the bytes it was given, a text never
// exceeds 40000 bytes, and one stray byte after the last message (an end-of-file 26) is
// never taken for the start of a message.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/message_record.h"

namespace zr::door {

constexpr size_t kLongHeaderSize = 144;
constexpr size_t kShortHeaderSize = 143;
constexpr uint8_t kEchoNotTold = 2;

enum class HeaderForm {
  Detect,  // per message by the byte at offset 143 (the door mail file)
  Short,   // every header 143 bytes (an upload file for a BBS with DoorFormat 0)
  Long,    // every header 144 bytes
};

enum class ReadStatus {
  Message,    // `record` holds the next message (it may be empty: HasEmptyText)
  End,        // at most one byte is left
  TooLong,    // a TextLength over 40000: the file is bad from here on
  Truncated,  // the file ends inside a header or a text
};

class DoorMessageReader {
 public:
  DoorMessageReader(std::span<const uint8_t> bytes, HeaderForm form) : bytes_(bytes), form_(form) {}

  // True when at most one byte is left unread.
  bool AtEnd() const { return bytes_.size() - position_ <= 1; }
  // Reads the next message into `record` (the door's header fields and the text; the
  // other fields are left as they were). On anything but Message the reader stays put.
  ReadStatus Next(base::MessageRecord& record);
  // The form of the last header read.
  HeaderForm LastForm() const { return lastForm_; }
  size_t Position() const { return position_; }

 private:
  std::span<const uint8_t> bytes_;
  HeaderForm form_;
  HeaderForm lastForm_ = HeaderForm::Long;
  size_t position_ = 0;
};

// Appends one message: its header in the long or short form (Detect counts as long), then
// exactly TextLength text bytes (zeros where Text is shorter; TextLength is cut to 40000).
void AppendDoorMessage(std::vector<uint8_t>& out, const base::MessageRecord& record,
                       HeaderForm form);

}  // namespace zr::door
