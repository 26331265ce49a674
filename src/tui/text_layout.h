// Owns how the bytes of a text look on the screen under a rendering: as code page 437 or
// as UTF-8, with ANSI colour sequences shown raw or rendered. For each byte it keeps the
// cells it takes, the character it starts and the ANSI colour in force, so that the memo
// component can draw, measure and scroll a text whose characters are not one byte each.
// The text's bytes themselves are never changed. Relies on unicode_text.h and
// ansi_style.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tui/ansi_style.h"

namespace zr::tui {

enum class TextCoding : uint8_t { kCp437, kUtf8 };

struct TextRendering {
  TextCoding coding = TextCoding::kCp437;
  bool ansi = false;  // SGR sequences become colours, other escape sequences are dropped
  bool operator==(const TextRendering&) const = default;
  // Every byte one cell showing its code page 437 character: no layout needed.
  bool Plain() const { return coding == TextCoding::kCp437 && !ansi; }
};

struct ByteLook {
  // 0: the byte shows as its code page 437 character; else the Unicode character that
  // starts at this byte (kReplacementGlyph for a byte that is no valid UTF-8).
  char32_t glyph = 0;
  // Cells taken: 1 or 2 for the first byte of a character, 0 for the rest of its bytes and
  // for every byte of a dropped escape sequence. A tab's width is the caller's business.
  uint8_t width = 1;
  AnsiStyle style;
};

class TextLayout {
 public:
  TextLayout() = default;
  // The look of text[0 .. end) under `rendering`; empty for a plain rendering.
  TextLayout(std::string_view text, TextRendering rendering);

  // After `removed` bytes at `at` were replaced by `added` in `text` (the whole new
  // text): only the looks of the changed characters are worked out again. A rendering
  // with ANSI colours is laid out afresh, as a change may alter every style after it.
  void Splice(std::string_view text, TextRendering rendering, size_t at, size_t removed,
              size_t added);

  bool Empty() const { return looks_.empty(); }
  size_t Size() const { return looks_.size(); }
  // `offset` must be below Size().
  const ByteLook& At(size_t offset) const { return looks_[offset]; }

 private:
  // Lays out text[from ..) up to the first character start at or after `until`.
  void LayOutCharacters(std::string_view text, TextRendering rendering, size_t from, size_t until);

  std::vector<ByteLook> looks_;
};

}  // namespace zr::tui
