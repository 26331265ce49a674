// Owns the real terminal: ncursesw for output, raw input bytes fed to the input parser,
// the alternate screen, and giving the terminal back on every way out (normal end,
// exception, SIGTERM/SIGHUP/SIGINT, a fatal signal). With terminal_type.cc, which checks
// the terminal's type first, the only user of <ncurses.h>; the signals, the terminal mode
// and the raw input and output bytes go through the platform.
#pragma once

#include <memory>

#include "tui/terminal.h"
#include "tui/terminal_type.h"

namespace zr::tui {

// Takes over the terminal on standard input/output. Throws UnusableTerminal when its type
// cannot be drawn on, std::runtime_error when it is not a terminal or ncurses cannot
// start. The terminal is restored when the object dies.
std::unique_ptr<Terminal> OpenNcursesTerminal(bool mouse);

}  // namespace zr::tui
