// Owns the program-wide values that the screen services and their callers share: the
// escaped flag, the screen's row count, the viewer flag, /NOZIP, the reading level, the
// clock text of the bottom line and the pick-list item table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr::screen {

// Whether the last EnterLine, EnterNumber, AskYesNo or PickFromList was left with Esc
// (or the right mouse button). Callers read it after the call.
extern bool EscapedFlag;
// Text rows of the screen, taken from the terminal at start-up; columns are always 80.
extern uint16_t ScreenRows;
// True while the reader's text viewer waits for a command.
extern bool InViewerFlag;
// Set by /NOZIP: no archiver runs on import and export.
extern bool NoZip;
// The reader's nesting level; 1 at start-up.
extern uint16_t ReadingLevel;

inline constexpr int kScreenColumns = 80;

// The clock text last written on the bottom row. The key reader writes the time whenever
// it differs from this text; BlankClock empties it so that the time is written afresh.
std::string& RememberedClockText();

// The pick-list item table: entries 1 to kPickItemCount, filled by the callers of
// PickFromList. Numbers outside the table read as "" and are not stored.
inline constexpr int kPickItemCount = 1025;
void SetPickItem(int number, std::string_view text);
void ClearPickItems();
// The item function over the table, for PickFromList.
std::string PickItemText(int number);

}  // namespace zr::screen
