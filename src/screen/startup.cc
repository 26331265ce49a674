/*
 * Brings the shared screen values to a known state from the command line and the terminal, then
 * drops old windows, renews the saved editor keys and sets the style of the help windows.
 */
#include "screen/startup.h"

#include <string_view>

#include "screen/colors.h"
#include "screen/editor_keys.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "tui/help_window.h"
#include "tui/ui.h"

namespace zr::screen {

bool ParameterEquals(const std::string& parameter, const std::string& option) {
  std::string_view word(parameter);
  // The cast keeps characters above 127 from counting as negative, and so as blanks, where char is
  // signed.
  auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!word.empty() && trimmed(word.front())) word.remove_prefix(1);
  while (!word.empty() && trimmed(word.back())) word.remove_suffix(1);
  if (word.size() != option.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    // Folds a to z in the parameter and leaves the option as given, so "/nozip" matches "/NOZIP",
    // but an option passed in lower case would not match.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != option[i]) return false;
  }
  return true;
}

void StartScreenServices(const std::vector<std::string>& parameters) {
  NoZip = false;
  for (const auto& parameter : parameters) {
    if (ParameterEquals(parameter, "/NOZIP")) NoZip = true;
  }
  EscapedFlag = false;
  InViewerFlag = false;
  ReadingLevel = 1;
  ScreenRows = static_cast<uint16_t>(tui::HasTerminal() ? tui::Screen().Rows() : 25);
  CloseAllWindows();
  ClearSavedEditorKeys();
  TakeStartupEditorKeys();
  // The toolkit's key help windows look like the program's other windows.
  tui::SetHelpWindowStyle([] {
    // The colours are looked up when this function runs, not captured at start-up.
    tui::WindowStyle style;
    style.textAttr = ColorOf(color::kGeneralText);
    style.frameAttr = ColorOf(color::kGeneralBorder);
    style.titleAttr = ColorOf(color::kGeneralTitle);
    return style;
  });
}

}  // namespace zr::screen
