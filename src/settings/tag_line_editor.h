// Owns the "Edit Tag Lines" screen (main menu entry 16, Alt-T in the reader and the
// composer): an entry screen over TagLines() with the selection (0 to 10) and the ten
// lines, written back whatever key leaves it. Relies on the entry-screen component, the
// window toolkit and the colour table (items 87 to 90).
#pragma once

#include "settings/tag_lines.h"
#include "tui/entry_screen.h"

namespace zr::settings {

// Adds the selection field (id 0) and the ten line fields (ids 1 to 10) over `set`.
void BuildTagLineScreen(tui::EntryScreen& screen, TagLineSet& set);

// The screen itself, in its window at columns 5 to 75, rows 1 to 24; SaveTagLines when it
// is left by any of its exit keys.
void EditTagLines();

}  // namespace zr::settings
