/*
 * Starts programs with fork and execv and reports how they ended. StartChild uses a close-on-exec
 * pipe to tell a failed start from a running child. For captured runs, PumpStreams then serves
 * output, errors and input in one poll loop until the three pipes are closed, and only then is the
 * child reaped. Attached runs skip the pipes and just wait. Scoped objects restore signal
 * dispositions, close pipe ends and reap the child if a sink throws.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/directory.h"
#include "platform/environment.h"

namespace zr::platform {
namespace {

// Both ends of a pipe, closed when it goes out of scope.
struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
  Pipe() = default;
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  int Open() {
    int ends[2];
    // Close-on-exec removes the pipe ends from the child at execv; the copies dup2 makes lack the
    // flag and stay as its standard streams.
    if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
    readEnd = ends[0];
    writeEnd = ends[1];
    return 0;
  }
  void CloseRead() { CloseEnd(readEnd); }
  void CloseWrite() { CloseEnd(writeEnd); }
  static void CloseEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    // The -1 lets an end be closed early without the destructor closing a reused number.
    fd = -1;
  }
};

// How the child's standard streams are connected: -1 keeps the program's own stream.
struct ChildStreams {
  int input = -1;
  int output = -1;
  int error = -1;
  bool inputFromNull = false;
};

// The argument vector prepared before fork, so that the child only makes system calls.
struct PreparedArguments {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<char*> pointers;
  // `pointers` refers into this object's own strings, so a copy would still point into the
  // original.
  explicit PreparedArguments(const std::vector<std::string>& given) : arguments(given) {
    // Resolved before the fork because the child changes directory before execv; argv[0] keeps the
    // text as given.
    program =
        arguments[0].empty() || arguments[0][0] == '/' ? arguments[0] : FullPath(arguments[0]);
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
  }
};

// Ignored and blocked signals survive execv, so without this the child would inherit the SIGPIPE,
// SIGINT or SIGQUIT ignored around its start.
void ResetSignalsInChild() {
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH, SIGCHLD}) {
    ::sigaction(sig, &standard, nullptr);
  }
}

[[noreturn]] void FailInChild(int reportFd) {
  // Saved first, since the write may change errno.
  int error = errno;
  ssize_t ignored = ::write(reportFd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

[[noreturn]] void RunInChild(const PreparedArguments& prepared, const std::string& directory,
                             const ChildStreams& streams, int reportFd) {
  ResetSignalsInChild();
  if (!directory.empty() && ::chdir(directory.c_str()) != 0) FailInChild(reportFd);
  int input = streams.input;
  if (streams.inputFromNull) {
    input = ::open("/dev/null", O_RDONLY);
    if (input < 0) FailInChild(reportFd);
  }
  if (input >= 0 && ::dup2(input, STDIN_FILENO) < 0) FailInChild(reportFd);
  if (streams.output >= 0 && ::dup2(streams.output, STDOUT_FILENO) < 0) FailInChild(reportFd);
  if (streams.error >= 0 && ::dup2(streams.error, STDERR_FILENO) < 0) FailInChild(reportFd);
  ::execv(prepared.program.c_str(), prepared.pointers.data());
  // Reached only when execv failed, as success does not return.
  FailInChild(reportFd);
}

// Starts the child; on success `pid` is set and 0 returned, otherwise the errno of the
// failed start (the child has then already been reaped).
int StartChild(const ChildRequest& request, const ChildStreams& streams, pid_t& pid) {
  if (request.arguments.empty() || request.arguments[0].empty()) return EINVAL;
  PreparedArguments prepared(request.arguments);
  Pipe report;
  if (int result = report.Open(); result != 0) return result;
  pid = ::fork();
  if (pid < 0) return errno;
  if (pid == 0) RunInChild(prepared, request.workingDirectory, streams, report.writeEnd);
  // While the parent held this end, the read below could never see the end of the pipe.
  report.CloseWrite();
  int childError = 0;
  ssize_t got;
  do {
    // A successful execv closes the child's end and the read gives 0. A failed one sends its
    // errno: for a missing program ENOENT arrives as one whole int and becomes the return value.
    got = ::read(report.readEnd, &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof childError)) {
    // The failed child is exiting; waiting for it leaves no zombie.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return childError != 0 ? childError : ENOEXEC;
  }
  return 0;
}

void WaitForChild(pid_t pid, ChildResult& result) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // The result keeps exitCode -1, so Succeeded stays false.
    if (errno != EINTR) return;
  }
  // A child that calls exit(3) gives exitCode 3 and signal 0; one killed by SIGTERM gives exitCode
  // -1 and signal 15.
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

// Reads one chunk from `fd` into the sink; false at the end of the stream.
bool PassChunk(int& fd, OutputStream stream, const OutputSink& sink) {
  char buffer[4096];
  ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (got <= 0) {
    Pipe::CloseEnd(fd);
    return false;
  }
  // The view points into the local buffer, so a sink that keeps the bytes must copy them.
  if (sink) sink(stream, std::string_view(buffer, static_cast<size_t>(got)));
  return true;
}

// Writes what the child's input pipe takes now; closes it when all is written or the
// child stopped reading.
void FeedChunk(int& fd, const std::string& input, size_t& written) {
  // The pipe is non-blocking and takes what fits: if 65536 of 100000 bytes go in, `written` leaves
  // 34464 for the next round.
  ssize_t put = ::write(fd, input.data() + written, input.size() - written);
  if (put < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // With SIGPIPE ignored, a child that closed its input shows up here as EPIPE.
  if (put < 0) {
    Pipe::CloseEnd(fd);
    return;
  }
  written += static_cast<size_t>(put);
  if (written == input.size()) Pipe::CloseEnd(fd);
}

void PumpStreams(int& outFd, int& errFd, int& inFd, const std::string& input,
                 const OutputSink& sink) {
  size_t written = 0;
  if (inFd >= 0 && input.empty()) Pipe::CloseEnd(inFd);
  // Serving the streams together avoids a deadlock in which the child blocks on one full pipe
  // while the parent waits on another.
  while (outFd >= 0 || errFd >= 0 || inFd >= 0) {
    // poll skips negative descriptors, so closed ends can stay in the table.
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A hang-up also leads to a read, which collects what is left and then meets the end of the
    // stream.
    if (fds[0].revents) PassChunk(outFd, OutputStream::Standard, sink);
    if (fds[1].revents) PassChunk(errFd, OutputStream::Error, sink);
    if (fds[2].revents & POLLOUT) {
      FeedChunk(inFd, input, written);
    } else if (fds[2].revents) {
      // An error without POLLOUT means nobody reads any more; left open, it would make poll return
      // at once forever.
      Pipe::CloseEnd(inFd);
    }
  }
}

// Keeps a signal's disposition changed for the life of the object.
class ScopedSignal {
 public:
  ScopedSignal(int sig, void (*handler)(int)) : sig_(sig) {
    struct sigaction changed {};
    changed.sa_handler = handler;
    ::sigemptyset(&changed.sa_mask);
    ::sigaction(sig_, &changed, &previous_);
  }
  ScopedSignal(const ScopedSignal&) = delete;
  ScopedSignal& operator=(const ScopedSignal&) = delete;
  ~ScopedSignal() { ::sigaction(sig_, &previous_, nullptr); }

 private:
  int sig_;
  struct sigaction previous_ {};
};

// Ends and reaps a child that is still running when its caller unwinds (a sink that
// throws), so that no child outlives the run that started it.
class RunningChild {
 public:
  explicit RunningChild(pid_t pid) : pid_(pid) {}
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  ~RunningChild() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  void Wait(ChildResult& result) {
    WaitForChild(pid_, result);
    // Once reaped, the pid may be reused, so the destructor must not signal it.
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  // Directories can carry the execute bit too, hence the test for a regular file.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

ChildResult RunCaptured(const ChildRequest& request, const OutputSink& sink) {
  ChildResult result;
  Pipe out, err, in;
  if ((result.startError = out.Open()) != 0 || (result.startError = err.Open()) != 0) {
    return result;
  }
  if (request.feedInput && (result.startError = in.Open()) != 0) return result;
  ChildStreams streams{in.readEnd, out.writeEnd, err.writeEnd, !request.feedInput};
  // A child that stops reading its input must not end this program through SIGPIPE.
  ScopedSignal noBrokenPipe(SIGPIPE, SIG_IGN);
  pid_t pid = -1;
  result.startError = StartChild(request, streams, pid);
  if (result.startError != 0) return result;
  result.started = true;
  // The parent's copies of the child's ends must go: an open write end would keep the pump from
  // seeing the end of output.
  out.CloseWrite();
  err.CloseWrite();
  in.CloseRead();
  RunningChild child(pid);
  // Only the parent's end becomes non-blocking; the child's standard input still blocks as
  // programs expect.
  if (in.writeEnd >= 0) ::fcntl(in.writeEnd, F_SETFL, O_NONBLOCK);
  PumpStreams(out.readEnd, err.readEnd, in.writeEnd, request.input, sink);
  child.Wait(result);
  return result;
}

ChildResult RunAttached(const ChildRequest& request) {
  ChildResult result;
  // Set before the fork, so no Ctrl-C can end the program between the start and the wait.
  ScopedSignal ignoreInterrupt(SIGINT, SIG_IGN);
  ScopedSignal ignoreQuit(SIGQUIT, SIG_IGN);
  pid_t pid = -1;
  result.startError = StartChild(request, ChildStreams{}, pid);
  if (result.startError != 0) return result;
  result.started = true;
  WaitForChild(pid, result);
  return result;
}

std::string FindProgramOnPath(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  std::string path = GetEnvironmentValue("PATH").value_or("");
  size_t start = 0;
  // The <= gives an empty last entry its turn: "/bin:" searches "/bin", then "." for the empty
  // part.
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string directory = path.substr(start, end - start);
    std::string candidate = JoinPath(directory.empty() ? "." : directory, name);
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

std::string OwnProgramDirectory() {
  std::error_code error;
  // On Linux this link names the running executable, whatever argv[0] or the current directory
  // says.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return self.parent_path().string();
}

}  // namespace zr::platform
