#include "qwk/qwk_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/kludge_lines.h"
#include "base/message_record.h"
#include "fields/text.h"
#include "qwk/qwk_messages.h"
#include "tui/unicode_text.h"

namespace zr::qwk {

namespace {

bool IsContinuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// The lines of a QWK text as views into it: 0xE3 (unless it starts a character of a
// UTF-8 text) and LF end a line, a CR before the LF is dropped, and a last line without an
// end counts when it is not empty.
std::vector<std::string_view> QwkLines(std::span<const uint8_t> qwk, bool utf8) {
  std::vector<std::string_view> lines;
  const char* bytes = reinterpret_cast<const char*>(qwk.data());
  const size_t size = qwk.size();
  // The next 0xE3 and the next LF at or after `from` (size when there is none).
  auto next = [&](int c, size_t from) {
    const void* at = from < size ? std::memchr(bytes + from, c, size - from) : nullptr;
    return at ? static_cast<size_t>(static_cast<const char*>(at) - bytes) : size;
  };
  size_t start = 0, e3 = next(kQwkLineEnd, 0), lf = next('\n', 0);
  while (std::min(e3, lf) < size) {
    const size_t i = std::min(e3, lf);
    if (i == e3 && utf8 && i + 2 < size && IsContinuation(qwk[i + 1]) &&
        IsContinuation(qwk[i + 2])) {
      e3 = next(kQwkLineEnd, i + 3);  // a character, not a line end
      if (lf < i + 3) lf = next('\n', i + 3);
      continue;
    }
    size_t end = i;
    if (i == lf && end > start && bytes[end - 1] == '\r') --end;
    lines.emplace_back(bytes + start, end - start);
    start = i + 1;
    if (e3 <= i) e3 = next(kQwkLineEnd, start);
    if (lf <= i) lf = next('\n', start);
  }
  if (start < size) lines.emplace_back(bytes + start, size - start);
  return lines;
}

// The value of a QWKE line "Key: value" when its key is `key` (case-blind).
std::optional<std::string> QwkeValue(std::string_view line, const std::string& key) {
  if (line.size() <= key.size() + 1) return std::nullopt;
  if (fields::UpperCase(std::string(line.substr(0, key.size()))) != fields::UpperCase(key))
    return std::nullopt;
  if (line[key.size()] != ':') return std::nullopt;
  return fields::TrimBlanks(std::string(line.substr(key.size() + 1)));
}

// True when `value` repeats the header field: the field, trimmed, starts the value.
bool Repeats(const std::string& value, const std::string& field) {
  std::string shown = fields::TrimBlanks(field);
  return !shown.empty() && value.size() >= shown.size() &&
         fields::UpperCase(value.substr(0, shown.size())) == fields::UpperCase(shown);
}

bool IsKludgeLine(std::string_view line) {
  return !base::ReadKludges(line).lines.empty();
}

// Takes the QWKE lines off the top of `lines`, where kludge lines may stand among them
// (they stay), together with the empty line after them.
void TakeQwkeLines(std::vector<std::string_view>& lines, const QwkHeaderValues& header,
                   QwkeValues& qwke) {
  std::vector<std::string_view> kept;
  size_t at = 0;
  bool took = false;
  for (; at < lines.size(); ++at) {
    const std::string_view line = lines[at];
    std::optional<std::string> value;
    if ((value = QwkeValue(line, "To")) && !qwke.to && Repeats(*value, header.to)) {
      qwke.to = value;
    } else if ((value = QwkeValue(line, "From")) && !qwke.from && Repeats(*value, header.from)) {
      qwke.from = value;
    } else if ((value = QwkeValue(line, "Subject")) && !qwke.subject &&
               Repeats(*value, header.subject)) {
      qwke.subject = value;
    } else if (IsKludgeLine(line)) {
      kept.push_back(line);
      continue;
    } else {
      break;
    }
    took = true;
  }
  if (!took) return;
  if (at < lines.size() && lines[at].empty()) ++at;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(at));
  lines.insert(lines.begin(), kept.begin(), kept.end());
}

}  // namespace

std::string CutText(const std::string& text, size_t width, bool utf8) {
  if (text.size() <= width) return text;
  size_t end = width;
  if (utf8 || tui::IsUtf8Text(text)) {
    while (end > 0 && IsContinuation(static_cast<uint8_t>(text[end]))) --end;
  }
  return text.substr(0, end);
}

bool IsUtf8Record(const base::MessageRecord& record) {
  const auto end = std::find(record.Text.begin(), record.Text.end(), base::kEndOfText);
  const std::string_view text(reinterpret_cast<const char*>(record.Text.data()),
                              static_cast<size_t>(end - record.Text.begin()));
  auto fieldIsUtf8 = [](const std::string& f) {
    return tui::IsUtf8Text(tui::WithoutCutSequence(f));
  };
  return tui::IsUtf8Text(text) || fieldIsUtf8(record.To) || fieldIsUtf8(record.From) ||
         fieldIsUtf8(record.Subject);
}

BaseText QwkToBaseText(std::span<const uint8_t> qwk, bool utf8, const QwkHeaderValues& header) {
  BaseText result;
  const std::string_view bytes(reinterpret_cast<const char*>(qwk.data()), qwk.size());
  std::vector<std::string_view> lines = QwkLines(qwk, utf8 || tui::IsUtf8Text(bytes));
  TakeQwkeLines(lines, header, result.qwke);
  std::vector<uint8_t>& text = result.text;
  text.reserve(qwk.size() + lines.size() + 3);
  for (const std::string_view line : lines) {
    text.insert(text.end(), line.begin(), line.end());
    text.push_back('\r');
    text.push_back('\n');
  }
  // The closing 26 counts against the limit; a cut text ends its last line.
  constexpr size_t kRoom = base::kMaxTextLength - 1;
  if (text.size() > kRoom) {
    const std::string cut = CutText(std::string(text.begin(), text.end()), kRoom - 2, utf8);
    text.assign(cut.begin(), cut.end());
    text.push_back('\r');
    text.push_back('\n');
    result.cut = true;
  }
  text.push_back(base::kEndOfText);
  return result;
}

std::vector<uint8_t> BaseToQwkText(std::span<const uint8_t> text,
                                   const std::vector<std::string>& qwkeLines, bool utf8) {
  const uint8_t lineEnd = utf8 ? uint8_t{'\n'} : kQwkLineEnd;
  std::vector<uint8_t> out;
  for (const std::string& line : qwkeLines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(lineEnd);
  }
  if (!qwkeLines.empty()) out.push_back(lineEnd);
  for (size_t i = 0; i < text.size() && text[i] != base::kEndOfText; ++i) {
    uint8_t b = text[i];
    if (b == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.push_back(lineEnd);
    } else if (b == '\n') {
      out.push_back(lineEnd);
    } else {
      out.push_back(b);
    }
  }
  return out;
}

}  // namespace zr::qwk
