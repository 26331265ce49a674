// Owns running child programs: started directly from an argument vector (never through a
// shell), either with their output captured through pipes as it arrives, or attached to
// the terminal (the DOS shell). Also the search of a program on PATH.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::platform {

enum class OutputStream { Standard = 1, Error = 2 };

// Receives the child's output chunk by chunk, in the order the bytes arrive.
using OutputSink = std::function<void(OutputStream stream, std::string_view bytes)>;

struct ChildRequest {
  // argv[0] is the program file itself: a path, used as given (no PATH search); a
  // relative path is taken from the caller's current directory, not the working one.
  std::vector<std::string> arguments;
  std::string workingDirectory;  // "" = the caller's current directory
  // Bytes fed to the child's standard input through a pipe; without them standard input
  // is /dev/null.
  bool feedInput = false;
  std::string input;
};

struct ChildResult {
  bool started = false;  // false: the program could not be started, see startError
  int startError = 0;    // errno of the failed start (ENOENT, EACCES, ENOEXEC, ...)
  int exitCode = -1;     // 0 to 255 when the child ended by itself, else -1
  int signal = 0;        // the signal that ended the child, 0 when none did
  // True only for a child that started and ended by itself with exit code 0.
  bool Succeeded() const { return started && signal == 0 && exitCode == 0; }
};

// Runs the child with standard output and standard error through pipes, calling `sink`
// for every chunk read (a null sink drops the output), and waits for its end.
// The result's `started` tells whether it ran at all. Should the sink throw, the child
// is ended (SIGTERM) and reaped before the exception goes on.
ChildResult RunCaptured(const ChildRequest& request, const OutputSink& sink);

// Runs the child with the program's own standard input, output and error (the terminal)
// and waits for its end. While it runs the program ignores SIGINT and SIGQUIT, so that
// Ctrl-C typed in the child reaches only the child. The input fields of the request are
// not used: the child reads the terminal.
ChildResult RunAttached(const ChildRequest& request);

// Finds a program: a name holding "/" is checked as it stands; otherwise each directory
// of PATH is searched in order. Returns the path of the first executable regular file
// found, or "" when there is none.
std::string FindProgramOnPath(const std::string& name);

// The directory that holds the running program's own file ("" when it cannot be told).
std::string OwnProgramDirectory();

}  // namespace zr::platform
