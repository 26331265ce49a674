/*
 * Turns outside bytes into printable text in one walk from front to back. VisibleText handles
 * ASCII byte by byte and gives anything from 0x80 up to DecodeUtf8; a decoded code point then
 * passes IsPrintableCodePoint or is written as an escape. A byte that begins no valid sequence
 * moves the walk on by one only, so valid text right behind the damage still shows.
 */
#include "fields/visible_text.h"

#include <cstdio>

namespace zr::fields {
namespace {

// The length of the well-formed UTF-8 sequence at `at` and its code point; 0 when the
// bytes there form none (a stray continuation, an overlong form, a surrogate, a cut end).
size_t DecodeUtf8(std::string_view bytes, size_t at, char32_t& ch) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  // The lead byte gives the length and, masked, the top bits. 0xC0 and 0xC1 could only begin
  // overlong forms, and 0xF5 and up only values over 0x10FFFF, so they fail here like a stray
  // continuation.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (byte(at + i) & 0x3F);
  }
  // Longer overlong forms show only in the finished value: E0 80 80 gives 0, which is below 0x800.
  const bool overlong = (length == 3 && ch < 0x800) || (length == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

std::string Hex(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

bool IsPrintableCodePoint(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return false;  // C0, DEL, C1
  if (ch == 0xAD || ch == 0x061C || ch == 0x180E) return false;
  if (ch >= 0x200B && ch <= 0x200F) return false;  // zero-width, LRM, RLM
  if (ch >= 0x2028 && ch <= 0x202E) return false;  // separators, bidi embeddings
  if (ch >= 0x2060 && ch <= 0x206F) return false;  // word joiner, bidi isolates
  if (ch == 0xFEFF || (ch >= 0xFFF9 && ch <= 0xFFFB)) return false;
  if (ch >= 0xE0000 && ch <= 0xE007F) return false;  // tags
  return true;
}

std::string VisibleText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const uint8_t byte = static_cast<uint8_t>(bytes[at]);
    if (byte == '\n') {
      shown += '\n';
      ++at;
    } else if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      ++at;  // the line ends at the line feed
    } else if (byte < 0x20 || byte == 0x7F) {
      shown += '^';
      // Adding '@' (64) gives the caret letter: ESC is 27, which makes 91, '['. DEL lies outside
      // that range and gets '?'.
      shown += static_cast<char>(byte == 0x7F ? '?' : byte + '@');
      ++at;
    } else if (byte < 0x80) {
      shown += static_cast<char>(byte);
      ++at;
    } else {
      char32_t ch = 0;
      const size_t length = DecodeUtf8(bytes, at, ch);
      if (length == 0) {
        shown += Hex("\\x%02x", byte);
        ++at;
      } else if (!IsPrintableCodePoint(ch)) {
        shown += Hex("\\u%04x", static_cast<unsigned>(ch));
        at += length;
      } else {
        shown.append(bytes.substr(at, length));
        at += length;
      }
    }
  }
  return shown;
}

std::string GroupedNumber(uint64_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so an inserted comma never shifts a place still to come: 1234567 becomes
  // 1234,567 at 7, then 1,234,567 at 4, and stops at 1.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace zr::fields
