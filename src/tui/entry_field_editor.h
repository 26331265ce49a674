// Owns the editing of one entry-screen field's text: the buffer, the cursor, insert or
// overtype, horizontal scrolling of text longer than the field, the fixed slots of the
// date and time pictures, and what the field shows. A text field's value in UTF-8 is
// edited by whole characters (character_line.h), its width counting cells and its length
// bytes. Knows nothing of bindings or of the other fields (entry_screen.h); pictures come
// from entry_picture.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tui/cell_screen.h"
#include "tui/character_line.h"
#include "tui/entry_screen.h"
#include "tui/keys.h"

namespace zr::tui {

struct FieldLayout {
  FieldKind kind = FieldKind::kText;
  std::string picture;   // text: per-position picture characters; number: digits only
  size_t width = 1;      // columns shown, at least 1
  size_t maxLength = 1;  // bytes held (text and number)
};

FieldLayout LayoutOf(const EntryField& field);
// The text a toggle shows for `value`: its table text, blanks for a value not listed.
std::string ToggleTextOf(const EntryField& field, int64_t value);
// The default toggle step: the next (direction 1) or previous (-1) value of the table,
// round; the table's first value for a value not listed.
int64_t CycleToggle(const EntryField& field, int64_t value, int direction);

class FieldEditor {
 public:
  // Starts editing `text` (cut to the layout's length between characters), in UTF-8 when
  // `utf8` (text fields only), cursor on the first position.
  void Start(const FieldLayout& layout, const std::string& text, bool utf8 = false);
  std::string Text() const { return text_.Text(); }
  bool Utf8() const { return text_.Utf8(); }
  // Draws the field's width from (column, row): the visible part of the text, padded with
  // blanks; a number is right-aligned while it is not being edited.
  void Draw(CellScreen& screen, int column, int row, uint8_t attr, bool editing) const;
  size_t Width() const { return layout_.width; }
  // The cursor's column within the field (0-based).
  int CursorOffset() const;
  // Applies an editing key; false when the key does nothing here (the caller beeps). A
  // character code page 437 lacks typed into a code page 437 text is refused.
  bool HandleKey(KeyCode key);
  // The text turns UTF-8 (a text field only), so that such characters can be typed.
  void TurnUtf8();

 private:
  FieldLayout layout_;
  CharacterLine text_;
  size_t cursor_ = 0;
  size_t scroll_ = 0;
  bool insert_ = true;
  // A text or number field just entered holds the value offered: the first character
  // typed replaces it; any other key first keeps it for editing.
  bool fresh_ = false;

  bool IsSlotted() const;
  bool IsSlot(size_t index) const;
  uint8_t ByteAt(size_t index) const { return static_cast<uint8_t>(text_.At(index)[0]); }
  bool Type(char32_t ch);
  bool TypeInSlot(uint8_t ch);
  bool MoveSlot(int direction);
  void MoveTo(size_t position);
  // The character the cursor is shown on: a full field keeps it on its last character.
  size_t ShownCursor() const;
};

}  // namespace zr::tui
