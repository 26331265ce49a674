// Owns the memo component: a multi-line text view over a caller's byte buffer, with a
// cursor, scrolling, a marked block (shown in its own colour, hideable, writable to a
// file), an optional status line and key handling through the current memo key table.
// Control bytes other than CR, LF and tab are put on the screen as their code page 437
// glyph bytes. A text may also be shown as UTF-8 and with its ANSI colours rendered
// (MemoSettings::rendering); the bytes stay the same, so blocks and cursor offsets are the
// text's own bytes. Relies on the cell screen, the text layout, the key table and the
// platform's files.
//
// Built over a const text the component is a read-only viewer: editing commands
// (memo::IsEditing) are ignored. Built over a caller's text with kEditingOn it is the
// editor: typed characters and the editing commands change the text (memo_edit.cc,
// memo_wrap.cc), MemoBuffer::Reindex() follows each change, and the settings that only
// editing uses (insert mode, indent, word wrap, right margin, line limit, buffer size)
// come into play. The editor keeps its text closed by exactly one byte 26.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tui/cell_screen.h"
#include "tui/key_table.h"
#include "tui/keys.h"
#include "tui/memo_buffer.h"
#include "tui/memo_command.h"
#include "tui/text_layout.h"
#include "tui/window.h"

namespace zr::tui {

// The numbers the component hands to its error routine.
namespace memo_error {
inline constexpr int kBufferFull = 1;
inline constexpr int kLineTooLong = 2;
inline constexpr int kLineLimitReached = 3;
inline constexpr int kLineLimitExceeded = 4;
}  // namespace memo_error

struct MemoSettings {
  Rect area{3, 10, 77, 24};  // the text cells on the screen
  uint8_t textAttr = 0x07;
  uint8_t controlAttr = 0x07;  // control-character glyphs
  uint8_t blockAttr = 0x70;
  uint8_t statusAttr = 0x70;
  int tabWidth = 8;
  int rightMargin = 72;  // the word-wrap column; capped at 127
  int lineLimit = 2000;  // 0 or less means 32767
  size_t bufferSize = 40000;
  bool insertMode = true;  // shown on the status line
  bool wordWrap = false;
  bool autoIndent = false;  // shown on the status line
  bool statusLine = false;
  bool statusModes = true;  // insert and indent on the status line (not for a read-only view)
  int statusRow = 0;        // the status line's screen row; 0 = the screen's bottom row
  TextRendering rendering;  // code page 437 or UTF-8, ANSI colours raw or rendered
};

// Where Edit() takes its keys from: the program's key reader (ProgramMemoKeys, in
// memo_key_source.h) or a test script.
class MemoKeySource {
 public:
  virtual ~MemoKeySource() = default;
  virtual KeyCode ReadKey() = 0;
  // Where the last mouse button was pressed (screen cells).
  virtual int MouseColumn() const { return 0; }
  virtual int MouseRow() const { return 0; }
};

enum class BlockWriteResult { kNothingMarked, kWritten, kCreateFailed, kWriteFailed };
enum class BlockReadResult { kRead, kInvalidPath, kNotFound, kBufferFull, kReadError };

// Selects the editing constructor.
struct EditingOn {};
inline constexpr EditingOn kEditingOn{};

class MemoView {
 public:
  // `text` must outlive the view. Keys are looked up in `keys` (the current memo key
  // table unless given).
  MemoView(const std::vector<uint8_t>& text, MemoSettings settings, const KeyTable* keys = nullptr);
  // The editor over `text` (which must outlive it): the text is cut at its first byte 26
  // and closed by one; text and closing byte never grow past settings.bufferSize.
  MemoView(std::vector<uint8_t>& text, MemoSettings settings, const KeyTable* keys, EditingOn);

  void SetErrorHandler(std::function<void(int)> handler) { onError_ = std::move(handler); }
  void SetHelpHook(std::function<void()> hook) { onHelp_ = std::move(hook); }
  // Called with a typed character a code page 437 text cannot hold as itself; it may
  // make the text UTF-8 (ConvertToUtf8) and return true, and the character is typed.
  // Without a handler, or when it returns false, the character is not typed.
  void SetForeignCharacterHandler(std::function<bool(char32_t)> handler) {
    onForeign_ = std::move(handler);
  }

