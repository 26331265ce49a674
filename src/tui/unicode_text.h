// Owns the Unicode side of text: decoding UTF-8 sequences, telling a UTF-8 text from a
// code page 437 one, and deciding which characters may reach the terminal and in how
// many cells. Pure functions of bytes; the cell screen and the text viewer rely on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zr::tui {

// Shown in place of a character that must not, or cannot, reach the terminal.
inline constexpr char32_t kReplacementGlyph = 0xFFFD;

struct Utf8Char {
  char32_t code = 0;
  size_t length = 0;  // bytes taken; 0 when the bytes at the position are no valid sequence
};

// The character whose UTF-8 sequence starts at `at`. Overlong forms, surrogates, values
// above U+10FFFF and cut sequences are invalid.
Utf8Char DecodeUtf8(std::string_view bytes, size_t at);

// A text is UTF-8 when it is valid UTF-8 throughout and holds at least one multi-byte
// sequence; anything else (plain ASCII included, which looks the same either way) is
// taken as code page 437.
bool IsUtf8Text(std::string_view bytes);

// The text without an unfinished sequence at its very end (a field cut to its length in
// bytes may end inside a character); the text itself when it ends whole.
std::string_view WithoutCutSequence(std::string_view bytes);

// The cells a character takes on the terminal: 1 or 2 (East Asian wide forms), or 0 for
// a character that must not be sent: C0 and C1 controls, DEL, the bidirectional
// overrides and isolates, and unassigned, combining or otherwise non-printing ones.
int GlyphWidth(char32_t ch);

// The longest start of a UTF-8 text within `cells` cells (each character its glyph width,
// at least 1; a byte that is no valid UTF-8 one cell), never inside a character: its
// length in bytes and the cells it takes.
struct TextPrefix {
  size_t bytes = 0;
  size_t cells = 0;
};
TextPrefix Utf8PrefixWithin(std::string_view text, size_t cells);

}  // namespace zr::tui
