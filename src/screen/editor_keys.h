// Owns the stack of memo editor key tables: each user of the memo editor (the reader,
// the composer) saves the table it found, starts from the start-up table, adds its own
// keys and gives the saved table back when it ends. The current table is
// tui::CurrentMemoKeys() (tui/key_table.h). Also the adding of a user's bindings, fatal
// when the table is full.
#pragma once

#include <cstddef>
#include <span>

#include "tui/key_table.h"

namespace zr::screen {

// One binding a user of the editor adds, with the fatal text shown when the table is full.
struct EditorBinding {
  tui::MemoCommand code;
  int keyCount;  // 1 or 2
  tui::KeyCode first;
  tui::KeyCode second;
  const char* failure;
};

// The second key of a Ctrl-K sequence as it is stored: the letter's control code.
constexpr tui::KeyCode SecondKey(char letter) {
  return static_cast<tui::KeyCode>(letter - '@');
}

// Adds the bindings in their order; one that does not fit ends the program through
// FatalError with its text.
void AddEditorBindings(tui::KeyTable& table, std::span<const EditorBinding> bindings);

// Copies the current memo key table into the start-up table (done once by the start-up,
// before anything adds keys).
void TakeStartupEditorKeys();
// Pushes a copy of the current table and resets the current one to the start-up table.
void SaveEditorKeys();
// Pops the table pushed last back into place; does nothing on an empty stack.
void RestoreEditorKeys();
// How many tables the stack holds.
size_t SavedEditorKeyCount();
// Empties the stack (start-up).
void ClearSavedEditorKeys();

}  // namespace zr::screen
