// Owns the form of the text files written for the user on Linux (saved messages, written
// blocks): LF line ends and no end-of-text byte. The program's own texts (message base,
// packets) end their lines in CR LF and close with byte 26. A pure function of bytes; the
// way back, for block files read from the user, is tui/block_file_text.h.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zr::platform {

inline constexpr uint8_t kEndOfTextByte = 26;

// The program's text as a user file: each CR LF, and each CR on its own, becomes LF; the
// text ends before its first byte 26.
std::vector<uint8_t> ToUserText(std::span<const uint8_t> text);

}  // namespace zr::platform
