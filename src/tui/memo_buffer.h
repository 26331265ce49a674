// Owns the line structure of a memo text: a caller's byte buffer whose text runs up to the
// first byte 26 (or the buffer's end), lines ended by CR LF (a lone CR or LF also ends a
// line, so damaged texts still show). Maps byte offsets to lines and display columns with
// tabs expanded and, under a rendering other than plain code page 437, with the cells each
// character takes (text_layout.h). It only reads the buffer, and Reindex() must be called
// after the owner changes it (the editor's extension point).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tui/text_layout.h"

namespace zr::tui {

inline constexpr uint8_t kMemoEndOfText = 26;
inline constexpr uint8_t kMemoCr = 13;
inline constexpr uint8_t kMemoLf = 10;
inline constexpr uint8_t kMemoTab = 9;

// The blanks that separate words and make up indents.
constexpr bool IsMemoBlank(uint8_t byte) {
  return byte == ' ' || byte == kMemoTab;
}

struct MemoLine {
  size_t start = 0;   // offset of the first byte
  size_t length = 0;  // bytes before the line break
  size_t next = 0;    // offset of the next line's first byte (after the break)
};

class MemoBuffer {
 public:
  // `text` must outlive the buffer object.
  MemoBuffer(const std::vector<uint8_t>& text, int tabWidth, TextRendering rendering = {});

  void Reindex();
  // The same after the owner replaced `removed` bytes at `at` by `added` bytes: the
  // looks of the characters around the change only are worked out again.
  void Reindex(size_t at, size_t removed, size_t added);
  void SetRendering(TextRendering rendering);
  // The look of each byte; empty under the plain rendering.
  const TextLayout& Layout() const { return layout_; }

  // Offset of the closing 26, or the buffer size when there is none.
  size_t TextEnd() const { return textEnd_; }
  // Always at least 1: an empty text is one empty line.
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const MemoLine& Line(int index) const;  // index clamped to 0 .. LineCount()-1
  // A blank for an offset the buffer no longer holds (its owner shrank it and has not
  // called Reindex yet), so a stale index can never read outside the buffer.
  uint8_t ByteAt(size_t offset) const { return offset < text_->size() ? (*text_)[offset] : ' '; }

  // The line holding `offset` (offsets at a break or at the text end belong to the line
  // they end).
  int LineOf(size_t offset) const;
  // Display column (0-based) of the byte `offset` within its line, tabs expanded.
  int ColumnOf(int line, size_t offset) const;
  // The offset in `line` whose display column is the last one not past `column`; a column
  // beyond the line's end gives the line's end.
  size_t OffsetAtColumn(int line, int column) const;
  // Display width of a byte at `column`: a tab reaches the next tab stop.
  int CellWidth(uint8_t byte, int column) const;
  // Display width of the byte at `offset` at `column`: as CellWidth, but 0 or 2 where the
  // rendering shows the byte as part of a character, a wide one or a dropped sequence.
  int WidthAt(size_t offset, int column) const;
  // The cursor place one character right (left) of `offset` within its line: under a
  // rendering, bytes that take no cell (the rest of a UTF-8 character, a dropped escape
  // sequence) are stepped over, so the cursor never stands inside a character.
  size_t StepRight(size_t offset) const;
  size_t StepLeft(size_t offset) const;
  int TabWidth() const { return tabWidth_; }
  // Characters between two offsets of a line, counted in the cells they take (a wide
  // character two, a tab one): the measure of the right margin and the line limits.
  size_t Cells(size_t from, size_t to) const;
  // The last offset of `line` with at most `cells` cells before it (the line's end when
  // the line is shorter); never inside a character.
  size_t OffsetAtCells(int line, size_t cells) const;

 private:
  void IndexLines();
  std::string_view TextView() const;  // the text before its closing 26

  const std::vector<uint8_t>* text_;
  int tabWidth_;
  TextRendering rendering_;
  TextLayout layout_;
  size_t textEnd_ = 0;
  std::vector<MemoLine> lines_;
};

}  // namespace zr::tui
