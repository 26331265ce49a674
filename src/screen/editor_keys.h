// Owns the stack of memo editor key tables: each user of the memo editor (the reader,
// the composer) saves the table it found, starts from the start-up table, adds its own
// keys and gives the saved table back when it ends. The current table is
// tui::CurrentMemoKeys() (tui/key_table.h).
#pragma once

#include <cstddef>

namespace zr::screen {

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
