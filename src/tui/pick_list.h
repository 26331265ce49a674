// Owns the pick list: items 1..count, whose texts an item function gives, laid out in as
// many columns as fit the widest item, in a framed, titled window; a selection bar moved
// by the keys, Enter picks, Esc or the right mouse button leaves, F1 shows the keys. Reads keys
// through key_reader.h and draws through window.h.
//
// Items run left to right, then down. Up/Down move one row, Left/Right one item (in one
// column, Left/Right act as Up/Down), PgUp/PgDn one window of rows, Home/End to the first
// and last item. The left mouse button on an item picks it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tui/window.h"

namespace zr::tui {

struct PickColors {
  uint8_t text = 0x07;
  uint8_t border = 0x07;
  uint8_t title = 0x0F;
  uint8_t bar = 0x70;
};

using PickItemFunction = std::function<std::string(int item)>;

struct PickResult {
  bool picked = false;  // false: left with Esc or the right mouse button
  int item = 0;         // the item under the bar (0 when count is 0)
};

// Runs the list in a window at `outer` (frame included, single-line frame); when the
// screen's rows change, the window's bottom keeps its distance to the screen's bottom. The bar
// starts on startItem (clamped to 1..count). With count <= 0 the window shows empty and
// every key but Esc/right button is ignored; the result is then never picked. `columns`
// asks for that many columns of equal width; 0 lays out as many as the widest item allows.
PickResult RunPickList(const PickItemFunction& itemText, int count, Rect outer,
                       std::string_view title, const PickColors& colors, int startItem,
                       int columns = 0);

}  // namespace zr::tui
