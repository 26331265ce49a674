// Owns how the benchmark measures: each measurement runs in a child process of its own,
// so that one side's memory and caches never count for the other, and reports its wall
// time and the growth of its peak resident size while the timed work ran; and the
// outside programs and plain writes that give the references.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace zr::bench {

struct Measurement {
  bool ok = false;
  double seconds = 0;
  int64_t peakGrowthKiB = 0;  // highest resident size during the work minus the size before
  std::string error;
};

// Runs `prepare` (untimed) and then `work` (timed) in a forked child.
Measurement MeasureInChild(const std::function<void()>& prepare, const std::function<void()>& work);

// Seconds for a sequential write of `bytes` bytes committed with fdatasync: the write limit.
double MeasureWrite(const std::string& directory, int64_t bytes);

// Runs a program (argv[0] a path) in `directory` with its output thrown away (its standard
// output into `outputFile` when one is named); its wall time and its own peak resident
// size. Throws unless it exits with one of `okCodes`.
struct ProgramRun {
  double seconds = 0;
  int64_t peakKiB = 0;
};
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& directory,
                      std::initializer_list<int> okCodes = {0}, const std::string& outputFile = "");

int64_t FileSize(const std::string& path);
// Copies a file and commits the copy to disk.
void CopyFile(const std::string& from, const std::string& to);
void RemoveTree(const std::string& path);
std::string MakeTempDirectory();

}  // namespace zr::bench
