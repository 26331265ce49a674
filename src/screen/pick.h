// Owns the pick-list service: a list of items in a framed window in the pick-list
// colours, with the bar starting on a given item. Relies on tui/pick_list.h and the
// colours applied from the colour table.
#pragma once

#include <string_view>

#include "tui/pick_list.h"

namespace zr::screen {

// Runs the list over items 1 to count (texts from `itemText`, e.g. PickItemText) in the
// window left, top, right, bottom titled `title`. `chosen` is the item the bar starts on
// and, afterwards, the item under the bar. Sets EscapedFlag; returns false after Esc or
// the right mouse button. A rectangle that does not fit the screen ends the program with
// "Unable to Construct Pick List : " + title. `columns` fixes the number of columns; 0
// lets the list lay out as many as its widest item allows.
bool PickFromList(const tui::PickItemFunction& itemText, int count, int left, int top, int right,
                  int bottom, std::string_view title, int& chosen, int columns = 0);

}  // namespace zr::screen
