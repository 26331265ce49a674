// Owns the command codes of the main menu and the table that dispatches them to the
// program's operations. Codes 1 and 3 only open a submenu and are never dispatched;
// Quit (13) is the main loop's own and runs nothing; any other code does nothing.
#pragma once

#include <span>
#include <string_view>

namespace zr::core {

enum MainCommand : int {
  kCmdBbs = 1,
  kCmdRead = 2,
  kCmdUtilities = 3,
  kCmdRepairPurge = 5,
  kCmdExport = 9,
  kCmdImport = 10,
  kCmdAdd = 11,
  kCmdDelete = 12,
  kCmdQuit = 13,
  kCmdConfiguration = 14,
  kCmdEditMacro = 15,
  kCmdTagLines = 16,
  kCmdColors = 17,
  kCmdDosShell = 18,
  kCmdCall = 19,
  kCmdNetwork = 20,
};

struct MainDispatchEntry {
  int code;
  std::string_view name;  // the menu entry it belongs to
  void (*run)();
};

// One entry per dispatched code: Read, Repair/Purge, Export, Import, Call BBS, Network, Add,
// Delete, Configuration, Edit Macro, Tag Lines, Colors, DOS Shell.
std::span<const MainDispatchEntry> MainDispatchTable();

// Runs the operation of `code`; false when the table has no entry for it (Quit, the
// submenu codes and unknown codes), which then does nothing.
bool DispatchMainCommand(int code);

}  // namespace zr::core
