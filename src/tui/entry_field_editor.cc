/*
 * Holds one field's text while it is edited and turns keys into changes of it. LayoutOf reduces a
 * field to the kind, width and length the editor needs, Start loads a value under that layout,
 * HandleKey changes the text and cursor, and Draw with CursorOffset shows the result. Dates and
 * times keep a fixed length and are overwritten slot by slot, while text and numbers grow and
 * shrink. After Start the cursor moves through MoveTo, which keeps the scroll position in step
 * with it.
 */
#include "tui/entry_field_editor.h"

#include <algorithm>

#include "tui/cp437.h"
#include "tui/entry_picture.h"
#include "tui/text_coding.h"
#include "tui/unicode_text.h"

namespace zr::tui {

namespace {

size_t AtLeastOne(size_t n) {
  return std::max<size_t>(n, 1);
}

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

int ToggleIndex(const EntryField& field, int64_t value) {
  for (size_t i = 0; i < field.toggleTexts.size(); ++i)
    if (field.toggleTexts[i].value == value) return static_cast<int>(i);
  return -1;
}

}  // namespace

FieldLayout LayoutOf(const EntryField& f) {
  FieldLayout layout;
  layout.kind = f.kind;
  auto width = static_cast<size_t>(std::max(f.width, 0));
  switch (f.kind) {
    case FieldKind::kText:
      layout.picture = f.picture;
      if (width == 0)
        width = f.picture.empty() ? static_cast<size_t>(f.maxLength) : f.picture.size();
      layout.width = AtLeastOne(width);
      // With width 20 and maxLength 60 the text scrolls within 20 columns; with maxLength 0 it
      // holds 20 bytes.
      layout.maxLength = f.maxLength > 0 ? static_cast<size_t>(f.maxLength) : layout.width;
      break;
    case FieldKind::kNumber:
      layout.width = AtLeastOne(width > 0 ? width : f.picture.size());
      layout.maxLength = layout.width;
      break;
    case FieldKind::kDate:
      layout.width = layout.maxLength = kDateWidth;
      break;
    case FieldKind::kTime:
      layout.width = layout.maxLength = kTimeWidth;
      break;
    case FieldKind::kToggle:
      for (const ToggleText& t : f.toggleTexts) width = std::max(width, t.text.size());
      layout.width = layout.maxLength = AtLeastOne(width);
      break;
  }
  return layout;
}

std::string ToggleTextOf(const EntryField& field, int64_t value) {
  int index = ToggleIndex(field, value);
  return index < 0 ? std::string() : field.toggleTexts[static_cast<size_t>(index)].text;
}

int64_t CycleToggle(const EntryField& field, int64_t value, int direction) {
  if (field.toggleTexts.empty()) return value;
  int n = static_cast<int>(field.toggleTexts.size());
  int index = ToggleIndex(field, value);
  // Adding n before the second remainder keeps a step back from the first entry in range: with n =
  // 3, index 0 and direction -1, (-1 % 3 + 3) % 3 is 2.
  int next = index < 0 ? 0 : ((index + (direction < 0 ? -1 : 1)) % n + n) % n;
  return field.toggleTexts[static_cast<size_t>(next)].value;
}

// insert_ is left as it was, so the mode chosen with Ins lasts from one Start to the next.
void FieldEditor::Start(const FieldLayout& layout, const std::string& text, bool utf8) {
  layout_ = layout;
  utf8 = utf8 && layout_.kind == FieldKind::kText;
  // A UTF-8 value cut inside its last character (a 30-byte field of a longer one) is
  // taken without the piece.
  std::string kept = CutWhole(utf8 ? WithoutCutSequence(text) : text, layout_.maxLength, utf8);
  // Slots are replaced by index, so every position up to the width must exist, even for a shorter
  // text.
  if (IsSlotted()) kept = Padded(kept, layout_.width);
  text_ = CharacterLine(kept, utf8);
  cursor_ = 0;
  scroll_ = 0;
  fresh_ = layout_.kind == FieldKind::kNumber || layout_.kind == FieldKind::kText;
}

void FieldEditor::TurnUtf8() {
  if (layout_.kind == FieldKind::kText) text_.TurnUtf8();
}

void FieldEditor::Draw(CellScreen& screen, int column, int row, uint8_t attr, bool editing) const {
  // The offered number stays right-aligned until a key ends fresh_: width 5 and "42" give three
  // blanks, then the digits.
  if (layout_.kind == FieldKind::kNumber && !(editing && !fresh_)) {
    const std::string digits = text_.Text().substr(0, layout_.width);
    screen.Write(column, row, std::string(layout_.width - digits.size(), ' ') + digits, attr);
    return;
  }
  text_.Draw(screen, column, row, text_.Scrolled(scroll_, ShownCursor(), Width()),
             static_cast<int>(layout_.width), attr, std::nullopt);
}

// Only the shown position moves back; cursor_ stays behind the last character, so Backspace still
// erases that one. With 5 ASCII characters filling 5 bytes, cursor_ 5 is shown at 4.
size_t FieldEditor::ShownCursor() const {
  const bool full = text_.Bytes() >= layout_.maxLength;
  return full && cursor_ > 0 && cursor_ >= text_.Length() ? text_.Length() - 1 : cursor_;
}

int FieldEditor::CursorOffset() const {
  // Points at the first digit of the right-aligned number, matching Draw: width 5 and "42" give
  // column 3.
  if (layout_.kind == FieldKind::kNumber && fresh_)
    return static_cast<int>(layout_.width - std::min(text_.Length(), layout_.width));
  const size_t cursor = ShownCursor();
  const size_t first = text_.Scrolled(scroll_, cursor, static_cast<int>(layout_.width));
  return std::min(text_.CellsBetween(first, cursor), static_cast<int>(layout_.width) - 1);
}

bool FieldEditor::IsSlotted() const {
  return layout_.kind == FieldKind::kDate || layout_.kind == FieldKind::kTime;
}

bool FieldEditor::IsSlot(size_t index) const {
  return layout_.kind == FieldKind::kDate ? IsDateSlot(index) : IsTimeSlot(index);
}

void FieldEditor::MoveTo(size_t position) {
  cursor_ = position;
  scroll_ = text_.Scrolled(scroll_, ShownCursor(), static_cast<int>(layout_.width));
}

bool FieldEditor::MoveSlot(int direction) {
  // Going left past 0 wraps the unsigned index to a huge value, which fails the width test and
  // ends the loop with the cursor in place.
  for (size_t i = cursor_ + direction; i < layout_.width; i += direction) {
    if (IsSlot(i)) {
      MoveTo(i);
      return true;
    }
  }
  return false;
}

bool FieldEditor::Type(char32_t ch) {
  const char picture =
      layout_.kind == FieldKind::kNumber ? '9' : PictureAt(layout_.picture, cursor_);
  std::string typed;
  if (!text_.Utf8()) {
    const std::optional<uint8_t> byte = FitsCp437(ch) ? UnicodeToCp437(ch) : std::nullopt;
    const std::optional<uint8_t> c = byte ? ApplyPicture(picture, *byte) : std::nullopt;
    if (c) typed.push_back(static_cast<char>(*c));
  } else if (picture != '9' || (ch >= '0' && ch <= '9')) {
    // Upper case only for ASCII and the code page's letters; other letters keep theirs.
    typed = text_.Encoded(ch, picture == '!');
  }
  // A refused character returns before the clearing below, so the offered value survives.
  if (typed.empty()) return false;
  if (fresh_) {
    text_.Clear();
    MoveTo(0);
    fresh_ = false;
  }
  if (!text_.Put(cursor_, std::move(typed), !insert_, layout_.maxLength)) return false;
  MoveTo(cursor_ + 1);
  return true;
}

bool FieldEditor::TypeInSlot(uint8_t ch) {
  std::optional<uint8_t> c =
      layout_.kind == FieldKind::kDate ? DateSlotChar(cursor_, ch) : TimeSlotChar(cursor_, ch);
  if (!c) return false;
  text_.Replace(cursor_, std::string(1, static_cast<char>(*c)));
  MoveSlot(1);
  return true;
}

bool FieldEditor::HandleKey(KeyCode key) {
  const size_t last = text_.Length();
  const char32_t typed = TypedCharacter(key);
  if (typed == 0) fresh_ = false;
  if (IsSlotted()) {
    switch (key) {
      case kLeft:
      case kBackspace:
        return MoveSlot(-1);
      case kRight:
        return MoveSlot(1);
      case kHome:
        MoveTo(0);
        return true;
      case kEnd:
        MoveTo(layout_.width - 1);
        // The last position of a time is the fixed "m" at 7, so the cursor steps back to 6; a date
        // ends in a digit slot at 9.
        if (!IsSlot(cursor_)) MoveSlot(-1);
        return true;
      case kDel:
        // Only digits can be blanked; separators and the "a" or "p" stay, which keeps the text in
        // its picture.
        if (ByteAt(cursor_) < '0' || ByteAt(cursor_) > '9') return false;
        text_.Replace(cursor_, " ");
        return true;
      default:
        return IsPrintable(key) && TypeInSlot(CharOf(key));
    }
  }
  switch (key) {
    case kLeft:
      if (cursor_ == 0) return false;
      MoveTo(cursor_ - 1);
      return true;
    case kRight:
      if (cursor_ >= last) return false;
      MoveTo(cursor_ + 1);
      return true;
    case kHome:
      MoveTo(0);
      return true;
    case kEnd:
      MoveTo(last);
      return true;
    case kIns:
      insert_ = !insert_;
      return true;
    case kBackspace:
      if (cursor_ == 0) return false;
      // Erasing comes first so that MoveTo works out the scroll from the shortened text.
      text_.Erase(cursor_ - 1);
      MoveTo(cursor_ - 1);
      return true;
    case kDel:
      if (cursor_ >= last) return false;
      text_.Erase(cursor_);
      return true;
    default:
      if (key == CtrlKey('Y')) {
        text_.Clear();
        MoveTo(0);
        return true;
      }
      return typed != 0 && Type(typed);
  }
}

}  // namespace zr::tui
