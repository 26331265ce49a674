// Memo text to UTF-8 and back.
#include "tui/utf8_text.h"

#include "tui/block_file_text.h"
#include "tui/cp437.h"

namespace zr::tui {

namespace {

constexpr uint8_t kCr = 13, kLf = 10, kTab = 9, kEndOfText = 26;

// The code point starting at `at` (advanced past it); std::nullopt for a malformed one.
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& at) {
  const auto lead = static_cast<uint8_t>(s[at++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < more; ++i) {
    if (at >= s.size() || (static_cast<uint8_t>(s[at]) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (static_cast<uint8_t>(s[at++]) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  return cp;
}

}  // namespace

std::string MemoTextToUtf8(const std::vector<uint8_t>& text) {
  std::string out;
  for (size_t at = 0; at < text.size(); ++at) {
    const uint8_t byte = text[at];
    if (byte == kCr || byte == kLf) {
      if (byte == kCr && at + 1 < text.size() && text[at + 1] == kLf) ++at;
      out.push_back('\n');
    } else if (byte == kTab) {
      out.push_back('\t');
    } else {
      AppendUtf8(out, Cp437ToUnicode(byte));
    }
  }
  return out;
}

std::optional<std::vector<uint8_t>> Utf8ToMemoText(std::string_view utf8) {
  std::vector<uint8_t> bytes;
  for (size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> cp = NextCodePoint(utf8, at);
    if (!cp) return std::nullopt;
    // The end-of-text byte would cut the text short: its glyph is dropped like the rest.
    const std::optional<uint8_t> byte = UnicodeToCp437(*cp);
    if (byte && *byte != kEndOfText) bytes.push_back(*byte);
  }
  return BlockFileText(bytes);
}

}  // namespace zr::tui
