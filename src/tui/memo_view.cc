// The memo component: cursor movement, scrolling, blocks, drawing and key handling.
#include "tui/memo_view.h"

#include <algorithm>
#include <cstdio>

#include "platform/file.h"
#include "platform/user_text.h"
#include "tui/cp437.h"
#include "tui/text_coding.h"
#include "tui/unicode_text.h"

namespace zr::tui {

namespace {

// Upper bound on the right margin; the constructor lowers a larger setting to it.
constexpr int kWidestLine = 127;
constexpr int kNoLineLimit = 32767;
constexpr uint8_t kTabByte = 9;

// A line break byte counts as a word byte here, so MoveWord has to test the line's length as well.
bool IsWordByte(uint8_t byte) {
  return byte != ' ' && byte != kTabByte;
}

// The editor's text: cut at its first 26 (and to the buffer's size) and closed by one.
const std::vector<uint8_t>& ClosedText(std::vector<uint8_t>& text, size_t bufferSize) {
  const auto end = std::find(text.begin(), text.end(), kMemoEndOfText);
  size_t length = static_cast<size_t>(end - text.begin());
  // A bufferSize of 0 skips this cut. Otherwise one place is kept for the closing byte: a size of
  // 40000 leaves at most 39999 bytes of text.
  if (bufferSize > 0) length = std::min(length, bufferSize - 1);
  text.resize(length);
  text.push_back(kMemoEndOfText);
  return text;
}

}  // namespace

MemoView::MemoView(const std::vector<uint8_t>& text, MemoSettings settings, const KeyTable* keys)
    : settings_(settings),
      keys_(keys != nullptr ? keys : &CurrentMemoKeys()),
      buffer_(text, settings.tabWidth, settings.rendering) {
  // Settings are normalised once here, so later code can compare against the margin and the line
  // limit without special cases.
  settings_.rightMargin = std::min(settings_.rightMargin, kWidestLine);
  if (settings_.lineLimit <= 0) settings_.lineLimit = kNoLineLimit;
}

// ClosedText runs before the delegated constructor, so the buffer is built over text that is
// already cut and closed. Setting edit_ is what makes Editable() true.
MemoView::MemoView(std::vector<uint8_t>& text, MemoSettings settings, const KeyTable* keys,
                   EditingOn)
    : MemoView(ClosedText(text, settings.bufferSize), settings, keys) {
  edit_ = &text;
}

void MemoView::ReportError(int number) const {
  if (onError_) onError_(number);
}

MemoCommand MemoView::Edit(MemoKeySource& keys, CellScreen& screen) {
  // Exceeding the limit is only reported; the loop still starts and the text stays as it is.
  if (LineCount() > settings_.lineLimit) ReportError(memo_error::kLineLimitExceeded);
  for (;;) {
    Draw(screen);
    const KeyCode key = keys.ReadKey();
    // The mouse position is asked for after ReadKey has returned, so it belongs to the key being
    // handled.
    if (const auto command = HandleKey(key, keys.MouseColumn(), keys.MouseRow())) {
      return *command;
    }
  }
}

std::optional<MemoCommand> MemoView::HandleKey(KeyCode key, int mouseColumn, int mouseRow) {
  // Set only while a key is carried out; a direct call to Execute leaves it false, which lets the
  // editing code tell the two apart.
  byKey_ = true;
  const std::optional<MemoCommand> command = HandleKeyNow(key, mouseColumn, mouseRow);
  byKey_ = false;
  return command;
}

std::optional<MemoCommand> MemoView::HandleKeyNow(KeyCode key, int mouseColumn, int mouseRow) {
  if (literalNext_) {
    // Cleared before typing, so the literal mode lasts for one key even when that key has no
    // character. Byte 26 is refused because it would end the text early.
    literalNext_ = false;
    if (CharOf(key) != 0 && CharOf(key) != kMemoEndOfText) {
      // The key's own byte, shown as its code page 437 glyph (in a UTF-8 text as the
      // glyph's character).
      if (Utf8()) {
        TypeCharacter(Cp437ToUnicode(CharOf(key)));
      } else {
        TypeBytes({CharOf(key)});
      }
    }
    return std::nullopt;
  }
  // In the middle of a sequence such a key is not typed but goes through the table lookup below.
  if (IsUnicodeKey(key) && pending_.empty()) {
    TypeCharacter(UnicodeOf(key));
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes = pending_.empty() ? KeyBytes(key) : FollowingKeyBytes(key);
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  const KeyLookup found = keys_->Lookup(pending_);
  // pending_ is kept, so the next key extends the sequence; the other outcomes empty it.
  if (found.match == KeyMatch::kPrefix) return std::nullopt;
  // Taken before the clear. A sequence that turns out to be unbound has more than one byte and
  // types nothing.
  const bool single = pending_.size() == 1;
  pending_.clear();
  if (found.match == KeyMatch::kNone) {
    // A character key of its own that is bound to nothing types itself.
    if (single && IsPrintable(key)) TypeCharacter(Cp437ToUnicode(CharOf(key)));
    return std::nullopt;
  }
  if (memo::IsReturned(found.command)) return found.command;
  Execute(found.command, mouseColumn, mouseRow);
  return std::nullopt;
}

// Only the byte offset is stored; line and column are worked out from it on demand, so they cannot
// disagree with it.
int MemoView::CursorLine() const {
  return buffer_.LineOf(cursor_);
}

int MemoView::CursorColumn() const {
  return buffer_.ColumnOf(CursorLine(), cursor_);
}

// The largest first line that still fills the view: 100 lines in 15 rows give 85, and a text
// shorter than the view gives 0.
int MemoView::MaxTop() const {
  return std::max(0, buffer_.LineCount() - Height());
}

void MemoView::SetCursor(size_t offset) {
  cursor_ = std::min(offset, buffer_.TextEnd());
  wantedColumn_ = CursorColumn();
  KeepCursorVisible();
}

// Leaves wantedColumn_ alone, unlike SetCursor: going from column 40 across a 10-character line
// and on to a long one returns to column 40. The clamp relies on the buffer having at least one
// line.
void MemoView::MoveToLine(int line) {
  line = std::clamp(line, 0, LastLine());
  cursor_ = buffer_.OffsetAtColumn(line, wantedColumn_);
  KeepCursorVisible();
}

void MemoView::KeepCursorVisible() {
  const int line = CursorLine();
  if (line < top_) top_ = line;
  if (line >= top_ + Height()) top_ = line - Height() + 1;
  const int column = CursorColumn();
  if (column < left_) left_ = column;
  if (column >= left_ + Width()) left_ = column - Width() + 1;
}

void MemoView::MoveWord(int direction) {
  size_t at = cursor_;
  const size_t end = buffer_.TextEnd();
  auto isWord = [&](size_t offset) {
    const int line = buffer_.LineOf(offset);
    const MemoLine& l = buffer_.Line(line);
    // The length test makes the bytes of a line break count as a gap between words.
    return offset < l.start + l.length && IsWordByte(buffer_.ByteAt(offset));
  };
  // Forward skips the rest of the word and then the gap; backward skips the gap and then the word.
  // In "one two", offset 1 goes right to 4, and 4 goes left to 0.
  if (direction > 0) {
    while (at < end && isWord(at)) ++at;
    while (at < end && !isWord(at)) ++at;
  } else {
    while (at > 0 && !isWord(at - 1)) --at;
    while (at > 0 && isWord(at - 1)) --at;
  }
  SetCursor(at);
}

void MemoView::PlaceAtMouse(int column, int row) {
  const Rect& a = settings_.area;
  if (column < a.left || column > a.right || row < a.top || row > a.bottom) return;
  const int line = top_ + (row - a.top);
  if (line > LastLine()) return;
  // Adds the horizontal scroll: with the area's left edge at 3 and left_ at 10, a click in screen
  // column 8 means text column 15.
  SetCursor(buffer_.OffsetAtColumn(line, left_ + (column - a.left)));
}

void MemoView::Execute(MemoCommand command, int mouseColumn, int mouseRow) {
  using namespace memo;
  // The line before the command; the scroll and page cases still measure from it after they have
  // changed top_.
  const int line = CursorLine();
  const MemoLine& current = buffer_.Line(line);
  switch (command) {
    case kCharLeft:
      // From a line's start to the end of the line above.
      if (cursor_ > 0) {
        // A cursor above 0 that stands on a line's start has a line above it, so line - 1 is
        // valid.
        SetCursor(cursor_ == current.start
                      ? buffer_.Line(line - 1).start + buffer_.Line(line - 1).length
                      : buffer_.StepLeft(cursor_));
      }
      break;
    case kCharRight:
      // Going to current.next passes the whole line break in one step, however many bytes it has.
      SetCursor(cursor_ >= current.start + current.length && line < LastLine()
                    ? current.next
                    : buffer_.StepRight(cursor_));
      break;
    case kWordLeft:
      MoveWord(-1);
      break;
    case kWordRight:
      MoveWord(+1);
      break;
    case kLineUp:
      MoveToLine(line - 1);
      break;
    case kLineDown:
      MoveToLine(line + 1);
      break;
    case kScrollUp:
      if (top_ > 0) --top_;
      // Scrolling leaves the cursor on its line until that line would drop out of view, then takes
      // it along at the edge.
      if (line >= top_ + Height()) MoveToLine(top_ + Height() - 1);
      break;
    case kScrollDown:
      if (top_ < MaxTop()) ++top_;
      if (line < top_) MoveToLine(top_);
      break;
    case kPageUp:
      top_ = std::max(0, top_ - Height());
      MoveToLine(line - Height());
      break;
    case kPageDown:
      top_ = std::min(MaxTop(), top_ + Height());
      MoveToLine(line + Height());
      break;
    case kLineStart:
      SetCursor(current.start);
      break;
    case kLineEnd:
      SetCursor(current.start + current.length);
      break;
    case kWindowTop:
      MoveToLine(top_);
      break;
    case kWindowBottom:
      MoveToLine(std::min(LastLine(), top_ + Height() - 1));
      break;
    case kTextStart:
      SetCursor(0);
      break;
    case kTextEnd:
      SetCursor(buffer_.TextEnd());
      break;
    case kGoBlockBegin:
      if (HasBlock()) SetCursor(blockBegin_);
      break;
    case kGoBlockEnd:
      if (HasBlock()) SetCursor(blockEnd_);
      break;
    case kMouseCursor:
      PlaceAtMouse(mouseColumn, mouseRow);
      break;
    case kHelp:
      if (onHelp_) onHelp_();
      break;
    default:
      // On a read-only view a command without a case above ends here with no effect.
      if (Editable()) ExecuteEditing(command);
      break;
  }
}

void MemoView::MarkBlockBegin() {
  // The end mark is not touched. If the new beginning lies at or after it, HasBlock() is false
  // until an end is marked further on.
  blockBegin_ = cursor_;
  blockHidden_ = false;
}

void MemoView::MarkBlockEnd() {
  blockEnd_ = buffer_.Line(CursorLine()).next;
  blockHidden_ = false;
}

void MemoView::ClearBlock() {
  blockBegin_ = blockEnd_ = 0;
  blockHidden_ = false;
}

std::vector<uint8_t> MemoView::BlockBytes() const {
  std::vector<uint8_t> bytes;
  for (size_t at = blockBegin_; HasBlock() && at < blockEnd_; ++at) {
    bytes.push_back(buffer_.ByteAt(at));
  }
  return bytes;
}

BlockWriteResult MemoView::WriteBlock(const std::string& path) const {
  // A hidden block counts as nothing marked here, although BlockBytes() would still return it.
  if (!BlockShown()) return BlockWriteResult::kNothingMarked;
  platform::File file;
  if (platform::File::Open(path, platform::OpenMode::Create, file) != 0) {
    return BlockWriteResult::kCreateFailed;
  }
  // A block file is the user's: UTF-8, LF line ends, no end-of-text byte.
  const std::vector<uint8_t> bytes =
      UserTextFile(Utf8() ? BlockBytes() : Cp437TextToUtf8(BlockBytes()));
  const int written = file.Write(bytes.data(), bytes.size());
  // Closes even after a failed write; a failure of either step is reported as kWriteFailed.
  const int closed = file.Close();
  return written == 0 && closed == 0 ? BlockWriteResult::kWritten : BlockWriteResult::kWriteFailed;
}

void MemoView::Highlight(size_t begin, size_t end) {
  highlightBegin_ = std::min(begin, buffer_.TextEnd());
  highlightEnd_ = std::min(end, buffer_.TextEnd());
  SetCursor(highlightBegin_);
  top_ = std::min(CursorLine(), MaxTop());
}

uint8_t MemoView::AttrOf(size_t offset, uint8_t byte) const {
  // The block and the highlight come first, so control bytes inside them take the block colour
  // too.
  if (BlockShown() && offset >= blockBegin_ && offset < blockEnd_) return settings_.blockAttr;
  if (offset >= highlightBegin_ && offset < highlightEnd_) return settings_.blockAttr;
  return byte < 32 ? settings_.controlAttr : settings_.textAttr;
}

void MemoView::SetRendering(TextRendering rendering) {
  settings_.rendering = rendering;
  buffer_.SetRendering(rendering);
  // Widths can differ under the new rendering, so the same offset may now fall in a column outside
  // the view.
  KeepCursorVisible();
}

// Under a rendering each character is drawn in the cells it takes, in the colour the ANSI
// sequences before it chose; a wide character cut by the view's edge shows as a
// replacement glyph in the one cell that is inside.
void MemoView::DrawRenderedLine(CellScreen& screen, int row, int line) const {
  const Rect& a = settings_.area;
  const TextLayout& layout = buffer_.Layout();
  const MemoLine& l = buffer_.Line(line);
  int column = 0;
  const size_t end = std::min(l.start + l.length, layout.Size());  // a stale index stays inside
  // Starts at the line's beginning even when scrolled sideways, because a tab's width depends on
  // the columns before it.
  for (size_t at = l.start; at < end && column < left_ + Width(); ++at) {
    const uint8_t byte = buffer_.ByteAt(at);
    const int width = buffer_.WidthAt(at, column);
    if (width == 0) continue;
    const ByteLook& look = layout.At(at);
    uint8_t attr = AttrOf(at, byte);
    // Block and highlight keep their colour because theirs differs from textAttr. The test is by
    // value: with the default settings control bytes equal textAttr and take the style as well.
    if (attr == settings_.textAttr) attr = look.style.Apply(attr);
    // In a view 75 cells wide with left_ 0, a two-cell character at column 74 would end at 76, so
    // it is not inside and only cell 74 is filled.
    const bool inside = column >= left_ && column + width <= left_ + Width();
    if (byte == kTabByte || look.glyph == 0 || !inside) {
      const uint8_t shown = byte == kTabByte ? ' ' : byte;
      for (int i = 0; i < width; ++i) {
        const int c = column + i;
        if (c < left_ || c >= left_ + Width()) continue;
        if (look.glyph == 0 || byte == kTabByte) {
          screen.Put(a.left + c - left_, row, shown, attr);
        } else {
          screen.PutGlyph(a.left + c - left_, row, kReplacementGlyph, attr);
        }
      }
    } else {
      screen.PutGlyph(a.left + column - left_, row, look.glyph, attr);
    }
    column += width;
  }
}

void MemoView::DrawLine(CellScreen& screen, int row, int line) const {
  const Rect& a = settings_.area;
  // Blanks the row first, which removes what a longer line left there and leaves rows below the
  // text empty.
  screen.Fill(a.left, row, a.right, row, Cell{' ', settings_.textAttr});
  if (line > LastLine()) return;
  if (!buffer_.Layout().Empty()) return DrawRenderedLine(screen, row, line);
  const MemoLine& l = buffer_.Line(line);
  int column = 0;
  for (size_t at = l.start; at < l.start + l.length && column < left_ + Width(); ++at) {
    const uint8_t byte = buffer_.ByteAt(at);
    const int width = buffer_.CellWidth(byte, column);
    const uint8_t shown = byte == kTabByte ? ' ' : byte;
    // The column advances for cells left of the view too, so a tab cut by the left edge still
    // shows its remaining cells.
    for (int i = 0; i < width; ++i, ++column) {
      if (column >= left_ && column < left_ + Width()) {
        screen.Put(a.left + column - left_, row, shown, AttrOf(at, byte));
      }
    }
  }
}

// The status text fills the bottom row up to the clock's place (column 72).
std::string MemoView::StatusText() const {
  constexpr size_t kStatusWidth = 71;
  // How far through the text the cursor stands; all of it when the whole text is in view.
  const bool allInView = top_ == 0 && LineCount() <= Height();
  const int percent = allInView ? 100 : (CursorLine() + 1) * 100 / LineCount();
  char text[96];
  int n = std::snprintf(text, sizeof text, " Line: %-5d  Column: %-3d  %3d%%", CursorLine() + 1,
                        CursorColumn() + 1, percent);
  if (settings_.statusModes && n > 0 && static_cast<size_t>(n) < sizeof text) {
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "  Insert: %-3s  Indent: %-3s",
                  settings_.insertMode ? "On" : "Off", settings_.autoIndent ? "On" : "Off");
  }
  std::string status = text;
  // Pads a short text and cuts a long one, so a redraw covers the previous status completely.
  status.resize(kStatusWidth, ' ');
  return status;
}

void MemoView::Draw(CellScreen& screen) const {
  const Rect& a = settings_.area;
  for (int row = a.top; row <= a.bottom; ++row) DrawLine(screen, row, top_ + row - a.top);
  if (settings_.statusLine) {
    const int row = settings_.statusRow > 0 ? settings_.statusRow : screen.Rows();
    screen.Write(1, row, StatusText(), settings_.statusAttr);
  }
  screen.SetCursor(a.left + CursorColumn() - left_, a.top + CursorLine() - top_);
}

}  // namespace zr::tui
