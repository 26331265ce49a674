#include "core/main_loop.h"

#include "core/main_commands.h"
#include "core/main_menu.h"

namespace zr::core {

void RunMainLoop() {
  tui::Menu& menu = MainMenu();
  for (;;) {
    const tui::MenuResult choice = menu.Choose();
    // Leaving the bar takes the menu off the screen (the menu does so itself).
    if (choice.command == tui::MenuCommand::kLeave) return;
    if (choice.code == kCmdQuit) return;
    DispatchMainCommand(choice.code);
    // The reader leaves the menu's last command behind; reset it so the loop goes on.
    if (choice.code == kCmdRead) menu.ResetLastCommand();
  }
}

}  // namespace zr::core
