// Owns how the benchmark measures: each measurement runs in a child process of its own,
// so that one side's memory and caches never count for the other, and reports its wall
// time and the growth of its peak resident size while the timed work ran.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zr::bench {

struct Measurement {
  bool ok = false;
  double seconds = 0;
  int64_t peakGrowthKiB = 0;  // highest resident size during the work minus the size before
  std::string error;
};

// Runs `prepare` (untimed) and then `work` (timed) in a forked child.
Measurement MeasureInChild(const std::function<void()>& prepare, const std::function<void()>& work);

// Sequential write (with a commit to disk) and read back of `bytes` bytes in `directory`.
struct DiskReference {
  double writeSeconds = 0;
  double readSeconds = 0;
};
DiskReference MeasureDisk(const std::string& directory, int64_t bytes);

int64_t FileSize(const std::string& path);
// Copies a file and commits the copy to disk.
void CopyFile(const std::string& from, const std::string& to);
void RemoveTree(const std::string& path);
std::string MakeTempDirectory();

}  // namespace zr::bench
