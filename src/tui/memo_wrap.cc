// The memo component's word wrap at the right margin and its paragraph reformatting.
// Lengths are counted in characters by the cells they take (a wide character two), as
// the line check of the composer counts them; in a code page 437 text that is bytes.
#include <algorithm>

#include "tui/memo_view.h"
#include "tui/unicode_text.h"

namespace zr::tui {

namespace {

using Bytes = std::vector<uint8_t>;

// How a word is measured: its cells, and the longest start of it within some cells.
class WordMeasure {
 public:
  explicit WordMeasure(bool utf8) : utf8_(utf8) {}
  size_t Cells(const Bytes& word) const { return Prefix(word, SIZE_MAX).second; }
  // The bytes of the longest start of `word` within `cells` cells, never inside a
  // character, and the cells they take.
  std::pair<size_t, size_t> Prefix(const Bytes& word, size_t cells) const {
    if (!utf8_) {
      const size_t n = std::min(word.size(), cells);
      return {n, n};
    }
    const TextPrefix prefix = Utf8PrefixWithin(
        std::string_view(reinterpret_cast<const char*>(word.data()), word.size()), cells);
    return {prefix.bytes, prefix.cells};
  }

 private:
  bool utf8_;
};

// Greedy filling of words into lines of at most `margin` cells; a word longer than a
// line is cut into pieces.
Bytes FillLines(const std::vector<Bytes>& words, const Bytes& firstIndent, const Bytes& indent,
                size_t margin, const WordMeasure& measure) {
  Bytes out;
  Bytes line = firstIndent;
  size_t lineCells = measure.Cells(line);
  bool hasWord = false;
  auto endLine = [&] {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(kMemoCr);
    out.push_back(kMemoLf);
    line = indent;
    lineCells = measure.Cells(line);
    hasWord = false;
  };
  for (Bytes word : words) {
    while (!word.empty()) {
      const size_t used = lineCells + (hasWord ? 1 : 0);
      const size_t room = margin > used ? margin - used : 0;
      const size_t wordCells = measure.Cells(word);
      if (wordCells > room && hasWord) {
        endLine();
        continue;
      }
      auto [take, takenCells] = wordCells <= room ? std::pair{word.size(), wordCells}
                                                  : measure.Prefix(word, std::max<size_t>(room, 1));
      if (take == 0) take = measure.Prefix(word, 2).first;  // a wide character on a 1-cell line
      if (take == 0) take = word.size();
      if (hasWord) {
        line.push_back(' ');
        ++lineCells;
      }
      line.insert(line.end(), word.begin(), word.begin() + static_cast<long>(take));
      lineCells += takenCells;
      word.erase(word.begin(), word.begin() + static_cast<long>(take));
      hasWord = true;
      if (!word.empty()) endLine();
    }
  }
  out.insert(out.end(), line.begin(), line.end());
  return out;
}

}  // namespace

bool MemoView::IsSoftBreak(size_t offset) const {
  return std::find(softBreaks_.begin(), softBreaks_.end(), offset) != softBreaks_.end();
}

// A soft break the change overlaps is gone; one behind it moves with the text (text
// inserted right before a break goes in front of it).
void MemoView::FollowSoftBreaks(size_t at, size_t count, size_t added) {
  std::vector<size_t> kept;
  for (size_t offset : softBreaks_) {
    if (offset >= at + count) {
      kept.push_back(offset - count + added);
    } else if (offset + 2 <= at) {
      kept.push_back(offset);
    }
  }
  softBreaks_ = std::move(kept);
}

void MemoView::WrapLine(int line) {
  const size_t margin = static_cast<size_t>(std::max(1, settings_.rightMargin));
  for (; line <= LastLine(); ++line) {
    MemoLine l = buffer_.Line(line);
    if (LineCells(line) <= margin) return;
    const size_t end = l.start + l.length;
    if (line < LastLine() && IsSoftBreak(end)) {
      // The next line's words join this one (its indent with the break) and flow on.
      size_t joined = l.next;
      while (joined < buffer_.TextEnd() && IsMemoBlank(buffer_.ByteAt(joined))) ++joined;
      if (!Replace(end, joined - end, {' '})) return;
      l = buffer_.Line(line);
    }
    const Bytes indent = IndentOf(line, l.start + l.length);
    const bool keepIndent = settings_.autoIndent && indent.size() < margin / 2;
    Bytes breakBytes(2 + (keepIndent ? indent.size() : 0), ' ');
    breakBytes[0] = kMemoCr;
    breakBytes[1] = kMemoLf;
    if (keepIndent) std::copy(indent.begin(), indent.end(), breakBytes.begin() + 2);
    // The last blank that leaves at most `margin` cells before it, after the indent.
    const size_t limit = buffer_.OffsetAtCells(line, margin) - l.start;
    size_t blank = 0;
    for (size_t i = std::min(limit, l.length - 1); i > indent.size(); --i) {
      if (IsMemoBlank(buffer_.ByteAt(l.start + i))) {
        blank = i;
        break;
      }
    }
    // A word longer than the line is cut at the margin (after at least one character).
    const size_t cut = std::max(limit, buffer_.StepRight(l.start) - l.start);
    size_t from = cut, to = cut;
    if (blank != 0) {
      from = to = blank;
      while (from > indent.size() + 1 && IsMemoBlank(buffer_.ByteAt(l.start + from - 1))) --from;
      while (to < l.length && IsMemoBlank(buffer_.ByteAt(l.start + to))) ++to;
    }
    if (!Replace(l.start + from, to - from, breakBytes)) return;
    softBreaks_.push_back(l.start + from);
  }
}

bool MemoView::ReformatParagraphAt(int line, size_t& after) {
  auto isBlankLine = [&](int n) {
    const MemoLine& l = buffer_.Line(n);
    for (size_t at = l.start; at < l.start + l.length; ++at) {
      if (!IsMemoBlank(buffer_.ByteAt(at))) return false;
    }
    return true;
  };
  int first = line;
  while (first <= LastLine() && isBlankLine(first)) ++first;
  if (first > LastLine()) {
    after = buffer_.TextEnd();
    return false;
  }
  while (first > 0 && !isBlankLine(first - 1)) --first;
  int last = first;
  while (last < LastLine() && !isBlankLine(last + 1)) ++last;

  std::vector<Bytes> words;
  for (int n = first; n <= last; ++n) {
    const MemoLine& l = buffer_.Line(n);
    Bytes word;
    for (size_t at = l.start; at <= l.start + l.length; ++at) {
      const bool end = at == l.start + l.length;
      if (!end && !IsMemoBlank(buffer_.ByteAt(at))) {
        word.push_back(buffer_.ByteAt(at));
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
  }
  const Bytes firstIndent = IndentOf(first, SIZE_MAX);
  const Bytes indent = last > first           ? IndentOf(first + 1, SIZE_MAX)
                       : settings_.autoIndent ? firstIndent
                                              : Bytes{};
  const size_t margin = static_cast<size_t>(std::max(1, settings_.rightMargin));
  const Bytes filled = FillLines(words, firstIndent, indent, margin, WordMeasure(Utf8()));
  const size_t start = buffer_.Line(first).start;
  const MemoLine& end = buffer_.Line(last);
  if (!Replace(start, end.start + end.length - start, filled)) {
    after = cursor_;
    return false;
  }
  after = buffer_.Line(buffer_.LineOf(start + filled.size())).next;
  return true;
}

void MemoView::ReformatParagraph() {
  size_t after = cursor_;
  ReformatParagraphAt(CursorLine(), after);
  ClearBlock();
  SetCursor(after);
}

void MemoView::ReformatAll() {
  size_t after = 0;
  while (after < buffer_.TextEnd() && ReformatParagraphAt(buffer_.LineOf(after), after)) {
  }
  ClearBlock();
  SetCursor(0);
}

}  // namespace zr::tui
