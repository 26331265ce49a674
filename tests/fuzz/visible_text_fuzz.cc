// Makes the input visible as the archivers' output is shown on a failure and checks the
// promise: nothing but printable characters and line feeds comes out, as well-formed
// UTF-8 without a C1 control or a bidirectional or other format control, and a text of
// printable ASCII lines comes out as it went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fields/visible_text.h"

namespace {

// The code point of the well-formed sequence at `at`, its length in `length`; aborts on
// a byte that starts none.
char32_t Next(std::string_view text, size_t at, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > text.size()) std::abort();
  char32_t ch = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) std::abort();
    ch = (ch << 6) | (byte(at + i) & 0x3F);
  }
  return ch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string shown = zr::fields::VisibleText(input);
  for (size_t at = 0, length = 0; at < shown.size(); at += length) {
    const char32_t ch = Next(shown, at, length);
    if (ch != '\n' && !zr::fields::IsPrintableCodePoint(ch)) std::abort();
  }
  bool plain = true;
  for (char c : input) plain = plain && (c == '\n' || (c >= 0x20 && c < 0x7F));
  if (plain && shown != input) std::abort();
  return 0;
}
