/*
 * Puts the shared screen state into its starting condition: flags and row count first, then
 * windows and editor keys, and last the style hook for the help windows.
 */
#include "screen/startup.h"

#include "fields/command_line.h"
#include "screen/colors.h"
#include "screen/editor_keys.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "tui/help_window.h"
#include "tui/ui.h"

namespace zr::screen {

void StartScreenServices(const std::vector<std::string>& parameters) {
  NoZip = fields::HasOption(parameters, "/NOZIP");
  EscapedFlag = false;
  InViewerFlag = false;
  ReadingLevel = 1;
  ScreenRows = static_cast<uint16_t>(tui::HasTerminal() ? tui::Screen().Rows() : 25);
  // The hook captures nothing and writes the global, so it can outlive this call.
  tui::SetScreenRowsHook([](int rows) { ScreenRows = static_cast<uint16_t>(rows); });
  CloseAllWindows();
  ClearSavedEditorKeys();
  TakeStartupEditorKeys();
  // The toolkit's key help windows look like the program's other windows.
  tui::SetHelpWindowStyle([] {
    // Colours are looked up when the toolkit calls this, not captured at start-up.
    tui::WindowStyle style;
    style.textAttr = ColorOf(color::kGeneralText);
    style.frameAttr = ColorOf(color::kGeneralBorder);
    style.titleAttr = ColorOf(color::kGeneralTitle);
    return style;
  });
}

}  // namespace zr::screen
