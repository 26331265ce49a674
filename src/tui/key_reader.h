// Owns the one key-reading routine every component uses (menus, pick lists, line editor,
// number entry, viewers) and the program's keyboard buffer. The routine can be replaced as
// a whole (the macro key reader does so: clock, Alt-D, macros); the replacement reads the
// underlying keys through ReadRawKey / ReadRawKeyFor. Relies on ui.h for the terminal.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "tui/keys.h"

namespace zr::tui {

// The program-wide routine: the installed reader, else ReadRawKey().
KeyCode ReadKey();
// Whether a key is waiting: the installed test, else RawKeyPressed().
bool KeyPressed();

// Replaces the routine. `read` returns the next key; `pressed` (may be empty: then
// RawKeyPressed) tells whether one is waiting. An empty `read` restores the default.
void SetKeyReader(std::function<KeyCode()> read, std::function<bool()> pressed = {});

// The keyboard buffer: keys pushed here are read before the terminal's, in order.
void PushKey(KeyCode key);
void PushKeys(const std::vector<KeyCode>& keys);
// Pushes code page 437 text, one key per byte.
void PushText(std::string_view text);
void ClearKeyBuffer();
// Back to the start: empty buffer, the default routine (InstallTerminal calls it).
void ResetKeyReader();

// The underlying keys: the buffer first, then the terminal. Refreshes the screen before
// it waits. ReadRawKeyFor waits at most timeoutMs (0 only looks). While the terminal is
// smaller than the grid (it shows the notice asking for a larger window), its keys other
// than Esc and Ctrl-C are dropped.
KeyCode ReadRawKey();
std::optional<KeyCode> ReadRawKeyFor(int timeoutMs);
bool RawKeyPressed();

// Where the last mouse button was pressed (1-based screen cells, 0 before any).
int MouseColumn();
int MouseRow();

}  // namespace zr::tui
