/*
 * Decodes MESSAGES.DAT one message at a time from a window of its bytes that starts at file offset
 * windowOffset_. BytesWanted tells a caller such as QwkMessageStream how much the window must hold
 * from position_ on; Next then decodes the message there and moves position_ past it. If the
 * window is too short and the file goes on, Next reports PastEnd, so the caller must refill first.
 * The remaining functions interpret status bytes and conference numbers and put damage into words.
 */
#include "qwk/qwk_messages.h"

#include <algorithm>
#include <string_view>

#include "fields/text.h"

namespace zr::qwk {

namespace {

// Does no bounds check: the callers pass a whole header block.
std::string Field(std::span<const uint8_t> header, size_t offset, size_t width) {
  return std::string(header.begin() + static_cast<std::ptrdiff_t>(offset),
                     header.begin() + static_cast<std::ptrdiff_t>(offset + width));
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsPadding(uint8_t b) {
  return b == ' ' || b == 0;
}

}  // namespace

// The marks * ` ^ # are in this set and in that of IsReadStatus: private and read. '+' is private
// only, '-' read only.
bool IsPrivateStatus(char status) {
  return std::string_view("+*~`%^!#$").find(status) != std::string_view::npos;
}

bool IsReadStatus(char status) {
  return std::string_view("-*`^#").find(status) != std::string_view::npos;
}

std::span<const uint8_t> QwkMessageReader::Rest() const {
  const size_t at = position_ - windowOffset_;
  // A position at or past the window's end gives an empty span instead of an invalid subspan.
  return at < bytes_.size() ? bytes_.subspan(at) : std::span<const uint8_t>();
}

size_t QwkMessageReader::BytesWanted() const {
  std::span<const uint8_t> rest = Rest();
  // Without a whole header the block count cannot be read yet, so one block is asked for first.
  if (rest.size() < kQwkBlockSize) return kQwkBlockSize;
  std::string blocksText =
      fields::TrimBlanks(Field(rest.first(kQwkBlockSize), qwk::kBlocks, qwk::kBlocksWidth));
  // One block is enough here, as Next will stop at this header. A count of "3" asks for 3 * 128 =
  // 384 bytes.
  if (!AllDigits(blocksText)) return kQwkBlockSize;
  return std::max<size_t>(1, std::stoul(blocksText)) * kQwkBlockSize;
}

QwkReadStatus QwkMessageReader::Next(QwkMessage& message) {
  std::span<const uint8_t> rest = Rest();
  if (rest.empty()) {
    // A file cut inside its first block (the notice) is damaged; an empty one holds nothing.
    bool cutNotice = windowOffset_ == 0 && !bytes_.empty() && bytes_.size() < kQwkBlockSize;
    return cutNotice ? QwkReadStatus::PastEnd : QwkReadStatus::End;
  }
  if (rest.size() < kQwkBlockSize) {
    // A short tail of padding (or an end-of-file byte) is no message; anything else is a
    // header cut short.
    bool padding =
        std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return IsPadding(b) || b == 26; });
    return padding ? QwkReadStatus::End : QwkReadStatus::PastEnd;
  }
  std::span<const uint8_t> header = rest.first(kQwkBlockSize);
  // A header block of nothing but padding ends the reading, even when more bytes follow it.
  if (std::all_of(header.begin(), header.end(), IsPadding)) return QwkReadStatus::End;

  std::string number = fields::TrimBlanks(Field(header, qwk::kNumber, qwk::kNumberWidth));
  if (!AllDigits(number)) return QwkReadStatus::NotAHeader;
  std::string blocksText = fields::TrimBlanks(Field(header, qwk::kBlocks, qwk::kBlocksWidth));
  if (!AllDigits(blocksText)) return QwkReadStatus::BadBlockCount;
  size_t blocks = std::stoul(blocksText);
  // The count includes the header block itself, so 2 means one block of text.
  if (blocks < 2) return QwkReadStatus::BadBlockCount;
  // Dividing the rest avoids multiplying an unchecked count. With 300 bytes left, 2 whole blocks
  // fit and a count of 3 is PastEnd.
  if (blocks > rest.size() / kQwkBlockSize) return QwkReadStatus::PastEnd;

  // Every refusal has returned by now, leaving the message and position_ untouched, so Position()
  // still names the damaged header.
  message = QwkMessage{};
  message.offset = position_;
  message.status = static_cast<char>(header[qwk::kStatus]);
  message.number = number;
  message.date = fields::TrimBlanks(Field(header, qwk::kDate, qwk::kDateWidth));
  message.time = fields::TrimBlanks(Field(header, qwk::kTime, qwk::kTimeWidth));
  message.to = WithoutTrailingBlanks(Field(header, qwk::kTo, qwk::kNameWidth));
  message.from = WithoutTrailingBlanks(Field(header, qwk::kFrom, qwk::kNameWidth));
  message.subject = WithoutTrailingBlanks(Field(header, qwk::kSubject, qwk::kNameWidth));
  message.reference = fields::TrimBlanks(Field(header, qwk::kReference, qwk::kReferenceWidth));
  message.deleted = header[qwk::kActive] == kQwkDeleted;
  // The low byte comes first: bytes 2C 01 give 0x012C, conference 300.
  message.conference =
      static_cast<uint16_t>(header[qwk::kConference] | header[qwk::kConference + 1] << 8);

  std::span<const uint8_t> text = rest.subspan(kQwkBlockSize, (blocks - 1) * kQwkBlockSize);
  // Padding is cut from the end only; a text of nothing but padding becomes empty.
  size_t length = text.size();
  while (length > 0 && IsPadding(text[length - 1])) --length;
  message.text.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
  // Moves by whole blocks, trimmed padding included, because the next header starts on a block
  // boundary.
  position_ += blocks * kQwkBlockSize;
  return QwkReadStatus::Message;
}

// Settles a conference whose high byte may be a blank (0x20) instead of part of the number. Field
// 0x2005 is 8197 or, with the blank dropped, 5. A given ascii number decides; without one, 5 is
// taken only if it is listed and 8197 is not, so a list naming both or neither keeps 8197.
uint16_t ResolveConference(uint16_t field, std::optional<uint16_t> ascii,
                           const std::vector<uint16_t>& listed) {
  const auto low = static_cast<uint16_t>(field & 0xFF);
  const bool blankHigh = (field >> 8) == ' ';
  if (ascii) {
    if (*ascii == field) return field;
    return blankHigh && *ascii == low ? low : *ascii;
  }
  auto isListed = [&](uint16_t n) {
    return std::find(listed.begin(), listed.end(), n) != listed.end();
  };
  return blankHigh && isListed(low) && !isListed(field) ? low : field;
}

std::optional<uint16_t> ParseConferenceNumber(const std::string& text) {
  // Five digits at most keep stoul within range; "65535" passes, "65536" and "000012" do not.
  if (!AllDigits(text) || text.size() > 5) return std::nullopt;
  const unsigned long value = std::stoul(text);
  if (value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

std::string DescribeDamage(QwkReadStatus status, size_t offset, const std::string& file) {
  std::string where = " at byte " + std::to_string(offset);
  switch (status) {
    case QwkReadStatus::BadBlockCount:
      return file + " has a bad block count" + where;
    case QwkReadStatus::PastEnd:
      return file + " ends inside a message" + where;
    case QwkReadStatus::NotAHeader:
      return file + " has no message header" + where;
    // Message and End are no damage and give an empty text.
    default:
      return "";
  }
}

}  // namespace zr::qwk
