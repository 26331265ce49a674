/*
 * Ties the macro table to its file for the length of a run: LoadMacros picks the name, fills the
 * table and registers SaveMacros, which writes the table back at exit. Both use the name kept in
 * MacroFileName().
 */
#include "settings/macro_file.h"

#include "fields/command_line.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "screen/fatal_error.h"
#include "screen/file_tests.h"
#include "screen/program_exit.h"
#include "screen/windows.h"
#include "settings/macro_codec.h"
#include "settings/macro_engine.h"

namespace zr::settings {
namespace {

constexpr char kOption[] = "/MACROFILE";

}  // namespace

std::string& MacroFileName() {
  static std::string name = kDefaultMacroFileName;
  return name;
}

std::optional<std::string> ReadMacroFileOption(const std::vector<std::string>& parameters) {
  std::optional<std::string> name = fields::OptionArgument(parameters, kOption);
  if (name) *name = platform::ExpandHome(*name);
  return name;
}

void LoadMacros(const std::vector<std::string>& parameters) {
  // An option without an argument yields "", which counts as a name; the default applies when the
  // option is absent.
  MacroFileName() = ReadMacroFileOption(parameters).value_or(kDefaultMacroFileName);
  ResetMacroEngine();
  Macros().Clear();
  if (screen::FileExists(MacroFileName())) {
    std::vector<uint8_t> bytes;
    std::optional<MacroTable> table;
    if (platform::ReadWholeFile(MacroFileName(), bytes) == 0) table = DecodeMacroFile(bytes);
    // Covers a failed read and a failed decoding alike, and must not return, as the next line
    // dereferences `table`.
    if (!table) screen::FatalErrorPlain("Unable to Load Macro File! (" + MacroFileName() + ")");
    Macros() = std::move(*table);
    SetMacrosEnabled(true);
  }
  // Registered last, so a file that could not be loaded is not overwritten with an empty table on
  // the way out.
  screen::AddExitProcedure(&SaveMacros);
}

void SaveMacros() {
  // A stop while the file is written leaves the old file or the new one, never a part.
  if (platform::ReplaceWholeFile(MacroFileName(), EncodeMacroFile(Macros())) != 0)
    screen::ShowStatus("Error Saving Macros.");
  ResetMacroEngine();
}

}  // namespace zr::settings