  // Draws until a returned command (memo::IsReturned) and returns it. On entry, a text of
  // more lines than the limit is reported (memo_error::kLineLimitExceeded).
  MemoCommand Edit(MemoKeySource& keys, CellScreen& screen);
  // One key: a returned command when the key completes one, else std::nullopt (the key
  // was carried out, is the first of a sequence, or is not bound).
  std::optional<MemoCommand> HandleKey(KeyCode key, int mouseColumn = 0, int mouseRow = 0);
  // Carries out one of the component's own commands (codes 1 to 34).
  void Execute(MemoCommand command, int mouseColumn = 0, int mouseRow = 0);

  void Draw(CellScreen& screen) const;
  // Shows the same text under another rendering, keeping the place in it.
  void SetRendering(TextRendering rendering);
  std::string StatusText() const;

  // The cursor: 0-based line, display column and byte offset.
  int CursorLine() const;
  int CursorColumn() const;
  size_t CursorOffset() const { return cursor_; }
  int TopLine() const { return top_; }
  int LeftColumn() const { return left_; }
  int LineCount() const { return buffer_.LineCount(); }

  // Block begin at the cursor; block end at the start of the line after the cursor's
  // (the text's end on the last line). Either shows the block again.
  void MarkBlockBegin();
  void MarkBlockEnd();
  void ToggleBlockHidden() { blockHidden_ = !blockHidden_; }
  // Shows text[begin .. end) in the block colour (a word found) and opens the view at
  // its line, the cursor on its start.
  void Highlight(size_t begin, size_t end);
  void ClearBlock();
  bool HasBlock() const { return blockBegin_ < blockEnd_; }
  bool BlockShown() const { return HasBlock() && !blockHidden_; }
  size_t BlockBegin() const { return blockBegin_; }
  size_t BlockEnd() const { return blockEnd_; }
  // The marked bytes (empty without a block).
  std::vector<uint8_t> BlockBytes() const;
  // Writes the shown block to `path`, creating or replacing it.
  BlockWriteResult WriteBlock(const std::string& path) const;

  const MemoSettings& Settings() const { return settings_; }

  // Editing (all of it does nothing on a read-only view).
  bool Editable() const { return edit_ != nullptr; }
  bool Modified() const { return modified_; }
  // For a user that sets the editor up afresh over a text it already changed.
  void MarkModified() { modified_ = true; }
  // Bytes of line `line` (0-based) before its break.
  size_t LineLength(int line) const { return buffer_.Line(line).length; }
  // Characters of line `line`, in cells (a wide character two, a tab one).
  size_t LineCells(int line) const;
  // Whether the text is UTF-8 (typed characters go in as UTF-8) or code page 437.
  bool Utf8() const { return settings_.rendering.coding == TextCoding::kUtf8; }
  // Makes a code page 437 text UTF-8: every byte becomes its character, the cursor and
  // the block stay on the same characters. Nothing happens to a UTF-8 text.
  void ConvertToUtf8();
  // Types one character at the cursor as the keyboard would (insert or overwrite, wrap).
  void TypeCharacter(char32_t ch);
  // The text without its closing 26.
  std::vector<uint8_t> TextBytes() const;
  // Inserts `bytes` at the cursor as the new marked block, the cursor at its start.
  bool InsertBlock(const std::vector<uint8_t>& bytes);
  // Removes the shown block; false when none is marked and shown.
  bool DeleteBlock();
  // Whether the cursor lies inside the marked block (after its first byte, before its end).
  bool CursorInBlock() const;
  // Moves the marked block to the cursor, where it stays marked with the cursor at its
  // start; false (nothing moves) without a block or with the cursor inside it.
  bool MoveBlockToCursor();
  // Moves the view to another screen area (the text, cursor and block stay).
  void SetArea(Rect area);
  // Reads a block file (LF or CR LF lines, a trailing byte 26 dropped; UTF-8 when it is
  // valid UTF-8, else code page 437) into the text at the cursor, unmarked, converted by
  // UserTextIn; `lost` (when given) gets its count. Nothing changes unless the result is
  // kRead.
  BlockReadResult ReadBlockFile(const std::string& path, size_t* lost = nullptr);
  // A user's file (LF or CR LF lines, a closing 26 dropped, UTF-8 when valid UTF-8 else
  // code page 437) as memo text in this text's encoding. A UTF-8 file with characters
  // code page 437 lacks first asks the foreign character handler, which may make the
  // text UTF-8; otherwise each such character becomes its nearest printable form or "?",
  // counted in `lost`. No control byte but CR, LF and tab comes in from a UTF-8 file.
  std::vector<uint8_t> UserTextIn(std::span<const uint8_t> file, size_t& lost);
  // Replaces the whole text (the cursor goes to the start, the block is cleared).
  bool ReplaceText(const std::vector<uint8_t>& bytes);

