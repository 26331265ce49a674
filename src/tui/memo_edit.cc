// The memo component's editing: typing, new lines, deleting, inserting blocks and texts.
// Every change goes through Replace(), which keeps the closing 26, the buffer size, the
// cursor and the block marks consistent and sets the modified flag.
#include <algorithm>

#include "platform/directory.h"
#include "platform/file.h"
#include "tui/block_file_text.h"
#include "tui/cp437.h"
#include "tui/memo_view.h"
#include "tui/text_coding.h"
#include "tui/unicode_text.h"

namespace zr::tui {

namespace {

// The most cells a line may hold while typing with word wrap off; TypeBytes breaks a longer one.
constexpr int kWidestLine = 127;

const std::vector<uint8_t> kLineBreak = {kMemoCr, kMemoLf};

// A mark after the replaced range moves with the text behind it; one inside it goes to
// the range's start.
size_t Follow(size_t mark, size_t at, size_t count, size_t added) {
  // Replacing 5 bytes at 10 by 2 takes a mark at 20 to 17 and one at 12 to 10. A mark exactly at
  // the start stays, so an insertion at the cursor leaves the cursor before the new text and
  // callers move it on themselves.
  if (mark <= at) return mark;
  if (mark >= at + count) return mark - count + added;
  return at;
}

}  // namespace

std::vector<uint8_t> MemoView::TextBytes() const {
  std::vector<uint8_t> bytes;
  for (size_t at = 0; at < buffer_.TextEnd(); ++at) bytes.push_back(buffer_.ByteAt(at));
  return bytes;
}

// Returns false with nothing changed when the view is read-only or the result would not fit, so
// callers must check before they move the cursor or marks. An offset or count reaching past the
// text end is cut to it, which keeps the closing 26 out of the replaced range.
bool MemoView::Replace(size_t at, size_t count, const std::vector<uint8_t>& bytes) {
  if (!Editable()) return false;
  std::vector<uint8_t>& text = *edit_;
  const size_t end = buffer_.TextEnd();
  at = std::min(at, end);
  count = std::min(count, end - at);
  // The text after the change and its closing 26 must fit the buffer.
  if (end - count + bytes.size() + 1 > settings_.bufferSize) {
    ReportError(memo_error::kBufferFull);
    return false;
  }
  // Taken before the bytes change, as CheckLineLimit compares the count on both sides of the
  // change.
  const int linesBefore = LineCount();
  const auto first = text.begin() + static_cast<long>(at);
  text.erase(first, first + static_cast<long>(count));
  // The position is computed again because the erase has made the earlier iterator invalid.
  text.insert(text.begin() + static_cast<long>(at), bytes.begin(), bytes.end());
  cursor_ = Follow(cursor_, at, count, bytes.size());
  blockBegin_ = Follow(blockBegin_, at, count, bytes.size());
  blockEnd_ = Follow(blockEnd_, at, count, bytes.size());
  FollowSoftBreaks(at, count, bytes.size());
  // The line index and layout describe the old bytes until this call, so it must come before
  // LineCount is asked again.
  buffer_.Reindex(at, count, bytes.size());
  modified_ = true;
  CheckLineLimit(linesBefore);
  return true;
}

// A key that takes the text past the line limit is told at once; a change the caller
// makes (a block, a file) is told when Edit is entered next, as every too long text is.
void MemoView::CheckLineLimit(int linesBefore) {
  // Reports only the crossing: with a limit of 100, going from 100 lines to 101 is told, going
  // from 101 to 102 is not.
  if (byKey_ && linesBefore <= settings_.lineLimit && LineCount() > settings_.lineLimit) {
    ReportError(memo_error::kLineLimitExceeded);
  }
}

// Encodes the character as one code page 437 byte or as UTF-8. One the code page lacks goes to the
// onForeign_ handler first; it is typed only if the handler agrees and the text has really become
// UTF-8 by then, which is why Utf8() is asked a second time.
void MemoView::TypeCharacter(char32_t ch) {
  if (!Editable() || ch == 0) return;
  std::vector<uint8_t> bytes;
  if (!Utf8() && FitsCp437(ch)) {
    bytes.push_back(*UnicodeToCp437(ch));
  } else if (!Utf8() && !(onForeign_ && onForeign_(ch) && Utf8())) {
    return;  // refused: the handler has said why
  } else {
    std::string utf8;
    AppendUtf8(utf8, ch);
    bytes.assign(utf8.begin(), utf8.end());
  }
  TypeBytes(bytes);
}

void MemoView::TypeBytes(const std::vector<uint8_t>& bytes) {
  // Byte 26 closes the text; typed into it, it would cut the text short.
  if (!Editable() || bytes.empty() || bytes[0] == kMemoEndOfText) return;
  const MemoLine& line = buffer_.Line(CursorLine());
  // At a line's end overwriting turns into inserting, so typing there does not eat the line break.
  const bool overwrite = !settings_.insertMode && cursor_ < line.start + line.length;
  const size_t at = cursor_;
  // Overwriting replaces the whole character under the cursor.
  const size_t replaced = overwrite ? buffer_.StepRight(at) - at : 0;
  if (!Replace(at, replaced, bytes)) return;
  // Replace leaves the cursor at the start of the change, so it is moved behind the typed bytes
  // here.
  cursor_ = at + bytes.size();
  const int current = CursorLine();
  if (settings_.wordWrap) {
    WrapLine(current);
  } else if (LineCells(current) > kWidestLine) {
    const size_t breakAt = buffer_.OffsetAtCells(current, kWidestLine);
    const size_t kept = cursor_;
    Replace(breakAt, 0, kLineBreak);
    // A cursor exactly at the break belongs on the new line, whereas Follow would leave it at the
    // end of the upper one.
    cursor_ = kept >= breakAt ? kept + kLineBreak.size() : kept;
    ReportError(memo_error::kLineTooLong);
  }
  SetCursor(cursor_);
}

size_t MemoView::LineCells(int line) const {
  const MemoLine& l = buffer_.Line(line);
  return buffer_.Cells(l.start, l.start + l.length);
}

// Builds the converted text aside and swaps it in only once it is known to fit, so a full buffer
// leaves the text, the marks and the rendering as they were.
void MemoView::ConvertToUtf8() {
  if (Utf8() || !Editable()) return;
  const size_t end = buffer_.TextEnd();
  std::vector<uint8_t> converted;
  // Where each old offset (and the end) lands in the converted text.
  std::vector<size_t> moved(end + 1);
  for (size_t at = 0; at < end; ++at) {
    moved[at] = converted.size();
    // Converted one byte at a time so that each old offset is known in the new text: if the first
    // byte becomes two and the second stays one, moved holds 0, 2, 3.
    const std::vector<uint8_t> one = Cp437TextToUtf8(std::span(&(*edit_)[at], 1));
    converted.insert(converted.end(), one.begin(), one.end());
  }
  moved[end] = converted.size();
  if (converted.size() + 1 > settings_.bufferSize) {
    ReportError(memo_error::kBufferFull);
    return;
  }
  // Only the text before the old closing 26 was converted, so a new one is added, and whatever
  // followed the old one is dropped.
  converted.push_back(kMemoEndOfText);
  *edit_ = std::move(converted);
  cursor_ = moved[std::min(cursor_, end)];
  blockBegin_ = moved[std::min(blockBegin_, end)];
  blockEnd_ = moved[std::min(blockEnd_, end)];
  // Soft breaks are byte offsets like the cursor and the block marks, and would point into the
  // wrong characters if left.
  for (size_t& offset : softBreaks_) offset = moved[std::min(offset, end)];
  settings_.rendering = {TextCoding::kUtf8, false};
  // Every offset may have moved, so the whole index is rebuilt rather than spliced; until this
  // call buffer_ still describes the old bytes.
  buffer_.SetRendering(settings_.rendering);
  SetCursor(cursor_);
}

bool MemoView::InsertAtCursor(const std::vector<uint8_t>& bytes) {
  const size_t at = cursor_;
  if (!Replace(at, 0, bytes)) return false;
  // The cursor stays in front of the inserted text.
  SetCursor(at);
  return true;
}

bool MemoView::InsertBlock(const std::vector<uint8_t>& bytes) {
  const size_t at = cursor_;
  if (!InsertAtCursor(bytes)) return false;
  // Marks are set after the insertion, since Replace would shift them: 5 bytes inserted at 10
  // become the block 10 to 15.
  blockBegin_ = at;
  blockEnd_ = at + bytes.size();
  blockHidden_ = false;
  return true;
}

bool MemoView::DeleteBlock() {
  if (!BlockShown()) return false;
  // Copied first, because Replace moves both marks to the start of the deleted range.
  const size_t begin = blockBegin_, count = blockEnd_ - blockBegin_;
  if (!Replace(begin, count, {})) return false;
  ClearBlock();
  SetCursor(cursor_);
  return true;
}

bool MemoView::CursorInBlock() const {
  // Both comparisons are strict, so a cursor on either edge of the block counts as outside it.
  return HasBlock() && cursor_ > blockBegin_ && cursor_ < blockEnd_;
}

bool MemoView::MoveBlockToCursor() {
  if (!HasBlock() || CursorInBlock()) return false;
  // The bytes must be saved before the block is deleted. The deletion carries the cursor along:
  // with a block from 5 to 8 and the cursor at 20, it drops to 17 and the block is put back at 17
  // to 20.
  const std::vector<uint8_t> bytes = BlockBytes();
  if (!Replace(blockBegin_, blockEnd_ - blockBegin_, {})) return false;
  return InsertBlock(bytes);
}

void MemoView::SetArea(Rect area) {
  settings_.area = area;
  KeepCursorVisible();
}

bool MemoView::ReplaceText(const std::vector<uint8_t>& bytes) {
  // Replaces everything up to the closing 26, which stays in place; the view then starts again at
  // the top left.
  if (!Replace(0, buffer_.TextEnd(), bytes)) return false;
  ClearBlock();
  top_ = left_ = 0;
  SetCursor(0);
  return true;
}

// Blanks at or after upTo are left out. Splitting a line at column 2 of a 4-blank indent copies 2
// blanks, and the 2 behind the cursor follow the break, so the new line is again indented by 4.
std::vector<uint8_t> MemoView::IndentOf(int line, size_t upTo) const {
  std::vector<uint8_t> indent;
  const MemoLine& l = buffer_.Line(line);
  for (size_t at = l.start; at < l.start + l.length && at < upTo; ++at) {
    if (!IsMemoBlank(buffer_.ByteAt(at))) break;
    indent.push_back(buffer_.ByteAt(at));
  }
  return indent;
}

void MemoView::NewLine() {
  const int line = CursorLine();
  const MemoLine& l = buffer_.Line(line);
  if (!settings_.insertMode && line < LastLine()) {
    SetCursor(l.next);  // overwrite mode: Enter only goes to the next line's start
    return;
  }
  // Refused before anything changes, unlike CheckLineLimit, which reports after the change is
  // made.
  if (LineCount() >= settings_.lineLimit) {
    ReportError(memo_error::kLineLimitReached);
    return;
  }
  std::vector<uint8_t> bytes = kLineBreak;
  if (settings_.autoIndent) {
    const std::vector<uint8_t> indent = IndentOf(line, cursor_);
    bytes.insert(bytes.end(), indent.begin(), indent.end());
  }
  // Overwrite mode gets here only on the last line and adds the new line after its end, wherever
  // the cursor stands, instead of splitting it.
  const size_t at = settings_.insertMode ? cursor_ : l.start + l.length;
  if (Replace(at, 0, bytes)) SetCursor(at + bytes.size());
}

void MemoView::JoinWithNext(int line) {
  if (line >= LastLine()) return;
  const MemoLine& l = buffer_.Line(line);
  // Worked out before Replace, which rebuilds the lines and leaves l unusable. The bytes from end
  // to l.next are just the break, be it one byte or two.
  const size_t end = l.start + l.length;
  const size_t kept = cursor_;
  if (!Replace(end, l.next - end, {})) return;
  cursor_ = std::min(kept, end);
  if (settings_.wordWrap) WrapLine(line);
  SetCursor(cursor_);
}

void MemoView::DeleteLeft() {
  if (cursor_ == 0) return;
  const int line = CursorLine();
  const MemoLine& l = buffer_.Line(line);
  // The cursor is not at 0 here, so a line above exists. Deleting left at a line's start joins the
  // two lines.
  if (cursor_ == l.start) {
    const MemoLine& above = buffer_.Line(line - 1);
    cursor_ = above.start + above.length;
    JoinWithNext(line - 1);
    return;
  }
  // Steps back a whole character, so a UTF-8 sequence is not cut in half.
  const size_t from = buffer_.StepLeft(cursor_);
  if (Replace(from, cursor_ - from, {})) SetCursor(cursor_);
}

void MemoView::DeleteRight() {
  const int line = CursorLine();
  const MemoLine& l = buffer_.Line(line);
  // At the line's end the break is what gets deleted, which joins the next line on.
  if (cursor_ >= l.start + l.length) {
    JoinWithNext(line);
    return;
  }
  if (Replace(cursor_, buffer_.StepRight(cursor_) - cursor_, {})) SetCursor(cursor_);
}

// The word at the cursor and the blanks after it; at a line's end, the line break.
void MemoView::DeleteWord() {
  const int line = CursorLine();
  const MemoLine& l = buffer_.Line(line);
  const size_t end = l.start + l.length;
  if (cursor_ >= end) {
    JoinWithNext(line);
    return;
  }
  // From the start of "one two" this stops at 4 and leaves "two"; from the blank at 3 only the
  // blank goes.
  size_t stop = cursor_;
  while (stop < end && !IsMemoBlank(buffer_.ByteAt(stop))) ++stop;
  while (stop < end && IsMemoBlank(buffer_.ByteAt(stop))) ++stop;
  if (stop == cursor_) ++stop;
  if (Replace(cursor_, stop - cursor_, {})) SetCursor(cursor_);
}

void MemoView::DeleteLine() {
  const MemoLine& l = buffer_.Line(CursorLine());
  const size_t start = l.start;
  // The break goes with the line. The last line has none, so it is emptied and stays.
  if (Replace(start, l.next - start, {})) SetCursor(start);
}

std::vector<uint8_t> MemoView::UserTextIn(std::span<const uint8_t> file, size_t& lost) {
  const std::vector<uint8_t> text = BlockFileText(file);
  const std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size());
  const bool fileUtf8 = IsUtf8Text(bytes);
  // The handler is asked once, about the first visible character the code page lacks, and not for
  // each one in the file.
  if (fileUtf8 && !Utf8() && onForeign_) {
    for (size_t at = 0; at < bytes.size();) {
      const Utf8Char c = DecodeUtf8(bytes, at);
      at += c.length;
      if (c.code >= 0x20 && !FitsCp437(c.code)) {
        onForeign_(c.code);  // may turn the text UTF-8
        break;
      }
    }
  }
  // Utf8() is asked afresh, since the handler may have changed the coding. If it did not, the text
  // is converted to the view's present coding and lost receives the converter's count.
  ConvertedText converted = ConvertText(text, fileUtf8, Utf8());
  lost = converted.lost;
  return std::move(converted.bytes);
}

