/*
 * Lets the user edit a list of keys shown by name in a window. Run draws the list, reads a key and
 * passes it to Handle until Enter or Esc ends the loop. LayOutKeyNames gives a place to each key
 * and one more to the end of the list, and both drawing and moving between lines rely on it. The
 * editor works on its own copy, which EditMacroKeys hands back only after Enter.
 */
#include "tui/macro_editor.h"

#include <algorithm>
#include <string>

#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::tui {
namespace {

constexpr char kHelp[] = "Ins: insert key  Del: delete  Enter: accept  Esc: cancel";
constexpr char kInsertPrompt[] = "Press the key to insert";

// Swaps the low three bits of the two colours and drops the top bit of each: 0x1F becomes 0x71.
uint8_t Reversed(uint8_t attr) {
  return static_cast<uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
}

class MacroEditor {
 public:
  MacroEditor(Rect outer, const WindowStyle& style, std::vector<KeyCode> keys, size_t maxKeys)
      : window_(outer, style), keys_(std::move(keys)), maxKeys_(maxKeys) {}

  // Runs until Enter (true) or Esc (false).
  bool Run() {
    window_.Open();
    CursorHidden hidden;
    for (;;) {
      Draw(kHelp);
      const KeyCode key = ReadKey();
      if (key == kEnter) return true;
      if (key == kEsc) return false;
      Handle(key);
    }
  }

  std::vector<KeyCode>& Keys() { return keys_; }

 private:
  // The window's last line is kept for the help text and the count.
  int ListLines() const { return std::max(window_.InnerHeight() - 1, 1); }

  void Handle(KeyCode key) {
    const std::vector<KeyPlace> places = LayOutKeyNames(keys_, window_.InnerWidth());
    switch (key) {
      case kLeft:
        if (cursor_ > 0) --cursor_;
        break;
      case kRight:
        if (cursor_ < keys_.size()) ++cursor_;
        break;
      case kUp:
      case kDown:
        cursor_ = OnOtherLine(places, key == kUp ? -1 : 1);
        break;
      case kHome:
        cursor_ = 0;
        break;
      case kEnd:
        cursor_ = keys_.size();
        break;
      case kIns:
        Draw(kInsertPrompt);
        // Read raw, past the installed reader and past the switch above, so keys that otherwise
        // control the editor, such as Enter, Esc or Del, can be put in the list.
        Insert(ReadRawKey());
        break;
      case kDel:
        if (cursor_ < keys_.size())
          keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(cursor_));
        break;
      case kBackspace:
        if (cursor_ > 0) {
          --cursor_;
          keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(cursor_));
        }
        break;
      default:
        if (IsPrintable(key)) Insert(key);
        break;
    }
  }

  void Insert(KeyCode key) {
    if (keys_.size() >= maxKeys_) {
      Bell();
      return;
    }
    keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(cursor_), key);
    ++cursor_;
  }

  // The key on the line `step` lines away whose name starts nearest at or before the
  // cursor's column; the cursor stays when there is no such line.
  size_t OnOtherLine(const std::vector<KeyPlace>& places, int step) const {
    // cursor_ may equal the number of keys; the extra end place keeps this index valid.
    const KeyPlace here = places[cursor_];
    const int line = here.line + step;
    size_t best = cursor_;
    for (size_t i = 0; i < places.size(); ++i) {
      if (places[i].line != line) continue;
      // The first key found on the line is taken in any case, later ones only while they start no
      // further right than the cursor. With names at columns 0, 6 and 12 and the cursor at 8, the
      // one at 6 wins. `best == cursor_` can mean "none yet" because the cursor's own key is on
      // another line.
      if (best == cursor_ || places[i].column <= here.column) best = i;
    }
    return best;
  }

  void Draw(const char* help) {
    const std::vector<KeyPlace> places = LayOutKeyNames(keys_, window_.InnerWidth());
    const int lines = ListLines();
    const int cursorLine = places[cursor_].line;
    // Scrolls by the least that brings the cursor's line into view. It is done at each drawing,
    // since an insertion or deletion can move names to other lines.
    if (cursorLine < top_) top_ = cursorLine;
    if (cursorLine >= top_ + lines) top_ = cursorLine - lines + 1;
    const uint8_t text = window_.Style().textAttr;
    window_.ClearWindow();
    for (size_t i = 0; i < places.size(); ++i) {
      const int y = places[i].line - top_ + 1;
      if (y < 1 || y > lines) continue;
      // The end place is drawn as a blank, so the reversed cell shows the cursor after the last
      // key too.
      const std::string name = i < keys_.size() ? KeyName(keys_[i]) : " ";
      window_.WriteAt(places[i].column + 1, y, name, i == cursor_ ? Reversed(text) : text);
    }
    const std::string count = std::to_string(keys_.size()) + "/" + std::to_string(maxKeys_);
    window_.WriteAt(1, window_.InnerHeight(), help, text);
    // Sets the count flush right: "5/100" in a width of 40 starts at column 36.
    window_.WriteAt(window_.InnerWidth() - static_cast<int>(count.size()) + 1,
                    window_.InnerHeight(), count, text);
  }

  Window window_;
  std::vector<KeyCode> keys_;
  size_t maxKeys_;
  size_t cursor_ = 0;
  int top_ = 0;
};

}  // namespace

// In a width of 12, "Enter", "Tab" and "Up" start at columns 0, 6 and 10 of one line. The end
// place would need column 13, so it opens the next line.
std::vector<KeyPlace> LayOutKeyNames(const std::vector<KeyCode>& keys, int width) {
  std::vector<KeyPlace> places;
  places.reserve(keys.size() + 1);
  KeyPlace next;
  auto place = [&](int length) {
    // A name wider than the window stays at the start of its line; without the column test it
    // would wrap again and leave an empty line.
    if (next.column > 0 && next.column + length > width) next = KeyPlace{next.line + 1, 0};
    places.push_back(next);
    next.column += length + 1;
  };
  for (KeyCode key : keys) place(static_cast<int>(KeyName(key).size()));
  place(1);
  return places;
}

bool EditMacroKeys(Rect outer, const WindowStyle& style, std::vector<KeyCode>& keys,
                   size_t maxKeys) {
  MacroEditor editor(outer, style, keys, maxKeys);
  // After Esc the caller's keys are untouched, as the edits were made on the copy.
  if (!editor.Run()) return false;
  keys = std::move(editor.Keys());
  return true;
}

}  // namespace zr::tui
