// Owns the conversion of memo text (CR LF lines) between the two encodings a message is
// written in, code page 437 and UTF-8, and the cleaning of text that goes out: no byte
// 0-31 but CR, LF and tab, nor 127, ever leaves in a reply. A character code page 437
// has only as a control-range glyph (an arrow, a bullet) goes out as its nearest
// printable form; one it lacks altogether as "?", counted so the user can be told.
// Pure functions of bytes; relies on the code page table and the UTF-8 decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zr::tui {

struct ConvertedText {
  std::vector<uint8_t> bytes;
  size_t lost = 0;  // characters that became "?"
};

// The code page 437 byte a character is sent as: its own byte when that is printable,
// else the nearest printable form of a control-range glyph (an arrow becomes "<", ">",
// "^" or "v"); std::nullopt when the code page has nothing for it.
std::optional<uint8_t> PrintableCp437(char32_t ch);
// Whether a character can be kept in a code page 437 text as itself.
bool FitsCp437(char32_t ch);

// Code page 437 memo text as UTF-8: CR, LF, tab and the closing 26 stay bytes, every
// other byte becomes its character (a control byte its glyph, which is printable).
std::vector<uint8_t> Cp437TextToUtf8(std::span<const uint8_t> text);
// UTF-8 memo text as code page 437 by PrintableCp437; bytes that are no valid UTF-8 and
// characters without a printable form become "?" and are counted.
ConvertedText Utf8TextToCp437(std::span<const uint8_t> text);
// The text converted to UTF-8 (`utf8`) or code page 437, whichever it is not yet.
ConvertedText ConvertText(std::span<const uint8_t> text, bool fromUtf8, bool toUtf8);

// Outgoing text made clean in its own encoding: in code page 437 a control byte (other
// than CR, LF, tab, 26) becomes the nearest printable form of its glyph or "?"; in
// UTF-8 the C0 and C1 controls, DEL and invalid bytes become "?" (counted as lost).
ConvertedText CleanOutgoingText(std::span<const uint8_t> text, bool utf8);

// A one-line field (a name, a subject) in the other encoding, cut to at most `width`
// bytes without splitting a character; controls cleaned as above. Into UTF-8 a field is
// taken by MixedToUtf8, so that one typed partly in code page 437 comes out whole.

// UTF-8 of a text that may mix UTF-8 with code page 437: each valid UTF-8 sequence is
// kept, every other byte taken as its code page 437 character.
std::string MixedToUtf8(std::string_view text);

std::string ConvertField(std::string_view field, bool fromUtf8, bool toUtf8, size_t width);

// Memo text as a file for the user (a saved message, a written block, the external
// editor's file): UTF-8 (a code page 437 text converted, control bytes as their glyphs),
// LF line ends, nothing from the first byte 26 on, and a final line end.
std::vector<uint8_t> UserTextFile(std::span<const uint8_t> text);

// The text cut to at most `width` bytes, a UTF-8 text not inside a character.
std::string CutWhole(std::string_view text, size_t width, bool utf8);

}  // namespace zr::tui
