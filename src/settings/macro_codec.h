// Owns the macro file's byte layout: decoding a file's bytes into a macro table and
// encoding a table, both pure functions. Relies on the macro table and the byte fields.
//
// Macro file, integers little-endian:
//   offset 0, 4 bytes: signature 87h 10h 00h 04h
//   then one record per defined macro, in table order, until the end of the file:
//     key          2 bytes  the key code the macro is stored under
//     count        2 bytes  N, the number of counted key words (at most 1000 here)
//     keys         2 x (N + 1) bytes: the N counted words, then one word of no meaning
//                  (written as FFFFh)
//     desc length  1 byte   L, 0 to 255
//     description  L bytes
// A record that is cut short, a count above 1000, or a 101st distinct key makes the whole
// file unreadable. A record with count 0 holds no macro and is passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "settings/macro_table.h"

namespace zr::settings {

inline constexpr uint8_t kMacroSignature[4] = {0x87, 0x10, 0x00, 0x04};

// The table held by `bytes`, or nothing when they are not a readable macro file.
std::optional<MacroTable> DecodeMacroFile(std::span<const uint8_t> bytes);
std::vector<uint8_t> EncodeMacroFile(const MacroTable& table);

}  // namespace zr::settings
