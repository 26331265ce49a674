// Owns the macro file (ZEPHREAD.MAC unless /MACROFILE names another): choosing its name,
// reading it into the macro table at start-up and writing the table back at every end of
// the program. Decoding and encoding are pure functions of bytes. Relies on the macro
// table, the platform's file calls and the screen services for its messages.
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
#include <string>
#include <vector>

#include "settings/macro_table.h"

namespace zr::settings {

inline constexpr char kDefaultMacroFileName[] = "ZEPHREAD.MAC";
inline constexpr uint8_t kMacroSignature[4] = {0x87, 0x10, 0x00, 0x04};

// The name the program uses.
std::string& MacroFileName();

// /MACROFILE: every parameter is upper-cased and searched for "/MACROFILE" anywhere in
// it; on a hit the following parameter, exactly as typed, is the name ("" when there is
// none). A later hit wins. Nothing when no parameter holds the option.
std::optional<std::string> ReadMacroFileOption(const std::vector<std::string>& parameters);

// The table held by `bytes`, or nothing when they are not a readable macro file.
std::optional<MacroTable> DecodeMacroFile(std::span<const uint8_t> bytes);
std::vector<uint8_t> EncodeMacroFile(const MacroTable& table);

// Start-up: chooses MacroFileName() from `parameters`; when the file exists, replaces the
// table by it and switches macros on, and ends the program through FatalErrorPlain with
// "Unable to Load Macro File! (" + name + ")" when it cannot be read. A missing file
// leaves the table empty and macros off. Installs SaveMacros as an exit procedure.
void LoadMacros(const std::vector<std::string>& parameters);

// Writes the whole table (only the signature when it is empty) to MacroFileName();
// "Error Saving Macros." when the file cannot be written. Then shuts the macro engine
// down (macros off, no recording, nothing playing).
void SaveMacros();

}  // namespace zr::settings
