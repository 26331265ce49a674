/*
 * Turns a command code from the main menu into a call of the operation behind it. A constant table
 * pairs the codes with a name and a plain function pointer; the dispatcher searches it and runs
 * the match inside the out-of-memory guard, which puts the name into its message. A code without
 * an entry runs nothing.
 */
#include "core/main_commands.h"

#include <algorithm>
#include <array>

#include "bbs/bbs_menu.h"
#include "call/call_screen.h"
#include "call/net_entry_screen.h"
#include "core/dos_shell.h"
#include "core/operation_guard.h"
#include "door/export_screen.h"
#include "door/import_screen.h"
#include "reader/maintain.h"
#include "reader/reader.h"
#include "settings/color_editor.h"
#include "settings/config_dialog.h"
#include "settings/macro_edit.h"
#include "settings/tag_line_editor.h"

namespace zr::core {
namespace {

// BBS.LST and the conference files live in the current directory.
void AddBbsHere() {
  bbs::AddBbs();
}
void DeleteBbsHere() {
  bbs::DeleteBbs();
}

// The size is written out: an extra row fails to compile, while a missing one leaves an entry with
// code 0 and a null function.
constexpr std::array<MainDispatchEntry, 13> kDispatch = {{
    {kCmdRead, "Read", &reader::ReadMail},
    {kCmdRepairPurge, "Repair/Purge", &reader::MaintainMessageBase},
    {kCmdExport, "Export", &door::ExportPacket},
    {kCmdImport, "Import", &door::ImportPacket},
    {kCmdCall, "Call BBS", &call::CallBbsFromMenu},
    {kCmdNetwork, "Network", &call::EditNetEntryFromMenu},
    {kCmdAdd, "Add", &AddBbsHere},
    {kCmdDelete, "Delete", &DeleteBbsHere},
    {kCmdConfiguration, "Configuration", &settings::ChangeConfiguration},
    {kCmdEditMacro, "Edit Macro", &settings::EditMacro},
    {kCmdTagLines, "Tag Lines", &settings::EditTagLines},
    {kCmdColors, "Colors", &settings::EditColors},
    {kCmdDosShell, "DOS Shell", &DosShell},
}};

}  // namespace

std::span<const MainDispatchEntry> MainDispatchTable() {
  return kDispatch;
}

bool DispatchMainCommand(int code) {
  auto entry = std::find_if(kDispatch.begin(), kDispatch.end(),
                            [code](const MainDispatchEntry& e) { return e.code == code; });
  if (entry == kDispatch.end()) return false;
  RunGuarded(std::string(entry->name), [&] {
    entry->run();
    return true;
  });
  // True means that an entry was found, also when the guard stopped the operation for lack of
  // memory.
  return true;
}

}  // namespace zr::core
