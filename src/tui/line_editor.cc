#include "tui/line_editor.h"

#include <algorithm>
#include <vector>

#include "tui/cp437.h"
#include "tui/help_window.h"
#include "tui/key_reader.h"
#include "tui/text_coding.h"
#include "tui/ui.h"
#include "tui/unicode_text.h"

namespace zr::tui {
namespace {

// The text is kept as its characters, each its bytes (one byte in code page 437, a
// UTF-8 sequence in a UTF-8 text), so that the cursor and deleting take whole ones.
class LineEditor {
 public:
  LineEditor(const LineEditOptions& options, std::string_view text)
      : options_(options),
        width_(std::max(options.width, 1)),
        maxLength_(std::max(options.maxLength, 0)),
        utf8_(options.utf8 || (options.unicode && IsUtf8Text(text))),
        original_(Split(text.substr(0, static_cast<size_t>(maxLength_)))),
        text_(original_),
        insert_(options.insertMode) {}

  LineEditResult Run();

 private:
  using Characters = std::vector<std::string>;
  Characters Split(std::string_view text) const;
  std::string Joined(const Characters& characters) const;
  size_t Bytes() const { return Joined(text_).size(); }
  int CellsOf(int index) const;
  void Draw();
  void Type(KeyCode key);
  void TurnUtf8();
  void WordLeft();
  void WordRight();
  int Length() const { return static_cast<int>(text_.size()); }
  bool BlankAt(int index) const { return text_[static_cast<size_t>(index)] == " "; }

  const LineEditOptions& options_;
  int width_;
  int maxLength_;
  bool utf8_;
  Characters original_;
  Characters text_;
  bool insert_;
  // The text is still as offered: the first printable key typed replaces it, any other
  // key first keeps it for editing.
  bool offered_ = !text_.empty();
  int pos_ = 0;     // cursor index in text_, 0..Length()
  int offset_ = 0;  // index of the first character shown
};

LineEditor::Characters LineEditor::Split(std::string_view text) const {
  Characters characters;
  if (!utf8_) {
    for (char c : text) characters.emplace_back(1, c);
    return characters;
  }
  for (size_t at = 0; at < text.size();) {
    const size_t length = std::max<size_t>(DecodeUtf8(text, at).length, 1);
    characters.emplace_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

std::string LineEditor::Joined(const Characters& characters) const {
  std::string text;
  for (const std::string& c : characters) text += c;
  return text;
}

int LineEditor::CellsOf(int index) const {
  if (index >= Length()) return 1;
  const std::string& c = text_[static_cast<size_t>(index)];
  if (!utf8_ || c.size() == 1) return 1;
  return std::max(GlyphWidth(DecodeUtf8(c, 0).code), 1);
}

void LineEditor::Draw() {
  CellScreen& screen = Screen();
  const int row = options_.row;
  screen.Write(options_.column, row, options_.prompt, options_.colors.prompt);
  const int fieldColumn = options_.column + static_cast<int>(options_.prompt.size());
  // A full field keeps its cursor on the last character instead of scrolling to an
  // empty column that no typed character could fill (a one-letter Y/N answer stays shown).
  const int cursor =
      Bytes() >= static_cast<size_t>(maxLength_) && pos_ == Length() ? std::max(pos_ - 1, 0) : pos_;
  if (cursor < offset_) offset_ = cursor;
  auto cellsBefore = [&](int from, int to) {
    int cells = 0;
    for (int i = from; i < to; ++i) cells += CellsOf(i);
    return cells;
  };
  while (offset_ < cursor && cellsBefore(offset_, cursor) + CellsOf(cursor) > width_) ++offset_;
  int cell = 0;
  for (int index = offset_; cell < width_; ++index) {
    uint8_t attr = options_.colors.field;
    if (index >= Length()) {
      screen.Put(fieldColumn + cell++, row, ' ', attr);
      continue;
    }
    const std::string& c = text_[static_cast<size_t>(index)];
    const int cells = CellsOf(index);
    if (cell + cells > width_) {
      screen.Put(fieldColumn + cell++, row, ' ', attr);
      continue;
    }
    if (c.size() > 1) {
      screen.PutGlyph(fieldColumn + cell, row, DecodeUtf8(c, 0).code, attr);
    } else {
      uint8_t ch = static_cast<uint8_t>(c[0]);
      if (ch < 0x20) {
        ch = static_cast<uint8_t>(ch + 64);
        attr = options_.colors.control;
      }
      if (utf8_ && ch >= 0x80) {
        screen.PutGlyph(fieldColumn + cell, row, kReplacementGlyph, attr);
      } else {
        screen.Put(fieldColumn + cell, row, ch, attr);
      }
    }
    cell += cells;
  }
  screen.SetCursor(fieldColumn + cellsBefore(offset_, cursor), row);
}

// A code page 437 text as UTF-8: each byte its character.
void LineEditor::TurnUtf8() {
  for (std::string& c : text_) c = Cp437ToUtf8(c);
  for (std::string& c : original_) c = Cp437ToUtf8(c);
  utf8_ = true;
}

void LineEditor::Type(KeyCode key) {
  char32_t ch = TypedCharacter(key);
  if (ch == 0) return;
  if (IsUnicodeKey(key) && !utf8_) {
    if (!options_.unicode) return;
    TurnUtf8();
  }
  // Upper case only for ASCII and the code page's letters; other letters keep theirs.
  if (options_.upperCase && FitsCp437(ch)) ch = Cp437ToUnicode(UpperCaseCp437(*UnicodeToCp437(ch)));
  std::string typed;
  if (utf8_) {
    AppendUtf8(typed, ch);
  } else {
    typed.push_back(static_cast<char>(*UnicodeToCp437(ch)));
  }
  const auto index = static_cast<size_t>(pos_);
  const bool overwrite = !insert_ && pos_ < Length();
  const size_t bytesAfter = Bytes() + typed.size() - (overwrite ? text_[index].size() : 0);
  if (bytesAfter > static_cast<size_t>(maxLength_)) return;
  if (overwrite) {
    text_[index] = typed;
  } else {
    text_.insert(text_.begin() + static_cast<long>(index), typed);
  }
  ++pos_;
}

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
  LineEditResult result{Joined(text_), LineExit::kAccepted};
  for (bool done = false; !done;) {
    Draw();
    const KeyCode key = ReadKey();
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
        if (pos_ < Length()) text_.erase(text_.begin() + pos_);
        break;
      case kBackspace:
      case CtrlKey('H'):
        if (pos_ > 0) text_.erase(text_.begin() + --pos_);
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
        result = {Joined(text_), LineExit::kAccepted}, done = true;
        break;
      case kEsc:
      case kMouseRight:
        text_ = original_, pos_ = 0;
        result = {Joined(text_), LineExit::kEscaped}, done = true;
        break;
      default:
        if (replaceOffered) text_.clear(), pos_ = 0;
        Type(key);
        break;
    }
  }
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
