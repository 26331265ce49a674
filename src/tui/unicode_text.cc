// UTF-8 decoding and the terminal-safe character widths.
#include "tui/unicode_text.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>

namespace zr::tui {

namespace {

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Bidirectional embeddings, overrides and isolates can reorder what follows them on the
// line, so a message could make its text (or the screen around it) read differently.
bool IsBidiControl(char32_t ch) {
  return (ch >= 0x202A && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069) || ch == 0x200E ||
         ch == 0x200F || ch == 0x061C;
}

// The C library's character tables under a UTF-8 locale, whatever locale the program runs
// in; made once, never freed (it lives as long as the program).
locale_t Utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

int LibraryWidth(char32_t ch) {
  const locale_t utf8 = Utf8Locale();
  if (utf8 == static_cast<locale_t>(0)) return ch < 0x7F ? 1 : -1;
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(ch));
  uselocale(previous);
  return width;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view bytes, size_t at) {
  if (at >= bytes.size()) return {};
  const uint8_t lead = static_cast<uint8_t>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t code = 0;
  char32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, lowest = 0x10000;
  } else {
    return {};
  }
  if (at + length > bytes.size()) return {};
  for (size_t i = 1; i < length; ++i) {
    const uint8_t byte = static_cast<uint8_t>(bytes[at + i]);
    if (!IsContinuation(byte)) return {};
    code = (code << 6) | (byte & 0x3F);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

bool IsUtf8Text(std::string_view bytes) {
  bool multiByte = false;
  for (size_t at = 0; at < bytes.size();) {
    const Utf8Char c = DecodeUtf8(bytes, at);
    if (c.length == 0) return false;
    multiByte = multiByte || c.length > 1;
    at += c.length;
  }
  return multiByte;
}

std::string_view WithoutCutSequence(std::string_view bytes) {
  // Look back over at most three continuation bytes for the lead byte of the last
  // sequence; cut it off when it asks for more bytes than follow it.
  for (size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const uint8_t byte = static_cast<uint8_t>(bytes[bytes.size() - back]);
    if (IsContinuation(byte)) continue;
    const size_t wanted = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return wanted > back ? bytes.substr(0, bytes.size() - back) : bytes;
  }
  return bytes;
}

int GlyphWidth(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || IsBidiControl(ch)) return 0;
  if (ch < 0x7F) return 1;
  const int width = LibraryWidth(ch);
  return width <= 0 ? 0 : width >= 2 ? 2 : 1;
}

TextPrefix Utf8PrefixWithin(std::string_view text, size_t cells) {
  TextPrefix prefix;
  while (prefix.bytes < text.size()) {
    const Utf8Char c = DecodeUtf8(text, prefix.bytes);
    const size_t width = c.length == 0 ? 1 : static_cast<size_t>(std::max(GlyphWidth(c.code), 1));
    if (prefix.cells + width > cells) break;
    prefix.cells += width;
    prefix.bytes += c.length == 0 ? 1 : c.length;
  }
  return prefix;
}

}  // namespace zr::tui
