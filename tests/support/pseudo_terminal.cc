/*
 * Forks a child onto a fresh pseudo-terminal, feeds it the typed bytes and collects its output
 * until its side closes or the time limit passes. The parent keeps the master end open throughout,
 * while the child opens the other end by name, makes it its standard streams and replaces itself
 * with the program. The window size is set before the fork, so the program finds it at its first
 * query. The child is reaped before the result is returned, whether it ended by itself or was
 * killed.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace zr::testing {
namespace {

// In the child: a new session whose controlling terminal is the pseudo-terminal's other
// end, the environment set up, then the program. Never returns.
[[noreturn]] void StartChild(const TerminalSetup& setup, const char* terminalName) {
  // Only a session leader without a controlling terminal can take one, so setsid has to come
  // before TIOCSCTTY.
  setsid();
  const int terminal = open(terminalName, O_RDWR);
  if (terminal < 0) _exit(127);
  ioctl(terminal, TIOCSCTTY, 0);
  dup2(terminal, STDIN_FILENO);
  dup2(terminal, STDOUT_FILENO);
  dup2(terminal, STDERR_FILENO);
  // When the descriptor is itself 0, 1 or 2, it already serves as a standard stream and must stay
  // open.
  if (terminal > STDERR_FILENO) close(terminal);
  if (setup.term) {
    setenv("TERM", setup.term->c_str(), 1);
  } else {
    unsetenv("TERM");
  }
  if (!setup.directory.empty() && chdir(setup.directory.c_str()) != 0) _exit(127);
  std::vector<char*> argv;
  for (const std::string& argument : setup.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and the buffered output that the
  // child inherited from the test process.
  _exit(127);
}

// Reads what the program writes until its side closes or the limit passes; false when
// the limit passed.
bool Drain(int master, std::string& output, std::chrono::steady_clock::time_point limit) {
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        limit - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd wait{master, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready == 0 ? false : true;
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) return true;  // EIO: every descriptor of the program's side is closed
    output.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace

TerminalRun RunOnPseudoTerminal(const TerminalSetup& setup) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    if (master >= 0) close(master);
    return run;
  }
  winsize size{};
  size.ws_col = static_cast<unsigned short>(setup.columns);
  size.ws_row = static_cast<unsigned short>(setup.rows);
  ioctl(master, TIOCSWINSZ, &size);
  const std::string terminalName = ptsname(master);
  const pid_t child = fork();
  if (child < 0) {
    close(master);
    return run;
  }
  if (child == 0) StartChild(setup, terminalName.c_str());
  if (!setup.typed.empty()) {
    ssize_t written = write(master, setup.typed.data(), setup.typed.size());
    (void)written;
  }
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(setup.limitSeconds);
  const bool ended = Drain(master, run.output, limit);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  // A child killed by a signal keeps exitCode at -1, but one that could not start the program
  // reports 127 here like any other exit code.
  if (ended && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

}  // namespace zr::testing
