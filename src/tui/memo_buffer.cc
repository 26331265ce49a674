// Line index of a memo text.
#include "tui/memo_buffer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zr::tui {

namespace {
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kTabByte = 9;
}  // namespace

// Keeps a pointer to the caller's vector, not a copy. A tab width below 1 becomes 1, which keeps
// the remainder in CellWidth from dividing by zero.
MemoBuffer::MemoBuffer(const std::vector<uint8_t>& text, int tabWidth, TextRendering rendering)
    : text_(&text), tabWidth_(std::max(1, tabWidth)), rendering_(rendering) {
  Reindex();
}

void MemoBuffer::SetRendering(TextRendering rendering) {
  rendering_ = rendering;
  Reindex();
}

// Lines come first: IndexLines finds textEnd_, which TextView needs to bound the text the layout
// is built from.
void MemoBuffer::Reindex() {
  IndexLines();
  layout_ = TextLayout(TextView(), rendering_);
}

void MemoBuffer::Reindex(size_t at, size_t removed, size_t added) {
  IndexLines();
  layout_.Splice(TextView(), rendering_, at, removed, added);
}

// Made anew for each use, as the owner's changes can move the vector's storage.
std::string_view MemoBuffer::TextView() const {
  return {reinterpret_cast<const char*>(text_->data()), textEnd_};
}

// Runs for every change the editor makes, so the breaks are found with memchr: the next
// LF, and a CR before it.
void MemoBuffer::IndexLines() {
  const std::vector<uint8_t>& text = *text_;
  const uint8_t* data = text.data();
  const void* closing = text.empty() ? nullptr : std::memchr(data, kMemoEndOfText, text.size());
  textEnd_ = closing != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(closing) - data)
                                : text.size();
  lines_.clear();
  size_t start = 0;
  // For "ab" CR LF "c" the first pass stores start 0, length 2, next 4; the second finds no break,
  // and "c" is stored after the loop.
  while (start < textEnd_) {
    const void* lf = std::memchr(data + start, kLf, textEnd_ - start);
    const size_t lfAt =
        lf != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) : textEnd_;
    const void* cr = std::memchr(data + start, kCr, lfAt - start);
    size_t at = lfAt;
    if (cr != nullptr) at = static_cast<size_t>(static_cast<const uint8_t*>(cr) - data);
    if (at >= textEnd_) break;
    const size_t next = data[at] == kCr && at + 1 == lfAt ? lfAt + 1 : at + 1;
    lines_.push_back({start, at - start, next});
    start = next;
  }
  lines_.push_back({start, textEnd_ - start, textEnd_});
}

// The reference points into lines_, which every Reindex rebuilds, so callers must take the values
// they need before changing the text.
const MemoLine& MemoBuffer::Line(int index) const {
  return lines_[static_cast<size_t>(std::clamp(index, 0, LineCount() - 1))];
}

int MemoBuffer::LineOf(size_t offset) const {
  // The last line whose start is not after `offset`.
  const auto it =
      std::upper_bound(lines_.begin(), lines_.end(), offset,
                       [](size_t value, const MemoLine& line) { return value < line.start; });
  return std::max(0, static_cast<int>(it - lines_.begin()) - 1);
}

// With tab width 8, a tab at column 3 takes 5 cells and one at column 8 takes all 8.
int MemoBuffer::CellWidth(uint8_t byte, int column) const {
  if (byte == kTabByte) return tabWidth_ - column % tabWidth_;
  return 1;
}

// Tabs are settled before the layout is asked, because their width depends on the column. Offsets
// the layout does not cover, as under the plain rendering, count by their byte alone.
int MemoBuffer::WidthAt(size_t offset, int column) const {
  const uint8_t byte = ByteAt(offset);
  if (byte == kTabByte || offset >= layout_.Size()) return CellWidth(byte, column);
  return layout_.At(offset).width;
}

// Column 0 will do here, since only a width of 0 matters and a tab is at least one cell wide at
// any column. For a character of two bytes with widths 1 and 0, offset 0 steps to 2. At the line's
// end the offset stays there.
size_t MemoBuffer::StepRight(size_t offset) const {
  const MemoLine& l = Line(LineOf(offset));
  const size_t end = l.start + l.length;
  size_t at = std::min(offset + 1, end);
  while (at < end && WidthAt(at, 0) == 0) ++at;
  return at;
}

size_t MemoBuffer::StepLeft(size_t offset) const {
  const MemoLine& l = Line(LineOf(offset));
  size_t at = offset > l.start ? offset - 1 : l.start;
  while (at > l.start && WidthAt(at, 0) == 0) --at;
  return at;
}

// Without a layout every byte is one cell, so the distance is the answer.
size_t MemoBuffer::Cells(size_t from, size_t to) const {
  if (layout_.Empty()) return to > from ? to - from : 0;
  size_t cells = 0;
  for (size_t at = from; at < to && at < layout_.Size(); ++at) cells += layout_.At(at).width;
  return cells;
}

// With widths 2, 0, 0, 1 and a limit of 2 cells, the first character fits, its two empty bytes are
// skipped and the result is offset 3. A limit of 1 gives offset 0, as a wide character is not
// split.
size_t MemoBuffer::OffsetAtCells(int line, size_t cells) const {
  const MemoLine& l = Line(line);
  const size_t end = l.start + l.length;
  if (layout_.Empty()) return std::min(end, l.start + cells);
  size_t counted = 0;
  size_t at = l.start;
  while (at < end) {
    const size_t width = at < layout_.Size() ? layout_.At(at).width : 1;
    if (counted + width > cells) break;
    counted += width;
    ++at;
    while (at < end && at < layout_.Size() && layout_.At(at).width == 0) ++at;
  }
  return at;
}

int MemoBuffer::ColumnOf(int line, size_t offset) const {
  const MemoLine& l = Line(line);
  const size_t stop = std::min(offset, l.start + l.length);
  int column = 0;
  // The running column is passed on because a tab's width depends on where it begins.
  for (size_t at = l.start; at < stop; ++at) column += WidthAt(at, column);
  return column;
}

size_t MemoBuffer::OffsetAtColumn(int line, int column) const {
  const MemoLine& l = Line(line);
  int atColumn = 0;
  for (size_t at = l.start; at < l.start + l.length; ++at) {
    const int width = WidthAt(at, atColumn);
    // A column inside a tab or wide character gives that character's offset: a leading tab of 8
    // cells is the answer for columns 0 to 7.
    if (atColumn + width > column) return at;
    atColumn += width;
  }
  return l.start + l.length;
}

}  // namespace zr::tui
