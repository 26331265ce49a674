/*
 * Holds the program-wide colour table and the applied copies as statics created on first use, and
 * maps item numbers to array positions, so item 90 is bytes[89].
 */
#include "screen/colors.h"

#include <cstddef>

namespace zr::screen {

namespace {
bool IsItem(int item) {
  return item >= 1 && item <= kColorItemCount;
}
}  // namespace

uint8_t ColorTable::Attr(int item) const {
  return IsItem(item) ? bytes[static_cast<std::size_t>(item - 1)] : uint8_t{7};
}

void ColorTable::Set(int item, uint8_t attr) {
  if (IsItem(item)) bytes[static_cast<std::size_t>(item - 1)] = attr;
}

ColorTable& Colors() {
  static ColorTable table;
  return table;
}

ToolkitColors& AppliedColors() {
  static ToolkitColors colors;
  return colors;
}

}  // namespace zr::screen
