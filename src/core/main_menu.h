// Owns the main menu (a bar on line 1 with the "BBS" and "Utilities" submenus) as data
// and its building, and BuildMenus / RebuildMenus for all three menus of the program.
// Relies on tui/menu.h, the reader's and editor's menus and the configuration's window
// settings.
#pragma once

#include <vector>

#include "tui/menu.h"

namespace zr::core {

// The bar: frame from column 1 to column 34, on line 1.
inline constexpr int kBarLeft = 1;
inline constexpr int kBarRight = 34;
inline constexpr int kBarTop = 1;
// Top-left corners of the two submenus' frames.
inline constexpr int kBbsMenuLeft = 3;
inline constexpr int kUtilitiesMenuLeft = 14;
inline constexpr int kSubmenuTop = 3;

const std::vector<tui::MenuItem>& BarItems();            // "BBS", "Read", "Utilities"
const std::vector<tui::MenuItem>& BbsMenuItems();        // Export ... Quit
const std::vector<tui::MenuItem>& UtilitiesMenuItems();  // Repair/Purge ... DOS Shell

// The main menu tree in the current menu colours, with the configuration's exploding and
// noisy window settings applied to the whole tree.
tui::Menu BuildMainMenu();

// The program-wide main menu (built on first use).
tui::Menu& MainMenu();

// Builds the main, the reader's and the editor's menus, in that order.
void BuildMenus();
// Drops the three menus, taking any shown one off the screen first.
void DropMenus();
// Makes new colours and window settings take effect in all three menus: after a colour
// edit and when the configuration dialog is left. The reader's and the editor's menus are
// built again. The main menu, which holds the user's place, takes the new settings in
// place: the menu comes back with its cursor on the entry just used (Configuration after
// the dialog) and that entry's submenu open, as after any other choice. Builds the menus
// when they do not exist yet.
void RebuildMenus();

}  // namespace zr::core
