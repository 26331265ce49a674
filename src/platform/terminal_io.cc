/*
 * Polls and reads typed bytes, writes control strings and asks for the window size, directly on
 * the standard descriptors.
 */
#include "platform/terminal_io.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zr::platform {

int ReadTerminalInput(uint8_t* bytes, size_t size, int timeoutMs) {
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  // A timeout and an interrupted poll both give 0, so the caller can check its signal flags.
  if (poll(&input, 1, timeoutMs) <= 0) return 0;
  const ssize_t count = read(STDIN_FILENO, bytes, size);
  if (count > 0) return static_cast<int>(count);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;
}

void WriteTerminalBytes(const char* bytes) {
  // Flushed first, or buffered text would appear after these bytes.
  std::fflush(stdout);
  ssize_t ignored = write(STDOUT_FILENO, bytes, std::strlen(bytes));
  (void)ignored;
}

bool TerminalWindowSize(int& columns, int& rows) {
  struct winsize size {};
  // A terminal may report zero sizes, which count as unknown.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

}  // namespace zr::platform
