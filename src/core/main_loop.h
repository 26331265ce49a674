// Owns the main menu loop: show the main menu, wait for a choice, dispatch its code;
// until Quit, or until the user leaves the bar itself (Esc or the right mouse button),
// which ends the program exactly like Quit.
#pragma once

namespace zr::core {

void RunMainLoop();

}  // namespace zr::core
