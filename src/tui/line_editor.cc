/*
 * Edits one line of text in a loop that draws the field, reads a key through ReadKey and applies
 * it to the text and the cursor. Draw alone decides how far the field is scrolled, from the cursor
 * position that the key handling leaves. The text as offered, already cut to the maximum length,
 * is kept beside the edited one for Ctrl-R and Esc.
 */
#include "tui/line_editor.h"

#include <algorithm>

#include "tui/cp437.h"
#include "tui/help_window.h"
#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::tui {
namespace {

class LineEditor {
 public:
  LineEditor(const LineEditOptions& options, std::string_view text)
      : options_(options),
        width_(std::max(options.width, 1)),
        maxLength_(std::max(options.maxLength, 0)),
        original_(text.substr(0, static_cast<size_t>(maxLength_))),
        text_(original_),
        insert_(options.insertMode) {}

  LineEditResult Run();

 private:
  void Draw();
  void Type(uint8_t ch);
  void WordLeft();
  void WordRight();
  int Length() const { return static_cast<int>(text_.size()); }
  char At(int index) const { return text_[static_cast<size_t>(index)]; }

  // Held by reference, so the options must outlive the editor; EditLine's do, as the editor lives
  // only during its call.
  const LineEditOptions& options_;
  int width_;
  int maxLength_;
  std::string original_;
  std::string text_;
  bool insert_;
  // The text is still as offered: the first printable key typed replaces it, any other
  // key first keeps it for editing.
  bool offered_ = !text_.empty();
  int pos_ = 0;     // cursor index in text_, 0..Length()
  int offset_ = 0;  // index of the first character shown
};

void LineEditor::Draw() {
  CellScreen& screen = Screen();
  const int row = options_.row;
  screen.Write(options_.column, row, options_.prompt, options_.colors.prompt);
  const int fieldColumn = options_.column + static_cast<int>(options_.prompt.size());
  // A full field keeps its cursor on the last character instead of scrolling to an
  // empty column that no typed character could fill (a one-letter Y/N answer stays shown).
  const int cursor = std::min(pos_, std::max(maxLength_ - 1, 0));
  // Scrolls just far enough to show the cursor: in a field 10 wide, cursor 12 gives offset 12 - 10
  // + 1 = 3, which puts it in the last cell.
  if (cursor < offset_) offset_ = cursor;
  if (cursor >= offset_ + width_) offset_ = cursor - width_ + 1;
  for (int i = 0; i < width_; ++i) {
    const int index = offset_ + i;
    uint8_t ch = index < Length() ? static_cast<uint8_t>(At(index)) : ' ';
    uint8_t attr = options_.colors.field;
    // Codes 0 to 31 are shown as 64 to 95, so 1 appears as 'A' in the control colour. Only the
    // display changes, not the text.
    if (ch < 0x20) {
      ch = static_cast<uint8_t>(ch + 64);
      attr = options_.colors.control;
    }
    screen.Put(fieldColumn + i, row, ch, attr);
  }
  screen.SetCursor(fieldColumn + cursor - offset_, row);
}

void LineEditor::Type(uint8_t ch) {
  if (options_.upperCase) ch = UpperCaseCp437(ch);
  const auto index = static_cast<size_t>(pos_);
  // Overwriting works even when the text is full, as it does not grow. At the end of the text
  // there is nothing to overwrite, so the character is added and the length limit applies.
  if (!insert_ && pos_ < Length()) {
    text_[index] = static_cast<char>(ch);
  } else {
    if (Length() >= maxLength_) return;
    text_.insert(index, 1, static_cast<char>(ch));
  }
  ++pos_;
}

// Skips blanks first, then the word before them, to stop on a word's first letter: in "ab cd" the
// cursor goes from 5 to 3 and then to 0.
void LineEditor::WordLeft() {
  while (pos_ > 0 && At(pos_ - 1) == ' ') --pos_;
  while (pos_ > 0 && At(pos_ - 1) != ' ') --pos_;
}

// Leaves the current word, then the blanks after it: in "ab cd" from 0 to 3, then to 5, the end.
void LineEditor::WordRight() {
  while (pos_ < Length() && At(pos_) != ' ') ++pos_;
  while (pos_ < Length() && At(pos_) == ' ') ++pos_;
}

LineEditResult LineEditor::Run() {
  CellScreen& screen = Screen();
  const bool cursorWasVisible = screen.CursorVisible();
  screen.ShowCursor(true);
  LineEditResult result{text_, LineExit::kAccepted};
  for (bool done = false; !done;) {
    Draw();
    const KeyCode key = ReadKey();
    // Must be worked out before the flag is cleared on the next line. The flag lasts for one key,
    // so even F1 keeps the offered text for editing.
    const bool replaceOffered = offered_ && IsPrintable(key);
    offered_ = false;
    switch (key) {
      case kF1:
        ShowKeyHelp(" Keys ", LineEditorHelp());
        break;
      case kLeft:
      case CtrlKey('S'):
        pos_ = std::max(pos_ - 1, 0);
        break;
      case kRight:
      case CtrlKey('D'):
        pos_ = std::min(pos_ + 1, Length());
        break;
      case kHome:
        pos_ = 0;
        break;
      case kEnd:
        pos_ = Length();
        break;
      case kCtrlLeft:
      case CtrlKey('A'):
        WordLeft();
        break;
      case kCtrlRight:
      case CtrlKey('F'):
        WordRight();
        break;
      case kDel:
      case CtrlKey('G'):
        if (pos_ < Length()) text_.erase(static_cast<size_t>(pos_), 1);
        break;
      case kBackspace:
      case CtrlKey('H'):
        // The cursor steps back first, so the character erased is the one before it.
        if (pos_ > 0) text_.erase(static_cast<size_t>(--pos_), 1);
        break;
      case CtrlKey('Y'):
        text_.clear(), pos_ = 0;
        break;
      case CtrlKey('R'):
        text_ = original_, pos_ = 0;
        break;
      case kIns:
      case CtrlKey('V'):
        insert_ = !insert_;
        break;
      case kEnter:
        result = {text_, LineExit::kAccepted}, done = true;
        break;
      case kEsc:
      case kMouseRight:
        // The result is built from the restored text, so the caller gets the offered text, cut to
        // maxLength, and not the edits.
        text_ = original_, pos_ = 0;
        result = {text_, LineExit::kEscaped}, done = true;
        break;
      default:
        if (replaceOffered) text_.clear(), pos_ = 0;
        if (IsPrintable(key)) Type(CharOf(key));
        break;
    }
  }
  // The loop ends without drawing the last change; this shows the restored text after Esc.
  Draw();
  screen.ShowCursor(cursorWasVisible);
  return result;
}

}  // namespace

LineEditResult EditLine(const LineEditOptions& options, std::string_view text) {
  LineEditor editor(options, text);
  return editor.Run();
}

}  // namespace zr::tui
