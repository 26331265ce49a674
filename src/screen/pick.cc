/*
 * Refuses the list when there is no screen to draw on, otherwise checks the rectangle, runs the
 * toolkit's list in the applied colours and reports the outcome through both the result and
 * EscapedFlag.
 */
#include "screen/pick.h"

#include <string>

#include "screen/colors.h"
#include "screen/fatal_error.h"
#include "screen/program_values.h"
#include "screen/windows.h"

namespace zr::screen {

bool PickFromList(const tui::PickItemFunction& itemText, int count, int left, int top, int right,
                  int bottom, std::string_view title, int& chosen, int columns) {
  if (LineOutput()) {
    EscapedFlag = true;
    return false;
  }
  tui::Rect outer{left, top, right, bottom};
  if (!FitsScreen(outer) || !itemText) {
    FatalError("Unable to Construct Pick List : " + std::string(title));
  }
  const auto& applied = AppliedColors().pickList;
  tui::PickColors colors{applied[0], applied[1], applied[2], applied[3]};
  tui::PickResult result = tui::RunPickList(itemText, count, outer, title, colors, chosen, columns);
  EscapedFlag = !result.picked;
  // Written after Esc too, so the caller's variable follows the bar either way.
  chosen = result.item;
  return !EscapedFlag;
}

}  // namespace zr::screen
