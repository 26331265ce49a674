// Owns the command codes of the memo component (the multi-line viewer and, later, the
// editor). Codes 1 to 34 are carried out by the component itself; Exit (4) and every code
// from 35 to 60 end an Edit call and are handed back to the caller, whose meaning they
// are (the reader's Next, the composer's Quote ...). Relies on nothing.
#pragma once

#include <cstdint>

namespace zr::tui {

using MemoCommand = uint8_t;

namespace memo {
// Cursor movement and scrolling: carried out in every mode.
inline constexpr MemoCommand kCharLeft = 1;
inline constexpr MemoCommand kCharRight = 2;
inline constexpr MemoCommand kWordLeft = 3;
inline constexpr MemoCommand kExit = 4;  // returned
inline constexpr MemoCommand kWordRight = 5;
inline constexpr MemoCommand kLineUp = 6;
inline constexpr MemoCommand kLineDown = 7;
inline constexpr MemoCommand kScrollUp = 8;    // the text moves down one line
inline constexpr MemoCommand kScrollDown = 9;  // the text moves up one line
inline constexpr MemoCommand kPageUp = 10;
inline constexpr MemoCommand kPageDown = 11;
inline constexpr MemoCommand kLineStart = 12;
inline constexpr MemoCommand kLineEnd = 13;
inline constexpr MemoCommand kWindowTop = 14;
inline constexpr MemoCommand kWindowBottom = 15;
inline constexpr MemoCommand kTextStart = 16;
inline constexpr MemoCommand kTextEnd = 17;
inline constexpr MemoCommand kGoBlockBegin = 18;
inline constexpr MemoCommand kGoBlockEnd = 19;
inline constexpr MemoCommand kMouseCursor = 20;  // cursor to the clicked cell
inline constexpr MemoCommand kHelp = 21;         // calls the help hook
// Editing: ignored while the component is read-only.
inline constexpr MemoCommand kNewLine = 22;
inline constexpr MemoCommand kInsertTab = 23;
inline constexpr MemoCommand kInsertControl = 24;  // the next key is typed as a character
inline constexpr MemoCommand kToggleInsert = 25;
inline constexpr MemoCommand kDeleteChar = 26;
inline constexpr MemoCommand kDeleteLeft = 27;
inline constexpr MemoCommand kDeleteWord = 28;
inline constexpr MemoCommand kDeleteLine = 29;
inline constexpr MemoCommand kDeleteLineEnd = 30;
inline constexpr MemoCommand kToggleIndent = 31;
inline constexpr MemoCommand kToggleWrap = 32;
inline constexpr MemoCommand kReformatParagraph = 33;
inline constexpr MemoCommand kReformatAll = 34;

inline constexpr MemoCommand kFirstReturned = 35;
inline constexpr MemoCommand kLastReturned = 63;

// Whether an Edit call ends with this code and hands it to the caller.
constexpr bool IsReturned(MemoCommand code) {
  return code == kExit || (code >= kFirstReturned && code <= kLastReturned);
}
constexpr bool IsEditing(MemoCommand code) {
  return code >= kNewLine && code <= kReformatAll;
}
}  // namespace memo

}  // namespace zr::tui
