// Owns a one-line text held as its characters, the ground the one-line editors share
// (line_editor.h, entry_field_editor.h): each character its bytes (one byte in code page
// 437, a UTF-8 sequence in a UTF-8 text), the cells it takes on the screen (a wide
// character two), a code page 437 text turned UTF-8, what a typed character becomes in
// the text's encoding, and the drawing of a stretch of it. Byte limits are the caller's;
// a character is never split. Relies on the cell screen and the code page table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/cell_screen.h"

namespace zr::tui {

class CharacterLine {
 public:
  CharacterLine() = default;
  // `text` in UTF-8 (`utf8`; a byte that is no valid sequence is a character of its own)
  // or code page 437.
  CharacterLine(std::string_view text, bool utf8);

  bool Utf8() const { return utf8_; }
  size_t Length() const { return characters_.size(); }
  size_t Bytes() const;
  std::string Text() const;
  const std::string& At(size_t index) const { return characters_[index]; }
  bool BlankAt(size_t index) const { return characters_[index] == " "; }

  // The cells the character at `index` takes (1 past the end, where the cursor stands).
  int CellsOf(size_t index) const;
  int CellsBetween(size_t from, size_t to) const;
  // The first character to show in `width` cells so that the one at `cursor` is seen:
  // `first` where that shows it, else the nearest that does.
  size_t Scrolled(size_t first, size_t cursor, int width) const;

  // Each byte of a code page 437 text becomes its character in UTF-8.
  void TurnUtf8();
  // The bytes of typed character `ch` in this text's encoding; ASCII and code page 437
  // letters upper-cased with `upperCase`, other letters kept. "" when a code page 437 text
  // cannot hold `ch`.
  std::string Encoded(char32_t ch, bool upperCase) const;

  // Puts character `bytes` at `index`, over the one there with `overwrite` (at the end it
  // is added); false, and nothing changed, when the text would pass `maxBytes`.
  bool Put(size_t index, std::string bytes, bool overwrite, size_t maxBytes);
  void Replace(size_t index, std::string bytes) { characters_[index] = std::move(bytes); }
  void Erase(size_t index);
  void Clear() { characters_.clear(); }

  // Draws the characters from `first` on in `width` cells from (column, row), blanks after
  // the end and where a wide character finds no room. With `controlAttr` a control byte
  // shows as its letter (byte + 64) in that attribute, else as its code page glyph.
  void Draw(CellScreen& screen, int column, int row, size_t first, int width, uint8_t attr,
            std::optional<uint8_t> controlAttr) const;

 private:
  std::vector<std::string> characters_;
  bool utf8_ = false;
};

}  // namespace zr::tui
