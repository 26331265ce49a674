// The composer's key bindings.
#include "composer/composer_keys.h"

#include "screen/editor_keys.h"

namespace zr::composer {

void AddComposerKeys(tui::KeyTable& table) {
  using screen::SecondKey;
  using tui::AltKey;
  using tui::CtrlKey;
  namespace cc = composer_code;
  constexpr const char* kCommand = "Unable to Add Command to MEMO Table!";
  // The block bindings have no fatal text of their own; they share the commands' text.
  constexpr const char* kBlock = kCommand;
  const screen::EditorBinding bindings[] = {
      {cc::kWhat, 1, AltKey('W'), 0, kCommand},
      {cc::kAnother, 1, AltKey('A'), 0, kCommand},
      {cc::kBlockBegin, 2, CtrlKey('K'), SecondKey('B'), kBlock},
      {cc::kBlockBegin, 1, tui::kF7, 0, kBlock},
      {cc::kBlockEnd, 2, CtrlKey('K'), SecondKey('K'), kBlock},
      {cc::kBlockEnd, 1, tui::kF8, 0, kBlock},
      {cc::kCopyBlock, 2, CtrlKey('K'), SecondKey('C'), kBlock},
      {cc::kMoveBlock, 2, CtrlKey('K'), SecondKey('V'), kBlock},
      {cc::kWriteBlock, 2, CtrlKey('K'), SecondKey('W'), kBlock},
      {cc::kReadBlock, 2, CtrlKey('K'), SecondKey('R'), kBlock},
      {cc::kDeleteBlock, 2, CtrlKey('K'), SecondKey('Y'), kBlock},
      {cc::kHideBlock, 2, CtrlKey('K'), SecondKey('H'), kBlock},
      {cc::kQuote, 1, AltKey('Q'), 0, kCommand},
      {cc::kEditHeader, 1, AltKey('R'), 0, kCommand},
      {cc::kMenu, 1, tui::kF1, 0, kCommand},
      {cc::kMenuMouse, 1, tui::kMouseBoth, 0, "Unable to Add COmmand to MEMO Table!"},
      {cc::kTagLines, 1, AltKey('T'), 0, "unable to add Command to MEMO Table!"},
      {cc::kZoom, 1, AltKey('Z'), 0, "unable to add command to MEMO Table!"},
      {cc::kExternalEditor, 1, kExternalEditorKey, 0, kCommand},
      // Ctrl-Break arrives from the terminal as Ctrl-C: it leaves the editor like Esc, as
      // it leaves the reader.
      {tui::memo::kExit, 1, CtrlKey('C'), 0, kCommand},
  };
  screen::AddEditorBindings(table, bindings);
}

}  // namespace zr::composer
