// Owns the macro editor: a framed window that lists a macro's keys by name, flowing over
// the lines, with a cursor on one key (or on the free place after the last). Keys are
// inserted and deleted; the editor is left by accepting or cancelling. Relies on the
// window and the program-wide key routine.
//
//   Left, Right, Up, Down, Home, End   move the cursor
//   Ins                               insert the next key pressed, whatever it is
//   a typed character                 insert it
//   Del / Backspace                   delete the key at / before the cursor
//   Enter / Esc                       accept / cancel
#pragma once

#include <cstddef>
#include <vector>

#include "tui/keys.h"
#include "tui/window.h"

namespace zr::tui {

// Where each key's name starts (0-based line and column) when the names, separated by one
// blank, flow over lines of `width` cells; one more entry for the free place at the end.
struct KeyPlace {
  int line = 0;
  int column = 0;
};
std::vector<KeyPlace> LayOutKeyNames(const std::vector<KeyCode>& keys, int width);

// Edits `keys` in a window at `outer` (frame included) drawn in `style`. Returns true
// when the user accepted, with `keys` the edited list; false after a cancel, `keys` as
// they were. At most `maxKeys` keys: an insertion beyond rings the bell.
bool EditMacroKeys(Rect outer, const WindowStyle& style, std::vector<KeyCode>& keys,
                   size_t maxKeys);

}  // namespace zr::tui
