// Owns the real terminal: ncursesw for output, raw input bytes fed to the input parser,
// the alternate screen, and giving the terminal back on every way out (normal end,
// exception, SIGTERM/SIGHUP/SIGINT, a fatal signal). The only user of <ncurses.h>.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "tui/terminal.h"

namespace zr::tui {

// A terminal the program cannot draw on: its type is not set, not known, or it cannot
// place the cursor (TERM=dumb). The text is the whole message for the user.
class UnusableTerminal : public std::runtime_error {
 public:
  explicit UnusableTerminal(const std::string& text) : std::runtime_error(text) {}
};

// The message for a terminal of type `type` ("" when TERM is not set) that is not known
// (known false) or cannot place the cursor.
std::string UnusableTerminalText(const std::string& type, bool known);

// Takes over the terminal on standard input/output. Throws UnusableTerminal when its type
// cannot be drawn on, std::runtime_error when it is not a terminal or ncurses cannot
// start. The terminal is restored when the object dies.
std::unique_ptr<Terminal> OpenNcursesTerminal(bool mouse);

}  // namespace zr::tui
