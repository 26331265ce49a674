// The key help window.
#include "tui/help_window.h"

#include <algorithm>

#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::tui {

namespace {

// The static inside the function is built on first use, so a style source can be installed during
// another file's static initialisation.
std::function<WindowStyle()>& StyleSource() {
  static std::function<WindowStyle()> source;
  return source;
}

WindowStyle HelpStyle() {
  if (StyleSource()) return StyleSource()();
  WindowStyle style;
  style.textAttr = style.frameAttr = style.titleAttr = 0x70;
  return style;
}

}  // namespace

void SetHelpWindowStyle(std::function<WindowStyle()> source) {
  StyleSource() = std::move(source);
}

void ShowKeyHelp(const std::string& title, const std::vector<HelpLine>& lines) {
  size_t keysWidth = 0, whatWidth = 0;
  for (const HelpLine& line : lines) {
    keysWidth = std::max(keysWidth, line.keys.size());
    whatWidth = std::max(whatWidth, line.what.size());
  }
  const std::string footer = "Press any key";
  CellScreen& cells = Screen();
  // The 5 is three blanks between the two columns and one at either side. For EntryScreenHelp the
  // widest texts are 22 and 42, so inner is 69; on 80 columns left is 9 / 2 + 1 = 5 and the frame
  // spans columns 5 to 75. The "- 2" leaves room for the frame on a narrow screen.
  const int inner =
      std::min(static_cast<int>(std::max(keysWidth + whatWidth + 5, footer.size() + 2)),
               cells.Columns() - 2);
  // Two rows beyond the list: a blank one and the footer. Nine lines give 11, so on 25 rows the
  // frame runs from row 7 to row 19.
  const int height = std::min(static_cast<int>(lines.size()) + 2, cells.Rows() - 2);
  const int left = (cells.Columns() - inner - 2) / 2 + 1;
  const int top = (cells.Rows() - height - 2) / 2 + 1;
  WindowStyle style = HelpStyle();
  style.title = title;
  Window window({left, top, left + inner + 1, top + height + 1}, style);
  window.Open();
  int y = 1;
  for (const HelpLine& line : lines) {
    // Rows height - 1 and height belong to the blank and the footer, so on a low screen the lines
    // that do not fit are left out.
    if (y > height - 2) break;
    std::string keys = line.keys;
    keys.resize(keysWidth, ' ');
    window.WriteAt(2, y++, keys + "   " + line.what, style.textAttr);
  }
  window.WriteAt((inner - static_cast<int>(footer.size())) / 2 + 1, height, footer, style.textAttr);
  // The cursor's state is read before it is hidden, so a caller that had it hidden already does
  // not get it back visible.
  const bool cursor = cells.CursorVisible();
  cells.ShowCursor(false);
  ReadKey();
  cells.ShowCursor(cursor);
  window.Close();
}

// The list is built once and shared by all callers; one that wants to add its own keys has to copy
// it first.
const std::vector<HelpLine>& EntryScreenHelp() {
  static const std::vector<HelpLine> lines = {
      {"Enter, Tab, Down", "next field (Enter on the last one accepts)"},
      {"Up, Shift-Tab", "previous field"},
      {"Ctrl-Enter, F10", "accept the screen"},
      {"Esc", "cancel"},
      {"Ctrl-Y", "clear the field"},
      {"Left, Right, Home, End", "move in the field"},
      {"Backspace, Del", "delete a character"},
      {"Ins", "insert or overtype"},
      {"Space, +, -", "step a choice field"},
  };
  return lines;
}

const std::vector<HelpLine>& LineEditorHelp() {
  static const std::vector<HelpLine> lines = {
      {"Enter", "accept"},
      {"Esc", "cancel: the text as it was"},
      {"Ctrl-Y", "clear the text"},
      {"Ctrl-R", "the text as it was"},
      {"Left, Right, Home, End", "move in the text"},
      {"Ctrl-Left, Ctrl-Right", "by words"},
      {"Backspace, Del", "delete a character"},
      {"Ins", "insert or overtype"},
  };
  return lines;
}

const std::vector<HelpLine>& PickListHelp() {
  static const std::vector<HelpLine> lines = {
      {"Arrows, PgUp, PgDn", "move the bar"},
      {"Home, End", "first, last item"},
      {"Enter, left button", "pick the item"},
      {"Esc, right button", "leave without picking"},
  };
  return lines;
}

}  // namespace zr::tui
