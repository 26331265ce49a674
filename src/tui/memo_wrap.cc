// The memo component's word wrap at the right margin and its paragraph reformatting.
// Lengths are counted in bytes, as the line check of the composer counts them.
#include <algorithm>

#include "tui/memo_view.h"

namespace zr::tui {

namespace {

using Bytes = std::vector<uint8_t>;

// Greedy filling of words into lines of at most `margin` bytes; a word longer than a line
// is cut into pieces.
Bytes FillLines(const std::vector<Bytes>& words, const Bytes& firstIndent, const Bytes& indent,
                size_t margin) {
  Bytes out;
  Bytes line = firstIndent;
  bool hasWord = false;
  auto endLine = [&] {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back(kMemoCr);
    out.push_back(kMemoLf);
    line = indent;
    hasWord = false;
  };
  for (Bytes word : words) {
    while (!word.empty()) {
      const size_t room =
          margin > line.size() + (hasWord ? 1 : 0) ? margin - line.size() - (hasWord ? 1 : 0) : 0;
      if (word.size() > room && hasWord) {
        endLine();
        continue;
      }
      const size_t take = word.size() <= room ? word.size() : std::max<size_t>(room, 1);
      if (hasWord) line.push_back(' ');
      line.insert(line.end(), word.begin(), word.begin() + static_cast<long>(take));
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
    if (l.length <= margin) return;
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
    // The last blank that leaves at most `margin` bytes before it, after the indent.
    size_t blank = 0;
    for (size_t i = std::min(margin, l.length - 1); i > indent.size(); --i) {
      if (IsMemoBlank(buffer_.ByteAt(l.start + i))) {
        blank = i;
        break;
      }
    }
    size_t from = margin, to = margin;  // a word longer than the line is cut at the margin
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
  const Bytes filled = FillLines(words, firstIndent, indent, margin);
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
