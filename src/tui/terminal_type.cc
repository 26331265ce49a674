#include "tui/terminal_type.h"

#include <cstdio>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>
#include <term.h>

#include "platform/environment.h"

namespace zr::tui {

std::string UnusableTerminalText(const std::string& type, bool known) {
  constexpr const char* kAdvice = "; set TERM to your terminal's type, such as xterm-256color.";
  if (type.empty()) return std::string("zephread needs to know the terminal's type") + kAdvice;
  if (!known) return "zephread does not know the terminal type \"" + type + "\"" + kAdvice;
  return "zephread needs a terminal that can place the cursor, which \"" + type + "\" cannot" +
         kAdvice;
}

// ncurses draws by moving the cursor: on a terminal that cannot the screen would stay
// blank, and for an unknown type initscr would end the program itself.
void RequireDrawableTerminal() {
  const std::string type = platform::GetEnvironmentValue("TERM").value_or("");
  int error = 0;
  if (type.empty() || setupterm(type.c_str(), fileno(stdout), &error) != OK)
    throw UnusableTerminal(UnusableTerminalText(type, false));
  const char* cursorAddress = tigetstr("cup");
  const bool addressable =
      cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) throw UnusableTerminal(UnusableTerminalText(type, true));
}

}  // namespace zr::tui
