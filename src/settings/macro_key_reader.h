// Owns ReadKeyWithMacros, the key reader of every component (menus, pick lists, entry
// screens, line prompts, viewers and editors): it keeps the clock on the bottom row,
// opens the DOS shell on Alt-D, records a macro between two Ctrl-F10 and plays the macro
// of a key. Relies on the toolkit's raw key routine, the macro engine and table and the
// screen services; the DOS shell itself is handed in by the program (it lives above).
#pragma once

#include <functional>

#include "tui/keys.h"

namespace zr::settings {

inline constexpr tui::KeyCode kAltD = tui::AltKey('D');  // 0x2000
// How long a wait for a key lasts at most before the clock is looked at again.
inline constexpr int kClockTickMilliseconds = 1000;

// The next key for the caller, after the clock, Alt-D, recording and playback are dealt
// with. The Ctrl-F10 that ends a recording is returned like an ordinary key.
tui::KeyCode ReadKeyWithMacros();
// Whether a key is waiting: one of a macro being played, or a typed one.
bool KeyWaitingWithMacros();

// Makes ReadKeyWithMacros the toolkit's key routine; `dosShell` runs on Alt-D.
void InstallMacroKeyReader(std::function<void()> dosShell);

}  // namespace zr::settings
