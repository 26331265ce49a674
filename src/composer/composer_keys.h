// Owns the composer's key bindings: the codes the editor hands back while a message is
// written (codes 35 to 60, their meaning here) and the adding of the bindings, in their
// fixed order, to the start-up key table, with the fatal texts for a full table. Relies
// on the editor key services of the screen layer.
#pragma once

#include "tui/key_table.h"

namespace zr::composer {

namespace composer_code {
inline constexpr tui::MemoCommand kQuote = 36, kWhat = 40, kAnother = 43, kBlockBegin = 45,
                                  kBlockEnd = 46, kCopyBlock = 47, kMoveBlock = 48,
                                  kWriteBlock = 49, kReadBlock = 50, kDeleteBlock = 51,
                                  kHideBlock = 52, kExternalEditor = 53, kEditHeader = 56,
                                  kMenu = 57, kMenuMouse = 58, kTagLines = 59, kZoom = 60;
}  // namespace composer_code

// The key that hands the text to $VISUAL or $EDITOR (no key of the editor's own uses it).
inline constexpr tui::KeyCode kExternalEditorKey = tui::AltKey('V');

void AddComposerKeys(tui::KeyTable& table);

}  // namespace zr::composer
