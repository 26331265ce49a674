/*
 * Builds the main menu bar and its two submenus from constant item tables, keeps one program-wide
 * instance, and installs, drops or refreshes it together with the reader's and the editor's menus.
 * The item codes are what the main loop gets from a choice and hands to the dispatcher. Building
 * goes from the tables to the submenus and the bar, then to the colours and window effects. A
 * refresh repeats that last step on the existing bar, so the user's place is kept.
 */
#include "core/main_menu.h"

#include "composer/editor_menu.h"
#include "core/main_commands.h"
#include "reader/reader_menu.h"
#include "settings/reader_config.h"

namespace zr::core {
namespace {

reader::ProgramMenu& Instance() {
  // Takes the builder as a function, so the tree can be made when the menu is first needed, after
  // the colours and the configuration it reads have been loaded.
  static reader::ProgramMenu menu(&BuildMainMenu);
  return menu;
}

tui::Menu BuildSubmenu(int left, const std::vector<tui::MenuItem>& items) {
  return reader::BuildCommandMenu(left, kSubmenuTop, items);
}

// The current menu colours and the configuration's window settings, for the whole tree.
void ApplyMenuSettings(tui::Menu& bar) {
  bar.SetColors(reader::ProgramMenuColors());
  const settings::ReaderConfig& config = settings::Config();
  bar.SetWindowOptions(config.ExplodingWindows, config.NoisyWindows);
}

}  // namespace

const std::vector<tui::MenuItem>& BarItems() {
  static const std::vector<tui::MenuItem> items = {
      {"BBS", 2, 1, kCmdBbs, "BBS Operations (ie, IMPORT, EXPORT, ADD)"},
      {"Read", 7, 1, kCmdRead, "Read Mail In Reader"},
      {"Utilities", 13, 1, kCmdUtilities, "Utilities (ie, Repair/Purge, Configuration)"},
  };
  return items;
}

// Quit carries code 13, which has no dispatch entry: the main loop returns on it before
// dispatching.
const std::vector<tui::MenuItem>& BbsMenuItems() {
  static const std::vector<tui::MenuItem> items = {
      {"Export", 1, 1, kCmdExport, "Export Mail for Uploading"},
      {"Import", 2, 1, kCmdImport, "Import Downloaded Mail Into Reader"},
      {"Call BBS", 3, 1, kCmdCall, "Send Replies to a QWK BBS, Fetch and Import its New Mail"},
      {"Network", 4, 1, kCmdNetwork, "Show or Edit How to Call a QWK BBS over the Network"},
      {"Add", 5, 1, kCmdAdd, "Add a BBS to the Reader"},
      {"Delete", 6, 1, kCmdDelete, "Delete a BBS from Reader"},
      {"Quit", 7, 1, kCmdQuit, "Leave the Reader"},
  };
  return items;
}

const std::vector<tui::MenuItem>& UtilitiesMenuItems() {
  static const std::vector<tui::MenuItem> items = {
      {"Repair/Purge", 1, 1, kCmdRepairPurge, "Repair/Purge Mail From Reader Mail File"},
      {"Edit Macro", 2, 1, kCmdEditMacro, "Edit a Keyboard Macro"},
      {"Configuration", 3, 1, kCmdConfiguration, "Change Reader's Configuration"},
      {"Tag Lines", 4, 1, kCmdTagLines, "Edit your Tag Line(s) and Tag Line Options."},
      {"Colors", 5, 2, kCmdColors, "Edit the Colors used by the Reader"},
      {"DOS Shell", 6, 1, kCmdDosShell, "Shell To DOS (Alt-D From Anywhere)"},
  };
  return items;
}

namespace {

// What F1 shows on the bar and in its submenus: the menus and the keys that work
// everywhere.
const std::vector<tui::HelpLine>& MainMenuHelp() {
  // A row with an empty first text continues the explanation of the row above.
  static const std::vector<tui::HelpLine> lines = {
      {"BBS", "Export, Import, Call BBS, Network (how to call it),"},
      {"", "Add, Delete a BBS; Quit"},
      {"Read", "the reader over the message base"},
      {"Utilities", "Repair/Purge, Edit Macro, Configuration, Tag Lines,"},
      {"", "Colors, DOS Shell"},
      {"Arrows, Ctrl-E/X/S/D", "move the highlight"},
      {"Home, End", "first, last entry"},
      {"Enter, pick letter", "choose the entry"},
      {"Esc, right button", "leave the menu (on the bar: end the program)"},
      {"Alt-D", "DOS shell, from any screen"},
      {"Ctrl-F10", "record a keyboard macro, from any screen"},
      {"F1", "the keys of the screen you are on"},
  };
  return lines;
}

}  // namespace

tui::Menu BuildMainMenu() {
  tui::Menu bar(tui::MenuOrientation::kHorizontal, kBarLeft, kBarTop, kBarRight,
                reader::ProgramMenuColors(), tui::kLastScreenRow);
  const auto& items = BarItems();
  // The items are taken by position: 0 is BBS, 1 is Read, 2 is Utilities. Reordering BarItems
  // would hang a submenu under the wrong entry.
  bar.AddSubmenu(items[0], BuildSubmenu(kBbsMenuLeft, BbsMenuItems()));
  bar.AddItem(items[1]);
  bar.AddSubmenu(items[2], BuildSubmenu(kUtilitiesMenuLeft, UtilitiesMenuItems()));
  bar.SetKeyHelp(" Menus and Keys ", MainMenuHelp());
  ApplyMenuSettings(bar);
  return bar;
}

tui::Menu& MainMenu() {
  return Instance().Get();
}

void BuildMenus() {
  Instance().Install();
  reader::InstallReaderMenu();
  composer::InstallEditorMenu();
}

void DropMenus() {
  // Also reached at the end of a batch run, which does not call BuildMenus itself, so a menu may
  // not exist here.
  Instance().Dispose();
  reader::DisposeReaderMenu();
  composer::DisposeEditorMenu();
}

void RebuildMenus() {
  // The configuration and colour hooks are set before the menus are built, so a call can come
  // first.
  if (!Instance().Exists()) {
    BuildMenus();
    return;
  }
  // Taken off the screen and, when it was shown, drawn again at once with the new colours
  // and window effects (a colour edit shows them while its list is still open); the
  // highlights and the open submenu stay.
  tui::Menu& bar = Instance().Get();
  // Has to be asked before Erase, which takes the bar off the screen.
  const bool shown = bar.IsShown();
  bar.Erase();
  ApplyMenuSettings(bar);
  if (shown) bar.Redraw();
  reader::InstallReaderMenu();
  composer::InstallEditorMenu();
}

}  // namespace zr::core
