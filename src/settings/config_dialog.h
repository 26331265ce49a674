// Owns the "Change Configuration" dialog (main menu entry 14): a pick list of the 17
// settings, each chosen entry edited by its item (directory, archiver path, toggle, text,
// margin), the record written back when the list is left. Relies on the screen services;
// the menus are rebuilt through a hook, since the settings library sits below the core.
#pragma once

#include <functional>
#include <string>

namespace zr::settings {

inline constexpr int kConfigEntryCount = 17;

// The text entry `entry` (1 to 17) shows for the current settings, e.g.
// "Upload Dir             : /home/me/up" or "Exploding Windows      : YES".
std::string ConfigEntryText(int entry);

// Carries out the action of entry 1 to 17 on Config() (no saving).
void ChangeConfigEntry(int entry);

// Runs once the dialog has saved the settings; the core installs the rebuilding of the
// main, reader and editor menus with the main menu's cursor put on entry 14.
void SetConfigurationClosedHook(std::function<void()> hook);

// The dialog: the list reappears after each entry's action with the cursor on the entry
// used last; Esc saves the settings (SaveConfig) and runs the closed hook.
void ChangeConfiguration();

}  // namespace zr::settings