BlockReadResult MemoView::ReadBlockFile(const std::string& path, size_t* lost) {
  const size_t slash = path.rfind('/');
  // A bare name, or one directly under the root, has no directory part to check. Otherwise a
  // missing directory is told apart from a missing file.
  if (slash != std::string::npos && slash > 0 && !platform::IsDirectory(path.substr(0, slash))) {
    return BlockReadResult::kInvalidPath;
  }
  platform::File file;
  if (platform::File::Open(path, platform::OpenMode::Read, file) != 0) {
    return BlockReadResult::kNotFound;
  }
  int64_t size = 0;
  std::vector<uint8_t> bytes;
  size_t got = 0;
  if (file.Size(size) != 0 || size < 0) return BlockReadResult::kReadError;
  // A file larger than any text could be is refused before it is read.
  if (static_cast<uint64_t>(size) > 4 * settings_.bufferSize + 4) {
    // With a buffer of 1000 bytes, files above 4004 bytes stop here; a smaller one can still prove
    // too long when it is inserted.
    ReportError(memo_error::kBufferFull);
    return BlockReadResult::kBufferFull;
  }
  bytes.resize(static_cast<size_t>(size));
  // A short read counts as an error, so part of a file is not inserted.
  if (file.Read(bytes.data(), bytes.size(), got) != 0 || got != bytes.size()) {
    return BlockReadResult::kReadError;
  }
  size_t unkept = 0;
  if (!InsertAtCursor(UserTextIn(bytes, unkept))) return BlockReadResult::kBufferFull;
  // Written only after a successful insertion; on the other returns the caller's variable keeps
  // its value.
  if (lost != nullptr) *lost = unkept;
  return BlockReadResult::kRead;
}

