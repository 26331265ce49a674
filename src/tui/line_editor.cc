/*
 * Edits one line of text in place, looping over draw, read a key, change the text, until Enter,
 * Esc or the right mouse button ends it. Two copies of the text are held: the one being edited and
 * the original, which Ctrl-R and the escaping exits bring back. The cursor and scroll position
 * count characters rather than bytes, while the length limit counts bytes. Each pass settles
 * whether a typed key replaces the offered text before the key is acted on. The final text leaves
 * in the result, and the screen's cursor visibility is put back.
 */
#include "tui/line_editor.h"

#include <algorithm>

#include "tui/character_line.h"
#include "tui/help_window.h"
#include "tui/key_reader.h"
#include "tui/text_coding.h"
#include "tui/ui.h"
#include "tui/unicode_text.h"

namespace zr::tui {
namespace {

// The text is kept as its characters (character_line.h), so that the cursor and deleting
// take whole ones.
class LineEditor {
 public:
  // The initializers build on one another in member order: the limit must exist before the
  // original is cut to it, and the working copy is taken from the cut original. Ctrl-R and Esc
  // therefore return the cut text, not the longer one passed in. A negative maxLength becomes 0.
  LineEditor(const LineEditOptions& options, std::string_view text)
      : options_(options),
        width_(std::max(options.width, 1)),
        maxLength_(static_cast<size_t>(std::max(options.maxLength, 0))),
        original_(CutWhole(text, maxLength_, Utf8At(options, text)), Utf8At(options, text)),
        text_(original_),
        insert_(options.insertMode) {}

  LineEditResult Run();

 private:
  // The utf8 option settles the coding outright; with unicode alone, it depends on whether the
  // offered bytes read as UTF-8.
  static bool Utf8At(const LineEditOptions& options, std::string_view text) {
    return options.utf8 || (options.unicode && IsUtf8Text(text));
  }
  void Draw();
  void Type(KeyCode key);
  void WordLeft();
  void WordRight();
  int Length() const { return static_cast<int>(text_.Length()); }
  bool BlankAt(int index) const { return text_.BlankAt(static_cast<size_t>(index)); }

  // Held by reference, so the caller's options must live as long as the editor; EditLine keeps it
  // within one call.
  const LineEditOptions& options_;
  int width_;
  size_t maxLength_;
  CharacterLine original_;
  CharacterLine text_;
  bool insert_;
  // The text is still as offered: the first printable key typed replaces it, any other
  // key first keeps it for editing.
  bool offered_ = text_.Length() > 0;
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
  const int cursor = text_.Bytes() >= maxLength_ && pos_ == Length() ? std::max(pos_ - 1, 0) : pos_;
  const auto first =
      text_.Scrolled(static_cast<size_t>(offset_), static_cast<size_t>(cursor), width_);
  // The scroll position is kept for the next draw, which starts from it instead of working it out
  // afresh.
  offset_ = static_cast<int>(first);
  text_.Draw(screen, fieldColumn, row, first, width_, options_.colors.field,
             options_.colors.control);
  screen.SetCursor(fieldColumn + text_.CellsBetween(first, static_cast<size_t>(cursor)), row);
}

void LineEditor::Type(KeyCode key) {
  const char32_t ch = TypedCharacter(key);
  if (ch == 0) return;
  if (IsUnicodeKey(key) && !text_.Utf8()) {
    if (!options_.unicode) return;
    // Both copies change coding together, so a later Ctrl-R does not bring back a text in the old
    // one.
    text_.TurnUtf8();
    original_.TurnUtf8();
  }
  std::string typed = text_.Encoded(ch, options_.upperCase);
  if (typed.empty()) return;
  // The cursor advances only when Put reports that the character went in; at the length limit it
  // stays.
  if (text_.Put(static_cast<size_t>(pos_), std::move(typed), !insert_, maxLength_)) ++pos_;
}

// Skips blanks, then the word before them: in "one two" the cursor goes from 7 to 4, then from 4
// to 0.
void LineEditor::WordLeft() {
  while (pos_ > 0 && BlankAt(pos_ - 1)) --pos_;
  while (pos_ > 0 && !BlankAt(pos_ - 1)) --pos_;
}

void LineEditor::WordRight() {
  while (pos_ < Length() && !BlankAt(pos_)) ++pos_;
  while (pos_ < Length() && BlankAt(pos_)) ++pos_;
}

LineEditResult LineEditor::Run() {
  CellScreen& screen = Screen();
  const bool cursorWasVisible = screen.CursorVisible();
  screen.ShowCursor(true);
  LineEditResult result{text_.Text(), LineExit::kAccepted};
  for (bool done = false; !done;) {
    Draw();
    const KeyCode key = ReadKey();
    // Must be read before offered_ is cleared on the next line, since every key, even F1, ends the
    // offer.
    const bool replaceOffered = offered_ && TypedCharacter(key) != 0;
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
        text_.Erase(static_cast<size_t>(pos_));
        break;
      case kBackspace:
      case CtrlKey('H'):
        if (pos_ > 0) text_.Erase(static_cast<size_t>(--pos_));
        break;
      case CtrlKey('Y'):
        text_.Clear(), pos_ = 0;
        break;
      case CtrlKey('R'):
        text_ = original_, pos_ = 0;
        break;
      case kIns:
      case CtrlKey('V'):
        insert_ = !insert_;
        break;
      case kEnter:
        result = {text_.Text(), LineExit::kAccepted}, done = true;
        break;
      case kEsc:
      case kMouseRight:
        text_ = original_, pos_ = 0;
        result = {text_.Text(), LineExit::kEscaped}, done = true;
        break;
      default:
        if (replaceOffered) text_.Clear(), pos_ = 0;
        Type(key);
        break;
    }
  }
  // Shows the text as it was accepted or restored, because the loop ends without drawing again.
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
