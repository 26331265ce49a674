/*
 * Recovers header values that are too long for a record's fixed fields, and the thread identities,
 * from kludge lines at the top of the text, and writes those lines. Each reading function parses
 * the text anew through ReadKludges and keeps nothing between calls. AddFullValues is the writing
 * side and replaces the record's text. Both sides accept a full value only when the header field
 * is a shorter start of it, so To, From and Subject must be filled before either is used.
 */
#include "base/full_fields.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "base/kludge_lines.h"

namespace zr::base {

namespace {

// The view ends before the first kEndOfText, or at the end of the text when there is none. It
// borrows record.Text, so it must not outlive a change to that text.
std::string_view TextView(const MessageRecord& record) {
  const std::vector<uint8_t>& text = record.Text;
  const auto end = std::find(text.begin(), text.end(), kEndOfText);
  return {reinterpret_cast<const char*>(text.data()), static_cast<size_t>(end - text.begin())};
}

// The full form of `field`: the ^A line of `key` when the field is a shorter start of it.
std::string FullField(const TextKludges& kludges, std::string_view key, const std::string& field) {
  std::optional<std::string_view> full = FindKludge(kludges, KludgeForm::kControlA, key);
  // A line that no longer continues the field is ignored: with the field "John Smi", "John Smith"
  // is taken, but "Jane Smith" leaves "John Smi".
  if (full && full->size() > field.size() && full->starts_with(field)) return std::string(*full);
  return field;
}

std::string Identity(const TextKludges& kludges, std::string_view key, std::string_view atKey) {
  std::optional<std::string_view> id = FindKludge(kludges, KludgeForm::kControlA, key);
  if (!id) id = FindKludge(kludges, KludgeForm::kAtSign, atKey);
  return id ? std::string(*id) : "";
}

// The Number of a message written here.
constexpr std::string_view kWrittenHere = "(NEW)";

bool IsContinuation(char c) {
  return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string FullTo(const MessageRecord& record) {
  return FullField(ReadKludges(TextView(record)), kToKey, record.To);
}

std::string FullFrom(const MessageRecord& record) {
  return FullField(ReadKludges(TextView(record)), kFromKey, record.From);
}

std::string FullSubject(const MessageRecord& record) {
  return FullField(ReadKludges(TextView(record)), kSubjectKey, record.Subject);
}

FullValues FullValuesOf(const MessageRecord& record) {
  return FullValuesOf(record, TextView(record));
}

FullValues FullValuesOf(const MessageRecord& header, std::string_view text) {
  text = text.substr(0, std::min(text.find(static_cast<char>(kEndOfText)), text.size()));
  // One parse serves all five values, where calling the single-value functions would repeat it for
  // each.
  const TextKludges kludges = ReadKludges(text);
  return {FullField(kludges, kToKey, header.To), FullField(kludges, kFromKey, header.From),
          FullField(kludges, kSubjectKey, header.Subject),
          Identity(kludges, kMessageIdKey, "MSGID"), Identity(kludges, kInReplyToKey, "REPLY")};
}

size_t BodyStart(std::string_view text) {
  return ReadKludges(text).bodyStart;
}

std::string MessageIdOf(const MessageRecord& record) {
  return Identity(ReadKludges(TextView(record)), kMessageIdKey, "MSGID");
}

std::string InReplyToOf(const MessageRecord& record) {
  return Identity(ReadKludges(TextView(record)), kInReplyToKey, "REPLY");
}

std::span<const uint8_t> MessageBody(const MessageRecord& record) {
  const std::string_view text = TextView(record);
  size_t start = 0;
  if (record.Number == kWrittenHere) {
    for (const KludgeLine& line : ReadKludges(text).lines) {
      if (line.form != KludgeForm::kControlA) break;
      // The line's value is a view into this same text, so the pointer difference gives the offset
      // just past it; the line end is then skipped whether it is CR, LF or both.
      start = static_cast<size_t>(line.value.data() + line.value.size() - text.data());
      if (start < text.size() && text[start] == '\r') ++start;
      if (start < text.size() && text[start] == '\n') ++start;
    }
  } else {
    start = BodyStart(text);
  }
  // The span is taken from record.Text rather than the view, which is what keeps the closing 26 in
  // the result.
  return std::span<const uint8_t>(record.Text).subspan(std::min(start, record.Text.size()));
}

std::string CutValue(std::string_view value, size_t width, bool utf8) {
  if (value.size() <= width) return std::string(value);
  // The value is longer than width here, so value[end] can be read. For "abc" followed by C3 A9
  // and width 4, value[4] is a continuation byte, so the cut moves back to 3 and drops the whole
  // character.
  size_t end = width;
  if (utf8) {
    while (end > 0 && IsContinuation(value[end])) --end;
  }
  return std::string(value.substr(0, end));
}

bool IsUtf8Value(std::string_view value) {
  bool multiByte = false;
  for (size_t i = 0; i < value.size();) {
    const auto lead = static_cast<uint8_t>(value[i]);
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    // Testing the length first keeps the reads below inside the value; a character cut off at the
    // end makes the whole value fail.
    if (length == 0 || i + length > value.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if (!IsContinuation(value[i + k])) return false;
    }
    multiByte = multiByte || length > 1;
    i += length;
  }
  return multiByte;
}

bool AddFullValues(MessageRecord& record, const FullValues& full, bool utf8) {
  std::string block;
  for (const auto& [key, value, field] :
       {std::tuple{kToKey, &full.to, &record.To}, std::tuple{kFromKey, &full.from, &record.From},
        std::tuple{kSubjectKey, &full.subject, &record.Subject}}) {
    if (value->size() > field->size() && value->starts_with(*field)) {
      block += MakeKludgeLine(key, CutValue(*value, kMaxFullValueLength, utf8));
    }
  }
  for (const auto& [key, value] :
       {std::pair{kMessageIdKey, &full.messageId}, std::pair{kInReplyToKey, &full.inReplyTo}}) {
    if (!value->empty()) block += MakeKludgeLine(key, CutValue(*value, kMaxFullValueLength, utf8));
  }
  // With nothing to add, the record keeps its text untouched.
  if (block.empty()) return false;
  std::vector<uint8_t> text(block.begin(), block.end());
  const std::vector<uint8_t>& body = record.Text;
  const auto bodyEnd = std::find(body.begin(), body.end(), kEndOfText);
  text.insert(text.end(), body.begin(), bodyEnd);
  // The closing 26 counts against the limit; a cut body ends its last line.
  bool cut = false;
  if (text.size() + 1 > kMaxTextLength) {
    // Three bytes are left free for CR, LF and the closing 26, which brings the text to exactly
    // kMaxTextLength. The block stands in front, so the cut takes from the end.
    text.resize(kMaxTextLength - 3);
    text.insert(text.end(), {'\r', '\n'});
    cut = true;
  }
  text.push_back(kEndOfText);
  record.SetText(std::move(text));
  return cut;
}

}  // namespace zr::base
