// Owns the configuration file: its name (CONFIG.ZYR unless /CONFIGFILE names another),
// LoadConfig at start-up (creating the file with defaults on a first run, converting a
// file of the previous version, refusing a file of the wrong size) and SaveConfig.
// Relies on the screen services for its messages and the platform for files and paths.
#pragma once

#include <string>

#include "settings/reader_config.h"

namespace zr::settings {

inline constexpr char kDefaultConfigFileName[] = "CONFIG.ZYR";

// The name the program uses; the start-up sets it from /CONFIGFILE when given (an
// argument that is missing makes it the empty string).
std::string& ConfigFileName();

// Fills Config() from ConfigFileName():
// - missing: shows the busy box "<name> not Found - Creating New Configuration File." for
//   one second, writes the defaults (archivers by the program search, the work directory
//   as the full path of "work") and pushes the keys "U" and "C" into the keyboard buffer,
//   so that the main menu opens the configuration dialog at once; a file that cannot be
//   created ends the program through FatalError ("Unable to Create Configuration File!");
// - 530 bytes: converts it, writes the tag-line file (line 1 = the old tag line) and then
//   the new 469 bytes (see the .cc for the order and its failures);
// - neither 469 nor 530 bytes: "Configuration file (<name>) is wrong size!  Delete and
//   try again!" and ProgramExit{1}.
// Finally hands the exploding and noisy settings to the windows.
void LoadConfig();

// Writes Config() to ConfigFileName(); "Unable to save configuration file!" when the
// file cannot be created (the settings stay in memory).
void SaveConfig();

// The full path of `name` completed from the current directory, as a setting stores it;
// `name` itself when the full path is longer than a path field's 65 characters (it would
// be cut on saving and then name another place).
std::string FullPathForConfig(const std::string& name);

// The defaults of a new configuration: archivers searched, work directory completed
// from the current directory (the directory itself is not created).
ReaderConfig CreationDefaults();

}  // namespace zr::settings
