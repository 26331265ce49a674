/*
 * Stores the values that the screen services share, as plain globals or as statics behind
 * functions. Callers number the item table from 1, memory from 0.
 */
#include "screen/program_values.h"

#include <array>

namespace zr::screen {

bool EscapedFlag = false;
uint16_t ScreenRows = 25;
bool InViewerFlag = false;
bool NoZip = false;
uint16_t ReadingLevel = 1;

namespace {

std::array<std::string, kPickItemCount>& PickItems() {
  static std::array<std::string, kPickItemCount> items;
  return items;
}

// Checked before number - 1 is used as an index: item 1 is slot 0, item 1025 is slot 1024, and 0
// or 1026 is turned away.
bool IsPickItem(int number) {
  return number >= 1 && number <= kPickItemCount;
}

}  // namespace

std::string& RememberedClockText() {
  static std::string text;
  return text;
}

void SetPickItem(int number, std::string_view text) {
  if (IsPickItem(number)) PickItems()[static_cast<size_t>(number - 1)] = std::string(text);
}

void ClearPickItems() {
  for (auto& item : PickItems()) item.clear();
}

std::string PickItemText(int number) {
  return IsPickItem(number) ? PickItems()[static_cast<size_t>(number - 1)] : std::string();
}

}  // namespace zr::screen
