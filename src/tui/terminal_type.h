// Owns the check, made before the ncurses backend takes the terminal, that the terminal's
// type can be drawn on: TERM is set, the terminal database knows it, and it can place the
// cursor (TERM=dumb cannot). Relies on the terminfo part of ncurses, kept in a file of its
// own because <term.h> defines macros such as `columns` and `lines`.
#pragma once

#include <stdexcept>
#include <string>

namespace zr::tui {

// A terminal the program cannot draw on. The text is the whole message for the user.
class UnusableTerminal : public std::runtime_error {
 public:
  explicit UnusableTerminal(const std::string& text) : std::runtime_error(text) {}
};

// The message for a terminal of type `type` ("" when TERM is not set) that is not known
// (known false) or cannot place the cursor.
std::string UnusableTerminalText(const std::string& type, bool known);

// Throws UnusableTerminal when the terminal on standard output cannot be drawn on.
void RequireDrawableTerminal();

}  // namespace zr::tui
