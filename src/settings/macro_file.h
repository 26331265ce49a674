// Owns the macro file (ZEPHREAD.MAC unless /MACROFILE names another): choosing its name,
// reading it into the macro table at start-up and writing the table back at every end of
// the program. Relies on the macro file's codec (macro_codec.h), the platform's file calls
// and the screen services for its messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr::settings {

inline constexpr char kDefaultMacroFileName[] = "ZEPHREAD.MAC";

// The name the program uses.
std::string& MacroFileName();

// /MACROFILE: every parameter is upper-cased and searched for "/MACROFILE" anywhere in
// it; on a hit the following parameter, exactly as typed, is the name ("" when there is
// none). A later hit wins. Nothing when no parameter holds the option.
std::optional<std::string> ReadMacroFileOption(const std::vector<std::string>& parameters);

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
