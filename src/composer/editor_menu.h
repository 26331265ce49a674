// Owns the editor's command menu: its entries as data (labels, rows, codes, help lines;
// every pick character is the label's first), its builder and the program-wide instance
// the editor opens. Built like the reader's menu (reader/reader_menu.h).
#pragma once

#include <cstdint>
#include <vector>

#include "tui/menu.h"

namespace zr::composer {

// The command codes the editor's menu returns; the editor dispatches on them.
enum EditorMenuCode : uint16_t {
  kEditorExitSave = 1,
  kEditorWhat = 2,
  kEditorAnother = 3,
  kEditorQuote = 4,
  kEditorBeginBlock = 5,
  kEditorBlockEnd = 6,
  kEditorReadBlock = 7,
  kEditorDeleteBlock = 8,
  kEditorCopyBlock = 9,
  kEditorMoveBlock = 10,
  kEditorWriteBlock = 11,
  kEditorParaReformat = 12,
  kEditorGlobalReformat = 13,
  kEditorExternalEdit = 14,  // the user's own editor; shown above the two reformat entries
};

// Top-left corner of the menu's frame.
inline constexpr int kEditorMenuLeft = 2;
inline constexpr int kEditorMenuTop = 4;

// The 14 entries, row 1 first.
const std::vector<tui::MenuItem>& EditorMenuItems();

// The editor's menu, built afresh in the current colours.
tui::Menu BuildEditorMenu();

// The program-wide instance: InstallEditorMenu builds it (again), DisposeEditorMenu drops
// it. EditorMenu() builds it first when it does not exist yet.
void InstallEditorMenu();
void DisposeEditorMenu();
tui::Menu& EditorMenu();

}  // namespace zr::composer
