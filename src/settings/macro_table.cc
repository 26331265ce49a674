/*
 * Keeps the macros in a fixed row of optional places, searched from the front. A key has at most
 * one place, because Store looks for the key's own place before a free one, and Find and Remove
 * can therefore stop at the first match.
 */
#include "settings/macro_table.h"

#include <algorithm>

namespace zr::settings {

MacroStoreResult MacroTable::Store(tui::KeyCode key, Macro macro) {
  if (macro.words.empty()) return MacroStoreResult::kNotStored;
  if (macro.words.size() > static_cast<size_t>(kMacroCapacity) ||
      macro.description.size() > kMacroDescriptionMax)
    return MacroStoreResult::kTooLong;
  // With keys A, B, C in the first three places and B removed, storing D finds no place of its own
  // and takes the gap, giving A, D, C.
  auto own = std::find_if(places_.begin(), places_.end(),
                          [key](const std::optional<Entry>& e) { return e && e->key == key; });
  if (own == places_.end())
    own = std::find_if(places_.begin(), places_.end(),
                       [](const std::optional<Entry>& e) { return !e.has_value(); });
  if (own == places_.end()) return MacroStoreResult::kTableFull;
  *own = Entry{key, std::move(macro)};
  return MacroStoreResult::kStored;
}

bool MacroTable::Remove(tui::KeyCode key) {
  for (std::optional<Entry>& place : places_) {
    if (place && place->key == key) {
      place.reset();
      return true;
    }
  }
  return false;
}

// The pointer leads into the table, so it must not be used after its place is overwritten or
// freed.
const Macro* MacroTable::Find(tui::KeyCode key) const {
  for (const std::optional<Entry>& place : places_)
    if (place && place->key == key) return &place->macro;
  return nullptr;
}

void MacroTable::Clear() {
  for (std::optional<Entry>& place : places_) place.reset();
}

int MacroTable::Count() const {
  return static_cast<int>(std::count_if(
      places_.begin(), places_.end(), [](const std::optional<Entry>& e) { return e.has_value(); }));
}

std::vector<MacroTable::Entry> MacroTable::Entries() const {
  std::vector<Entry> entries;
  for (const std::optional<Entry>& place : places_)
    if (place) entries.push_back(*place);
  return entries;
}

MacroTable& Macros() {
  static MacroTable table;
  return table;
}

}  // namespace zr::settings
