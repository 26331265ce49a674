// Owns the colour editor of the main menu's "Colors": the list of the 90 colour items and
// the picker over the 128 non-blinking attributes with the current one framed and a
// sample line on the bottom row. Every change reaches the toolkit's colours and the menus
// at once; the colour file is written when the list is closed. Relies on the colour
// table, the screen services' pick list and the toolkit's windows.
#pragma once

#include <cstdint>
#include <functional>

namespace zr::settings {

// Runs after each edited item, once the new colours are applied (the program rebuilds
// its menus there). An empty hook does nothing.
void SetColorsChangedHook(std::function<void()> hook);

void EditColors();

// The picker on one item (the item's label is the title): true when the user accepted,
// with the item holding the new attribute; false after a cancel, the item as before.
bool PickColor(int item);

// The grid cell of a mouse press at (column, row), as the attribute it stands for; -1
// outside the grid (columns 7 to 69, rows 4 to 18).
int AttributeAtMouse(int column, int row);

}  // namespace zr::settings
