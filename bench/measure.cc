/*
 * Times work in forked children, runs outside programs under GNU time, and times a plain synced
 * write as a reference. MeasureInChild has its child prepare, reset the kernel's peak counter and
 * run the work, then takes a fixed-size report back through a pipe. RunProgram replaces its child
 * by exec and reads the peak from a temporary file instead. Both flush stdio before they fork,
 * since a child that inherits unwritten buffers could print them a second time.
 */
#include "bench/measure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace zr::bench {
namespace {

// Reads one number from the kernel's status text. For "VmRSS:" n is 6, so parsing starts at 7,
// past the tab; stoll skips the blanks and stops before the unit. A field that is not found gives
// 0.
int64_t StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::stoll(line.substr(n + 1));
  return 0;
}

// Writing 5 here sets the peak (VmHWM) back to the current resident size, so a high point reached
// during the preparation does not count for the work.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// Crosses the pipe as raw bytes, so it may hold plain values only: a std::string would carry a
// pointer that means nothing in the parent.
struct ChildReport {
  int ok;
  double seconds;
  int64_t peakGrowthKiB;
  char error[200];
};

// The steady clock does not jump when the system time is set; only the difference of two calls has
// a meaning.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Measurement MeasureInChild(const std::function<void()>& prepare,
                           const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(fds[0]);
    ChildReport report{};
    try {
      prepare();
      ResetPeak();
      // Taken after prepare, so what it left resident is the baseline: 50,000 before and a peak of
      // 62,000 report 12,000.
      int64_t before = StatusKiB("VmRSS:");
      double start = Now();
      work();
      report.seconds = Now() - start;
      report.peakGrowthKiB = StatusKiB("VmHWM:") - before;
      report.ok = 1;
    } catch (const std::exception& e) {
      std::snprintf(report.error, sizeof report.error, "%s", e.what());
    }
    ssize_t written = ::write(fds[1], &report, sizeof report);
    ::_exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 1);
  }
  ::close(fds[1]);
  ChildReport report{};
  // With the parent's write end closed, a child that dies before it reports ends this read with 0
  // bytes instead of leaving it blocked.
  ssize_t got = ::read(fds[0], &report, sizeof report);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Measurement m;
  if (got != static_cast<ssize_t>(sizeof report)) {
    m.error = "the measuring process died";
    return m;
  }
  m.ok = report.ok != 0;
  m.seconds = report.seconds;
  m.peakGrowthKiB = report.peakGrowthKiB;
  m.error = report.error;
  return m;
}

double MeasureWrite(const std::string& directory, int64_t bytes) {
  std::string path = directory + "/write-reference.bin";
  std::vector<char> block(1 << 20, 'x');
  double start = Now();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("write reference: cannot create " + path);
  // The last block is cut to fit: 2,500,000 bytes go out as two blocks of 1,048,576 and one of
  // 402,848.
  for (int64_t done = 0; done < bytes; done += static_cast<int64_t>(block.size())) {
    size_t n = static_cast<size_t>(std::min<int64_t>(bytes - done, block.size()));
    if (::write(fd, block.data(), n) != static_cast<ssize_t>(n)) throw std::runtime_error("write");
  }
  ::fdatasync(fd);
  ::close(fd);
  // The clock stops after the sync but before the unlink, so removing the file costs nothing here.
  double seconds = Now() - start;
  ::unlink(path.c_str());
  return seconds;
}

// The program runs under GNU time, which writes the program's own peak resident size: a
// child forked from this process would count this process's pages as its own.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& directory,
                      std::initializer_list<int> okCodes, const std::string& outputFile) {
  char statsPath[] = "/tmp/zephyrin-bench-rss-XXXXXX";
  int statsFd = ::mkstemp(statsPath);
  if (statsFd < 0) throw std::runtime_error("mkstemp");
  ::close(statsFd);
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", statsPath};
  timed.insert(timed.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  // The pointers lead into the strings of `timed`, which must stay unchanged until the exec.
  for (const std::string& a : timed) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(nullptr);
  double start = Now();
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    // Opened before the chdir, so a relative outputFile is resolved against the caller's
    // directory, not `directory`.
    const int out =
        outputFile.empty() ? null : ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 0);
    ::dup2(out < 0 ? null : out, 1);
    ::dup2(null, 2);
    if (::chdir(directory.c_str()) == 0) ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramRun run;
  run.seconds = Now() - start;
  std::ifstream stats(statsPath);
  stats >> run.peakKiB;
  ::unlink(statsPath);
  // A child ended by a signal has no exit code and counts as -1.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (std::find(okCodes.begin(), okCodes.end(), code) == okCodes.end())
    throw std::runtime_error(argv[0] + " ended with " + std::to_string(code));
  return run;
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

void CopyFile(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  // The copy is committed here, before any timing, so that a timed commit to disk pays
  // only for the workload's own changes.
  int fd = ::open(to.c_str(), O_WRONLY);
  if (fd >= 0) {
    ::fdatasync(fd);
    ::close(fd);
  }
}

void RemoveTree(const std::string& path) {
  std::filesystem::remove_all(path);
}

std::string MakeTempDirectory() {
  char pattern[] = "/tmp/zephyrin-bench-XXXXXX";
  if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
  return pattern;
}

}  // namespace zr::bench
