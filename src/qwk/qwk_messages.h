// Owns the reading of a QWK MESSAGES.DAT (and of a REP's <BBSID>.MSG, which has the same
// layout): 128-byte blocks, block 1 a producer notice (in a REP: the BBS identifier),
// then per message one header block and its text blocks. Pure functions over bytes.
//
//   message header block, ASCII fields blank padded, either alignment:
//   offset size field
//   0      1    status: ' ' public unread, '-' public read, '+' private unread,
//                '*' private read; also '~' '`' '%' '^' '!' '#' '$' (private)
//   1      7    message number (in a REP: the conference number)
//   8      8    date MM-DD-YY (00-79 are 20xx, 80-99 are 19xx)
//   16     5    time HH:MM
//   21     25   To
//   46     25   From
//   71     25   Subject
//   96     12   password (ignored)
//   108    8    number of the message this one replies to, blank or 0 for none
//   116    6    blocks of 128 bytes, this header included
//   122    1    0xE2 deleted; anything else (0xE1, 0xFF, ...) live
//   123    2    conference number, uint16 little-endian (a few old doors leave a
//                blank, 0x20, in the high byte of numbers below 256: ResolveConference)
//   125    2    logical number in the packet (not relied on)
//   127    1    network tag-line flag
//
// The text runs from the block after the header to the end of the message's blocks; its
// lines end in 0xE3 and the last block is padded with blanks or NULs, which the reader
// removes. A block count below 2, blocks past the end of the file, or a header without
// digits where the number stands are damage: the reader stops there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zr::qwk {

constexpr size_t kQwkBlockSize = 128;
constexpr uint8_t kQwkLineEnd = 0xE3;
constexpr uint8_t kQwkActive = 0xE1;
constexpr uint8_t kQwkDeleted = 0xE2;

namespace qwk {
constexpr size_t kStatus = 0;
constexpr size_t kNumber = 1, kNumberWidth = 7;
constexpr size_t kDate = 8, kDateWidth = 8;
constexpr size_t kTime = 16, kTimeWidth = 5;
constexpr size_t kTo = 21, kFrom = 46, kSubject = 71, kNameWidth = 25;
constexpr size_t kPassword = 96, kPasswordWidth = 12;
constexpr size_t kReference = 108, kReferenceWidth = 8;
constexpr size_t kBlocks = 116, kBlocksWidth = 6;
constexpr size_t kActive = 122;
constexpr size_t kConference = 123;
constexpr size_t kLogicalNumber = 125;
constexpr size_t kTagLine = 127;
}  // namespace qwk

struct QwkMessage {
  size_t offset = 0;  // byte offset of the header block in the file
  char status = ' ';
  std::string number;             // trimmed
  std::string date;               // as written, trimmed
  std::string time;               // as written, trimmed
  std::string to, from, subject;  // trailing blanks removed
  std::string reference;          // trimmed; "" when none
  uint16_t conference = 0;        // bytes 123-124 as written; see ResolveConference
  bool deleted = false;
  std::vector<uint8_t> text;  // the text blocks without the padding at their end
};

enum class QwkReadStatus {
  Message,        // the next message was read
  End,            // no further message (at most padding is left)
  BadBlockCount,  // the block count is not a number, or below 2
  PastEnd,        // the message's blocks run past the end of the file
  NotAHeader,     // no digits where the number stands
};

// A message whose status marks it as private.
bool IsPrivateStatus(char status);
// A message whose status marks it as read by its addressee.
bool IsReadStatus(char status);

class QwkMessageReader {
 public:
  // Over the whole file, from the first message on.
  explicit QwkMessageReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // Over the part of a file that starts at byte `windowOffset`, from the message at
  // `position` (a file offset, at least windowOffset) on. Next judges the end of `window`
  // to be the end of the file unless the window holds BytesWanted() bytes from there.
  QwkMessageReader(std::span<const uint8_t> window, size_t windowOffset, size_t position)
      : bytes_(window), windowOffset_(windowOffset), position_(position) {}

  // Reads the next message; on anything but Message the reader stays where it is.
  QwkReadStatus Next(QwkMessage& message);
  // The file offset of the next message.
  size_t Position() const { return position_; }
  // How many bytes from Position() Next looks at: the header block, and once that is
  // there the message's blocks as its header counts them.
  size_t BytesWanted() const;

 private:
  std::span<const uint8_t> Rest() const;

  std::span<const uint8_t> bytes_;
  size_t windowOffset_ = 0;
  size_t position_ = kQwkBlockSize;
};

// The conference of a message from its bytes 123-124 (`field`) and the number the
// message also names as text, if any (`ascii`: a REP's bytes 1-7, a HEADERS.DAT
// Conference). The field holds where the text agrees or is absent; a field whose high
// byte is a blank (0x20) and whose low byte is the text's number is an old door's form
// of that number; otherwise the text wins, as BBSes read it. Without a text, a field of
// 8192 to 8447 is an old door's number below 256 only when `listed` (the conferences of
// the packet's CONTROL.DAT) names the low byte and not the field.
uint16_t ResolveConference(uint16_t field, std::optional<uint16_t> ascii,
                           const std::vector<uint16_t>& listed = {});

// The number of a text such as "300" (digits only, at most 65535), if it is one.
std::optional<uint16_t> ParseConferenceNumber(const std::string& text);

// A clear message for a damage status, naming the file and the header's offset.
std::string DescribeDamage(QwkReadStatus status, size_t offset,
                           const std::string& file = "MESSAGES.DAT");

}  // namespace zr::qwk