void MemoView::ExecuteEditing(MemoCommand command) {
  using namespace memo;
  switch (command) {
    case kNewLine:
      NewLine();
      break;
    case kInsertTab: {
      // Types blanks up to the next tab stop: with width 8 at column 3, five of them. The count is
      // fixed before the loop because each blank moves the cursor. In overwrite mode the blanks
      // replace characters.
      const int spaces = settings_.tabWidth - CursorColumn() % std::max(1, settings_.tabWidth);
      for (int i = 0; i < spaces; ++i) TypeCharacter(' ');
      break;
    }
    case kInsertControl:
      // Nothing is typed yet; the flag only marks the next key to be taken as a character.
      literalNext_ = true;
      break;
    case kToggleInsert:
      settings_.insertMode = !settings_.insertMode;
      break;
    case kDeleteChar:
      DeleteRight();
      break;
    case kDeleteLeft:
      DeleteLeft();
      break;
    case kDeleteWord:
      DeleteWord();
      break;
    case kDeleteLine:
      DeleteLine();
      break;
    case kDeleteLineEnd: {
      const MemoLine& l = buffer_.Line(CursorLine());
      // Stops before the line break, so the next line is not joined on.
      Replace(cursor_, l.start + l.length - cursor_, {});
      break;
    }
    case kToggleIndent:
      settings_.autoIndent = !settings_.autoIndent;
      break;
    case kToggleWrap:
      // Only the setting changes; lines already in the text are not wrapped again here.
      settings_.wordWrap = !settings_.wordWrap;
      break;
    case kReformatParagraph:
      ReformatParagraph();
      break;
    case kReformatAll:
      ReformatAll();
      break;
    default:
      break;
  }
}

}  // namespace zr::tui
