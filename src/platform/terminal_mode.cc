/*
 * Keeps one copy of the terminal's settings and puts it back on request; saving must come before
 * switching to raw input.
 */
#include "platform/terminal_mode.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>

namespace zr::platform {
namespace {

struct termios gOriginal;
std::atomic<bool> gHaveOriginal{false};

}  // namespace

bool SaveTerminalMode() {
  if (tcgetattr(STDIN_FILENO, &gOriginal) != 0) return false;
  // Set only after the copy is filled, so a restore from a signal handler never uses an unfilled
  // one.
  gHaveOriginal.store(true);
  return true;
}

void MakeTerminalRaw() {
  struct termios raw {};
  if (tcgetattr(STDIN_FILENO, &raw) != 0) return;
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | ISTRIP));
  raw.c_lflag &= static_cast<tcflag_t>(~(ISIG | IEXTEN | ICANON | ECHO));
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void RestoreTerminalMode(TerminalRestore how) {
  if (!gHaveOriginal.load()) return;
  tcsetattr(STDIN_FILENO, how == TerminalRestore::DiscardInput ? TCSAFLUSH : TCSANOW, &gOriginal);
}

}  // namespace zr::platform
