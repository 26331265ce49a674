/*
 * Splits the kludge block off the top of a message text, and looks up or writes single lines of
 * it. ReadKludges walks from the first byte: LineAt cuts one line, ParseKludge accepts or refuses
 * it, and the first refusal fixes where the body starts. FindKludge then searches the collected
 * lines. Reading copies no text, so the text must outlive the result.
 */
#include "base/kludge_lines.h"

#include <cctype>

namespace zr::base {

namespace {

constexpr size_t kMaxKeyLength = 32;

bool IsKeyByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The line starting at `at`: its content and the offset just past its line end.
struct Line {
  std::string_view content;
  size_t next;
};

Line LineAt(std::string_view text, size_t at) {
  size_t end = text.find_first_of("\r\n", at);
  if (end == std::string_view::npos) return {text.substr(at), text.size()};
  size_t next = end + 1;
  // CR LF counts as one end; taken as two, the LF would give an empty line, which ParseKludge
  // refuses, and the block would stop too early.
  if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
  return {text.substr(at, end - at), next};
}

// Reads `line` as a kludge line; nothing when it is none.
std::optional<KludgeLine> ParseKludge(std::string_view line) {
  if (line.empty()) return std::nullopt;
  const char lead = line[0];
  if (lead != static_cast<char>(KludgeForm::kControlA) &&
      lead != static_cast<char>(KludgeForm::kAtSign))
    return std::nullopt;
  size_t end = 1;
  while (end < line.size() && IsKeyByte(line[end])) ++end;
  const size_t keyLength = end - 1;
  if (keyLength == 0 || keyLength > kMaxKeyLength) return std::nullopt;
  const KludgeForm form = static_cast<KludgeForm>(lead);
  const bool colon = end < line.size() && line[end] == ':';
  // Only the ^A form may do without the colon, so a line such as "@home we" stays body text.
  const bool blankEnd = form == KludgeForm::kControlA && (end == line.size() || line[end] == ' ');
  if (!colon && !blankEnd) return std::nullopt;
  // For "^APID: x" end is 4, the colon moves value to 5 and the blank to 6; a second blank would
  // stay in the value.
  size_t value = end + (colon ? 1 : 0);
  if (value < line.size() && line[value] == ' ') ++value;
  return KludgeLine{form, line.substr(1, keyLength), line.substr(std::min(value, line.size()))};
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

TextKludges ReadKludges(std::string_view text) {
  TextKludges kludges;
  size_t at = 0;
  while (at < text.size()) {
    Line line = LineAt(text, at);
    std::optional<KludgeLine> kludge = ParseKludge(line.content);
    // Leaves before at moves on, so bodyStart is the first byte of the refused line.
    if (!kludge) break;
    kludges.lines.push_back(*kludge);
    at = line.next;
  }
  kludges.bodyStart = at;
  return kludges;
}

std::optional<std::string_view> FindKludge(const TextKludges& kludges, KludgeForm form,
                                           std::string_view key) {
  for (const KludgeLine& line : kludges.lines) {
    if (line.form == form && SameKey(line.key, key)) return line.value;
  }
  return std::nullopt;
}

std::string MakeKludgeLine(std::string_view key, std::string_view value) {
  std::string line(1, static_cast<char>(KludgeForm::kControlA));
  line += key;
  line += ": ";
  for (char c : value) line += (c == '\r' || c == '\n') ? ' ' : c;
  line += "\r\n";
  return line;
}

}  // namespace zr::base
