// Owns the code page 437 character set: every byte's Unicode character (the control range
// shows the PC's glyphs: byte 1 is a smiley) and the way back for typed characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr::tui {

char32_t Cp437ToUnicode(uint8_t byte);
// The byte of a Unicode character; std::nullopt for characters the code page lacks.
// Plain ASCII 0..127 maps to itself (control codes included).
std::optional<uint8_t> UnicodeToCp437(char32_t ch);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t ch);
// The UTF-8 text of code page 437 bytes.
std::string Cp437ToUtf8(std::string_view bytes);

// Upper case of a code page 437 byte: ASCII letters and the accented letters whose
// capital the code page has (e with acute, a and o and u with diaeresis, ...).
uint8_t UpperCaseCp437(uint8_t ch);

}  // namespace zr::tui