 private:
  int Height() const { return settings_.area.Height(); }
  int Width() const { return settings_.area.Width(); }
  int LastLine() const { return buffer_.LineCount() - 1; }
  int MaxTop() const;
  void MoveToLine(int line);      // keeps the wanted column
  void SetCursor(size_t offset);  // sets the wanted column from the offset
  void KeepCursorVisible();
  void MoveWord(int direction);
  void PlaceAtMouse(int column, int row);
  void DrawLine(CellScreen& screen, int row, int line) const;
  void DrawRenderedLine(CellScreen& screen, int row, int line) const;
  uint8_t AttrOf(size_t offset, uint8_t byte) const;
  void ReportError(int number) const;
  std::optional<MemoCommand> HandleKeyNow(KeyCode key, int mouseColumn, int mouseRow);
  // Types the bytes of one character at the cursor (insert or overwrite, wrap).
  void TypeBytes(const std::vector<uint8_t>& bytes);
  // Inserts `bytes` at the cursor; false (and "Edit buffer is full") when they do not
  // fit. The cursor stays in front of them. Line breaks are taken as they are.
  bool InsertAtCursor(const std::vector<uint8_t>& bytes);
  // Editing primitives (memo_edit.cc): replaces `count` bytes at `at`, keeping the cursor
  // and the block marks on the same text; false when the result would not fit.
  bool Replace(size_t at, size_t count, const std::vector<uint8_t>& bytes);
  void ExecuteEditing(MemoCommand command);
  void NewLine();
  void DeleteLeft();
  void DeleteRight();
  void DeleteWord();
  void DeleteLine();
  void JoinWithNext(int line);
  std::vector<uint8_t> IndentOf(int line, size_t upTo) const;
  void CheckLineLimit(int linesBefore);
  // Word wrap and reformatting (memo_wrap.cc).
  void WrapLine(int line);
  void ReformatParagraph();
  void ReformatAll();
  bool ReformatParagraphAt(int line, size_t& after);
  bool IsSoftBreak(size_t offset) const;
  void FollowSoftBreaks(size_t at, size_t count, size_t added);

  MemoSettings settings_;
  const KeyTable* keys_;
  MemoBuffer buffer_;
  std::function<void(int)> onError_;
  std::function<void()> onHelp_;
  std::function<bool(char32_t)> onForeign_;
  std::vector<uint8_t>* edit_ = nullptr;  // the text, when editing is on
  bool modified_ = false;
  bool literalNext_ = false;  // Ctrl-P: the next key is typed as its character
  bool byKey_ = false;        // a key is being carried out (see CheckLineLimit)
  // Offsets of the line breaks word wrap inserted: a line that grows past the margin
  // takes the next line along over such a break, so a paragraph flows on as it is typed.
  std::vector<size_t> softBreaks_;
  std::vector<uint8_t> pending_;  // keys of a sequence typed so far
  size_t cursor_ = 0;
  int wantedColumn_ = 0;
  int top_ = 0;
  int left_ = 0;
  size_t blockBegin_ = 0;
  size_t blockEnd_ = 0;
  bool blockHidden_ = false;
  size_t highlightBegin_ = 0;
  size_t highlightEnd_ = 0;
};

}  // namespace zr::tui
