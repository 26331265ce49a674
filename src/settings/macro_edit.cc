#include "settings/macro_edit.h"

#include <algorithm>
#include <vector>

#include "screen/colors.h"
#include "screen/windows.h"
#include "settings/macro_engine.h"
#include "settings/macro_table.h"
#include "tui/key_reader.h"
#include "tui/macro_editor.h"

namespace zr::settings {
namespace {

constexpr tui::Rect kEditorRect{5, 5, 75, 20};

// The keys the user edits: the macro's words before its end mark.
std::vector<tui::KeyCode> EditableKeys(const Macro* macro) {
  if (macro == nullptr) return {};
  const auto end = std::find(macro->words.begin(), macro->words.end(), kMacroEndMark);
  return {macro->words.begin(), end};
}

tui::WindowStyle EditorStyle(tui::KeyCode key) {
  tui::WindowStyle style;
  style.textAttr = screen::ColorOf(screen::color::kMacroText);
  style.frameAttr = screen::ColorOf(screen::color::kMacroBorder);
  style.titleAttr = style.frameAttr;
  style.title = " Macro: " + tui::KeyName(key);
  return style;
}

}  // namespace

void EditMacro() {
  SetMacrosEnabled(false);
  screen::ShowBusy("Press Key for macro to edit, Ctrl+F10 to abort.");
  const tui::KeyCode key = tui::ReadRawKey();
  SetMacrosEnabled(true);
  screen::CloseTopWindow();
  if (key == tui::kCtrlF10) return;

  std::vector<tui::KeyCode> keys = EditableKeys(Macros().Find(key));
  if (!tui::EditMacroKeys(kEditorRect, EditorStyle(key), keys, kMacroCapacity)) return;
  // Accepting an empty list takes the key's macro away rather than keeping one that
  // types nothing in a place of the table.
  if (keys.empty()) {
    Macros().Remove(key);
    return;
  }
  // A full buffer has no room for the end mark: playback then ends with the count.
  if (keys.size() < static_cast<size_t>(kMacroCapacity)) keys.push_back(kMacroEndMark);
  Macros().Store(key, Macro{std::move(keys), ""});
}

}  // namespace zr::settings
