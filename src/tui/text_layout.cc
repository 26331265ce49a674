// The per-byte look of a text under a rendering.
#include "tui/text_layout.h"

#include <algorithm>

#include "tui/unicode_text.h"

namespace zr::tui {

namespace {

constexpr uint8_t kEsc = 0x1B;

bool IsContinuation(char byte) {
  return (static_cast<uint8_t>(byte) & 0xC0) == 0x80;
}

// The look of the character at `at` (and of the rest of its bytes); its length in bytes.
size_t LayOutCharacter(std::string_view text, TextRendering rendering, size_t at,
                       const AnsiStyle& style, std::vector<ByteLook>& looks) {
  size_t length = 1;
  ByteLook look{0, 1, style};
  if (rendering.coding == TextCoding::kUtf8 && static_cast<uint8_t>(text[at]) >= 0x80) {
    const Utf8Char c = DecodeUtf8(text, at);
    length = std::max<size_t>(c.length, 1);
    look.glyph = c.length == 0 ? kReplacementGlyph : c.code;
    look.width = static_cast<uint8_t>(std::max(GlyphWidth(look.glyph), 1));
  }
  looks[at] = look;
  for (size_t i = at + 1; i < at + length; ++i) looks[i] = {0, 0, style};
  return length;
}

}  // namespace

TextLayout::TextLayout(std::string_view text, TextRendering rendering) {
  if (rendering.Plain()) return;
  looks_.resize(text.size());
  AnsiStyle style;
  for (size_t at = 0; at < text.size();) {
    if (rendering.ansi && static_cast<uint8_t>(text[at]) == kEsc) {
      const EscapeSequence sequence = ParseEscape(text, at);
      if (sequence.sgr) ApplySgr(text.substr(at + 2, sequence.length - 3), style);
      for (size_t i = at; i < at + sequence.length; ++i) looks_[i] = {0, 0, style};
      at += sequence.length;
      continue;
    }
    at += LayOutCharacter(text, rendering, at, style, looks_);
  }
}

void TextLayout::LayOutCharacters(std::string_view text, TextRendering rendering, size_t from,
                                  size_t until) {
  size_t at = from;
  while (at < text.size() && (at < until || IsContinuation(text[at]))) {
    at += LayOutCharacter(text, rendering, at, AnsiStyle{}, looks_);
  }
}

void TextLayout::Splice(std::string_view text, TextRendering rendering, size_t at, size_t removed,
                        size_t added) {
  if (rendering.Plain()) return;
  if (rendering.ansi || at + removed > looks_.size() ||
      looks_.size() - removed + added != text.size()) {
    *this = TextLayout(text, rendering);
    return;
  }
  const auto first = looks_.begin() + static_cast<long>(at);
  looks_.erase(first, first + static_cast<long>(removed));
  looks_.insert(looks_.begin() + static_cast<long>(at), added, ByteLook{});
  // From the start of the character the change begins in to the first character start
  // after it: the rest decodes as before.
  size_t from = at;
  while (from > 0 && at - from < 4 && from < text.size() && IsContinuation(text[from])) --from;
  LayOutCharacters(text, rendering, from, at + added);
}

}  // namespace zr::tui
