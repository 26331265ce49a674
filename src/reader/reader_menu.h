// Owns the reader's command menu: its entries as data (labels, rows, pick characters,
// codes, help lines), its builder and the program-wide instance the reader opens. Also
// the two helpers every command menu of the program is built with. Relies on tui/menu.h
// and the menu colours of the colour table.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tui/menu.h"

namespace zr::reader {

// The command codes the reader's menu returns; the reader dispatches on them.
enum ReaderMenuCode : uint16_t {
  kReaderNext = 2,
  kReaderPrev = 3,
  kReaderReply = 4,
  kReaderClear = 5,
  kReaderUnread = 6,
  kReaderYours = 7,
  kReaderKill = 8,
  kReaderSave = 9,
  kReaderAnother = 10,
  kReaderWhat = 11,
  kReaderEnter = 12,
  kReaderFind = 13,
  kReaderQuickScan = 14,
  kReaderExit = 15,
  kReaderBlockBegin = 16,
  kReaderBlockEnd = 17,
  kReaderBlockWrite = 18,
  kReaderRawText = 19,
  kReaderTextSearch = 20,
  kReaderThread = 21,
};

// Top-left corner of the menu's frame; on a screen too short for the entries below it the
// frame moves up, so that the last row stays the help line's.
inline constexpr int kReaderMenuLeft = 2;
inline constexpr int kReaderMenuTop = 4;

// The 20 entries, row 1 first. "Enter" and "Block End" share the pick character E, and
// "What" and "Block Write" share W: the menu component's rule decides (the first such
// entry after the highlighted one).
const std::vector<tui::MenuItem>& ReaderMenuItems();

// The menu colours of the colour table as last applied (items 14 to 19).
tui::MenuColors ProgramMenuColors();
// A vertical command menu with its frame's top-left corner at (left, top), sized to its
// labels, in the program's menu colours, its help line on the screen's last row.
tui::Menu BuildCommandMenu(int left, int top, const std::vector<tui::MenuItem>& items);

// A program-wide menu: built on first use by its builder, built again by Install (after
// the colours or the window settings changed), dropped by Dispose.
class ProgramMenu {
 public:
  explicit ProgramMenu(tui::Menu (*build)()) : build_(build) {}
  void Install();
  void Dispose();
  tui::Menu& Get();
  bool Exists() const { return menu_.has_value(); }

 private:
  tui::Menu (*build_)();
  std::optional<tui::Menu> menu_;
};

// The reader's menu, built afresh in the current colours.
tui::Menu BuildReaderMenu();

// The program-wide instance: InstallReaderMenu builds it (again), DisposeReaderMenu drops
// it. ReaderMenu() builds it first when it does not exist yet.
void InstallReaderMenu();
void DisposeReaderMenu();
tui::Menu& ReaderMenu();

}  // namespace zr::reader
