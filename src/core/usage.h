// Owns `zephread --help`: whether the command line asks for it, and the text it prints
// (options, batch switches and their exit codes, the files read and written). Pure; the
// program's main prints the text and ends before anything is opened.
#pragma once

#include <string>

#include "core/command_line.h"

namespace zr::core {

// True when a parameter is exactly "--help" or "-h".
bool AsksForHelp(const Arguments& arguments);

std::string UsageText();

}  // namespace zr::core
