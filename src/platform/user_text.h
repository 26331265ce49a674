// Owns the form of the text files a user reads and writes on Linux (saved messages,
// written and read blocks): LF line ends and no end-of-text byte. The program's own texts
// (message base, packets) end their lines in CR LF and close with byte 26; these two
// conversions go between the forms. Pure functions of bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zr::platform {

inline constexpr uint8_t kEndOfTextByte = 26;

// The program's text as a user file: each CR LF, and each CR on its own, becomes LF; the
// text ends before its first byte 26.
std::vector<uint8_t> ToUserText(std::span<const uint8_t> text);

// A user file as the program's text: lines ending in LF or CR LF (or a CR on its own) end
// in CR LF; a byte 26 ends the file, as it does on DOS, and is not taken.
std::vector<uint8_t> FromUserText(std::span<const uint8_t> bytes);

}  // namespace zr::platform
