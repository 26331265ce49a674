// The per-byte look of a text under a rendering.
#include "tui/text_layout.h"

#include <algorithm>

#include "tui/unicode_text.h"

namespace zr::tui {

namespace {

constexpr uint8_t kEsc = 0x1B;

}  // namespace

TextLayout::TextLayout(std::string_view text, TextRendering rendering) {
  // Leaves looks_ empty; otherwise it has one entry per byte of the text.
  if (rendering.Plain()) return;
  looks_.resize(text.size());
  AnsiStyle style;
  for (size_t at = 0; at < text.size();) {
    if (rendering.ansi && static_cast<uint8_t>(text[at]) == kEsc) {
      const EscapeSequence sequence = ParseEscape(text, at);
      // Drops the two leading bytes and the final one: a 7-byte "ESC[1;31m" passes on "1;31". The
      // sequence's own bytes then get width 0 and the new style.
      if (sequence.sgr) ApplySgr(text.substr(at + 2, sequence.length - 3), style);
      for (size_t i = at; i < at + sequence.length; ++i) looks_[i] = {0, 0, style};
      at += sequence.length;
      continue;
    }
    size_t length = 1;
    ByteLook look{0, 1, style};
    if (rendering.coding == TextCoding::kUtf8 && static_cast<uint8_t>(text[at]) >= 0x80) {
      const Utf8Char c = DecodeUtf8(text, at);
      // A malformed sequence has length 0 and counts as one byte shown as the replacement glyph,
      // so the loop still advances.
      length = std::max<size_t>(c.length, 1);
      look.glyph = c.length == 0 ? kReplacementGlyph : c.code;
      look.width = static_cast<uint8_t>(std::max(GlyphWidth(look.glyph), 1));
    }
    looks_[at] = look;
    // The first byte carries the character's whole width; the remaining bytes take none.
    for (size_t i = at + 1; i < at + length; ++i) looks_[i] = {0, 0, style};
    at += length;
  }
}

}  // namespace zr::tui
