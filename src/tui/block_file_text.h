// Owns the reading of a block file into memo text: the user's files may end their lines
// in LF or CR LF (a lone CR counts too) and may close with an end-of-text byte 26; the
// memo text ends every line in CR LF and holds no 26. Relies on nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zr::tui {

// The file's bytes as memo text: every line break made CR LF, cut at the first byte 26.
std::vector<uint8_t> BlockFileText(std::span<const uint8_t> bytes);

}  // namespace zr::tui
