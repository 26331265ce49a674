/*
 * Keeps a start-up key table and a stack of saved ones in one static object. Saves and restores
 * must pair up, last saved first restored, and the start-up table has to be taken before keys are
 * added, or every later save would start from those keys.
 */
#include "screen/editor_keys.h"

#include <utility>
#include <vector>

#include "screen/fatal_error.h"
#include "tui/key_table.h"

namespace zr::screen {
namespace {

struct EditorKeys {
  tui::KeyTable startup = tui::KeyTable::Default();
  std::vector<tui::KeyTable> saved;
};

EditorKeys& Keys() {
  static EditorKeys keys;
  return keys;
}

}  // namespace

void TakeStartupEditorKeys() {
  Keys().startup = tui::CurrentMemoKeys();
}

void SaveEditorKeys() {
  EditorKeys& keys = Keys();
  keys.saved.push_back(tui::CurrentMemoKeys());
  tui::CurrentMemoKeys() = keys.startup;
}

void RestoreEditorKeys() {
  EditorKeys& keys = Keys();
  // Calling back() on an empty vector is undefined, so an extra restore ends here.
  if (keys.saved.empty()) return;
  tui::CurrentMemoKeys() = std::move(keys.saved.back());
  keys.saved.pop_back();
}

size_t SavedEditorKeyCount() {
  return Keys().saved.size();
}

void ClearSavedEditorKeys() {
  Keys().saved.clear();
}

void AddEditorBindings(tui::KeyTable& table, std::span<const EditorBinding> bindings) {
  for (const EditorBinding& b : bindings) {
    if (!table.Add(b.code, b.keyCount, b.first, b.second)) FatalError(b.failure);
  }
}

}  // namespace zr::screen
