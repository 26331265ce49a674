// Owns quoting: the quoting prefix with "$I" replaced by the initials of the quoted
// author, and the quoted form of a block, each line behind the prefix and cut to 72
// characters. Pure functions of bytes; the command that inserts the result is the
// composer's (composer_blocks.cc).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zr::composer {

inline constexpr size_t kQuotedLineWidth = 72;

// `prefix` with its first "$I" replaced by `initials` (two characters, each one byte of
// code page 437 or one UTF-8 sequence).
std::string QuotePrefix(const std::string& prefix, const std::string& initials);

// Every line of `block` (ended by CR LF, a lone CR or LF, or a byte 26, or the block's
// end) as prefix + line, cut to 72 characters, followed by CR LF. A last line without a
// line break is quoted whole. In a UTF-8 block (`utf8`) characters count by the cells
// they take (a wide one two) and are never cut apart.
std::vector<uint8_t> QuoteLines(std::span<const uint8_t> block, const std::string& prefix,
                                bool utf8 = false);

}  // namespace zr::composer
