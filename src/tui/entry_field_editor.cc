/*
 * Turns a field's definition into a layout and edits one text buffer against it. Start must come
 * first: it sets the layout, buffer, cursor and scroll that the other methods share. HandleKey
 * then sends a key down one of two paths: date and time texts have a fixed length and are
 * overwritten slot by slot, while other texts grow and shrink. Cursor moves go through MoveTo,
 * which keeps the scroll position in step, and Shown and CursorOffset derive the display from the
 * result.
 */
#include "tui/entry_field_editor.h"

#include <algorithm>

#include "tui/entry_picture.h"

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

// Width and length are settled separately for text: a width of 20 with a maxLength of 60 scrolls.
// Without a width, the picture's size or else maxLength gives it. A toggle is as wide as its
// longest text, so stepping never cuts one off.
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
  // Adding n before the second % keeps the index from going negative: with 3 texts, stepping back
  // from 0 gives (-1 % 3 + 3) % 3 = 2.
  int next = index < 0 ? 0 : ((index + (direction < 0 ? -1 : 1)) % n + n) % n;
  return field.toggleTexts[static_cast<size_t>(next)].value;
}

// Slotted text is padded to full width so that text_[cursor_] exists at each slot. insert_ is not
// reset, so the user's insert or overtype choice outlives a restart of the editor.
void FieldEditor::Start(const FieldLayout& layout, const std::string& text) {
  layout_ = layout;
  text_ = text.substr(0, layout_.maxLength);
  if (IsSlotted()) text_ = Padded(text_, layout_.width);
  cursor_ = 0;
  scroll_ = 0;
  fresh_ = layout_.kind == FieldKind::kNumber || layout_.kind == FieldKind::kText;
}

std::string FieldEditor::Shown(bool editing) const {
  // A number stays right-aligned until the first editing key clears fresh_: "42" in 5 columns
  // shows as three blanks and 42, then moves to the left edge.
  if (layout_.kind == FieldKind::kNumber && !(editing && !fresh_)) {
    std::string digits = text_.substr(0, layout_.width);
    return std::string(layout_.width - digits.size(), ' ') + digits;
  }
  return Padded(text_.substr(std::min(scroll_, text_.size())), layout_.width);
}

int FieldEditor::CursorOffset() const {
  // Puts the cursor on the first digit of the right-aligned number: offset 3 for "42" in 5
  // columns.
  if (layout_.kind == FieldKind::kNumber && fresh_)
    return static_cast<int>(layout_.width - std::min(text_.size(), layout_.width));
  // A full field keeps the cursor after its last character on the last column.
  return static_cast<int>(std::min(cursor_ - scroll_, layout_.width - 1));
}

bool FieldEditor::IsSlotted() const {
  return layout_.kind == FieldKind::kDate || layout_.kind == FieldKind::kTime;
}

bool FieldEditor::IsSlot(size_t index) const {
  return layout_.kind == FieldKind::kDate ? IsDateSlot(index) : IsTimeSlot(index);
}

// Scrolls just enough to keep the position visible. With width 5 and maxLength 8, position 8 asks
// for scroll 4 but is held to 3; CursorOffset then pins the cursor to the last column.
void FieldEditor::MoveTo(size_t position) {
  cursor_ = position;
  if (cursor_ < scroll_) scroll_ = cursor_;
  if (cursor_ >= scroll_ + layout_.width) scroll_ = cursor_ - layout_.width + 1;
  // Never scroll further than the longest text needs.
  size_t widest = layout_.maxLength > layout_.width ? layout_.maxLength - layout_.width : 0;
  scroll_ = std::min(scroll_, widest);
}

bool FieldEditor::MoveSlot(int direction) {
  // Stepping left from 0 wraps the unsigned index to a huge value, which fails the width test and
  // ends the loop.
  for (size_t i = cursor_ + direction; i < layout_.width; i += direction) {
    if (IsSlot(i)) {
      MoveTo(i);
      return true;
    }
  }
  return false;
}

bool FieldEditor::Type(uint8_t ch) {
  char picture = layout_.kind == FieldKind::kNumber ? '9' : PictureAt(layout_.picture, cursor_);
  // Checked before the fresh text is cleared, so a refused character leaves the offered value
  // intact. While fresh_ is set the cursor is still at 0, so the picture position is the right
  // one.
  std::optional<uint8_t> c = ApplyPicture(picture, ch);
  if (!c) return false;
  if (fresh_) {
    text_.clear();
    MoveTo(0);
    fresh_ = false;
  }
  char typed = static_cast<char>(*c);
  if (insert_ || cursor_ >= text_.size()) {
    // Only adding a character needs room; overtyping inside a full text still works.
    if (text_.size() >= layout_.maxLength) return false;
    text_.insert(cursor_, 1, typed);
  } else {
    text_[cursor_] = typed;
  }
  MoveTo(cursor_ + 1);
  return true;
}

bool FieldEditor::TypeInSlot(uint8_t ch) {
  std::optional<uint8_t> c =
      layout_.kind == FieldKind::kDate ? DateSlotChar(cursor_, ch) : TimeSlotChar(cursor_, ch);
  if (!c) return false;
  text_[cursor_] = static_cast<char>(*c);
  // In the last slot there is nowhere to go, so the cursor stays and the next character overwrites
  // the same slot.
  MoveSlot(1);
  return true;
}

bool FieldEditor::HandleKey(KeyCode key) {
  size_t last = text_.size();
  // Happens before the key is applied, so even a cursor key turns the offered value into text to
  // edit.
  if (!IsPrintable(key)) fresh_ = false;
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
        // A time ends in the fixed "m" at index 7, so End steps back to slot 6; a date's last
        // position is itself a slot.
        if (!IsSlot(cursor_)) MoveSlot(-1);
        return true;
      case kDel:
        // Only digits can be blanked, so the "a" or "p" of a time stays in place.
        if (text_[cursor_] < '0' || text_[cursor_] > '9') return false;
        text_[cursor_] = ' ';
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
      text_.erase(cursor_ - 1, 1);
      MoveTo(cursor_ - 1);
      return true;
    case kDel:
      if (cursor_ >= text_.size()) return false;
      text_.erase(cursor_, 1);
      return true;
    default:
      if (key == CtrlKey('Y')) {
        text_.clear();
        MoveTo(0);
        return true;
      }
      return IsPrintable(key) && Type(CharOf(key));
  }
}

}  // namespace zr::tui
