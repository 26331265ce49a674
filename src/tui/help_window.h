// Owns the key help of the toolkit's components: a framed window listing the keys that
// work where the user is, shown over the screen until a key is pressed, then removed
// (the key is used up). The entry screen, the one-line editor and the pick list open it
// on F1. Relies on
// window.h and key_reader.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tui/window.h"

namespace zr::tui {

struct HelpLine {
  std::string keys;  // "Enter, Tab, Down"
  std::string what;  // "next field"
};

// Where every help window takes its colours from when it opens; the program installs
// its colour table's. Without one: black on light grey.
void SetHelpWindowStyle(std::function<WindowStyle()> source);

// Shows `lines` in a window centred on the screen, titled `title`; returns after a key.
void ShowKeyHelp(const std::string& title, const std::vector<HelpLine>& lines);

// The keys of the entry screen, the one-line editor and the pick list.
const std::vector<HelpLine>& EntryScreenHelp();
const std::vector<HelpLine>& LineEditorHelp();
const std::vector<HelpLine>& PickListHelp();

}  // namespace zr::tui
