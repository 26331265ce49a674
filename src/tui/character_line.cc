/*
 * Keeps a line as a vector of strings, one per character, so that edits and cursor positions count
 * characters and a UTF-8 sequence is never split. CellsOf is the one measure of width: scrolling
 * and drawing both use it, and so agree on which characters fit. The encoding flag decides how the
 * line is split, measured, extended and drawn.
 */
#include "tui/character_line.h"

#include <algorithm>

#include "tui/cp437.h"
#include "tui/text_coding.h"
#include "tui/unicode_text.h"

namespace zr::tui {

CharacterLine::CharacterLine(std::string_view text, bool utf8) : utf8_(utf8) {
  if (!utf8_) {
    for (char c : text) characters_.emplace_back(1, c);
    return;
  }
  for (size_t at = 0; at < text.size();) {
    // At least one byte is taken per round, since a length of 0 would leave `at` in place and loop
    // forever.
    const size_t length = std::max<size_t>(DecodeUtf8(text, at).length, 1);
    characters_.emplace_back(text.substr(at, length));
    at += length;
  }
}

size_t CharacterLine::Bytes() const {
  size_t bytes = 0;
  for (const std::string& c : characters_) bytes += c.size();
  return bytes;
}

std::string CharacterLine::Text() const {
  std::string text;
  for (const std::string& c : characters_) text += c;
  return text;
}

int CharacterLine::CellsOf(size_t index) const {
  if (index >= Length()) return 1;
  const std::string& c = characters_[index];
  if (!utf8_ || c.size() == 1) return 1;
  return std::max(GlyphWidth(DecodeUtf8(c, 0).code), 1);
}

int CharacterLine::CellsBetween(size_t from, size_t to) const {
  int cells = 0;
  for (size_t i = from; i < to; ++i) cells += CellsOf(i);
  return cells;
}

size_t CharacterLine::Scrolled(size_t first, size_t cursor, int width) const {
  // A cursor left of the view pulls `first` back to it. Otherwise `first` advances until the
  // cursor's own cells fit too: with width 10, cursor 12 and one-cell characters, 0 becomes 3 (9 +
  // 1 cells).
  first = std::min(first, cursor);
  while (first < cursor && CellsBetween(first, cursor) + CellsOf(cursor) > width) ++first;
  return first;
}

void CharacterLine::TurnUtf8() {
  if (utf8_) return;
  // The byte count can grow here, with no limit applied. The early return keeps converted text
  // from being converted twice.
  for (std::string& c : characters_) c = Cp437ToUtf8(c);
  utf8_ = true;
}

std::string CharacterLine::Encoded(char32_t ch, bool upperCase) const {
  if (upperCase && FitsCp437(ch)) ch = Cp437ToUnicode(UpperCaseCp437(*UnicodeToCp437(ch)));
  std::string bytes;
  if (utf8_) {
    AppendUtf8(bytes, ch);
  } else if (FitsCp437(ch)) {
    bytes.push_back(static_cast<char>(*UnicodeToCp437(ch)));
  }
  return bytes;
}

bool CharacterLine::Put(size_t index, std::string bytes, bool overwrite, size_t maxBytes) {
  overwrite = overwrite && index < Length();
  // An overwritten character's bytes are given back first: replacing 1 byte by 3 in a 10-byte text
  // gives 12.
  const size_t after = Bytes() + bytes.size() - (overwrite ? characters_[index].size() : 0);
  if (after > maxBytes) return false;
  if (overwrite) {
    characters_[index] = std::move(bytes);
  } else {
    characters_.insert(characters_.begin() + static_cast<std::ptrdiff_t>(index), std::move(bytes));
  }
  return true;
}

void CharacterLine::Erase(size_t index) {
  if (index < Length()) characters_.erase(characters_.begin() + static_cast<std::ptrdiff_t>(index));
}

void CharacterLine::Draw(CellScreen& screen, int column, int row, size_t first, int width,
                         uint8_t attr, std::optional<uint8_t> controlAttr) const {
  int cell = 0;
  for (size_t index = first; cell < width; ++index) {
    const int cells = CellsOf(index);
    // Past the end CellsOf gives 1, so blanks fill up the width. A two-cell character at cell 9 of
    // 10 becomes one blank.
    if (index >= Length() || cell + cells > width) {
      screen.Put(column + cell++, row, ' ', attr);
      continue;
    }
    const std::string& c = characters_[index];
    if (c.size() > 1) {
      screen.PutGlyph(column + cell, row, DecodeUtf8(c, 0).code, attr);
    } else {
      auto ch = static_cast<uint8_t>(c[0]);
      uint8_t shownAttr = attr;
      if (ch < 0x20 && controlAttr) {
        ch = static_cast<uint8_t>(ch + 64);
        shownAttr = *controlAttr;
      }
      // In UTF-8 text a lone byte from 0x80 up is an invalid sequence, not a code page character.
      if (utf8_ && ch >= 0x80) {
        screen.PutGlyph(column + cell, row, kReplacementGlyph, shownAttr);
      } else {
        screen.Put(column + cell, row, ch, shownAttr);
      }
    }
    cell += cells;
  }
}

}  // namespace zr::tui
