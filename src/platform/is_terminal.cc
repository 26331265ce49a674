/*
 * Asks isatty about each standard descriptor; one that is closed or redirected counts as no
 * terminal.
 */
#include "platform/is_terminal.h"

#include <unistd.h>

namespace zr::platform {

bool StandardInputIsTerminal() {
  return ::isatty(STDIN_FILENO) == 1;
}
bool StandardOutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}
bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace zr::platform
