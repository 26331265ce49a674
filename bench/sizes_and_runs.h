// Owns the command line of the benchmark's row programs (the thread and the fetch rows):
// "--sizes N,N..." and "--runs R", each over its default.
#pragma once

#include <vector>

namespace zr::bench {

struct SizesAndRuns {
  std::vector<int> sizes;
  int runs = 1;
};

// `defaults` with what the command line gives instead; runs at least 1.
SizesAndRuns ReadSizesAndRuns(int argc, char** argv, SizesAndRuns defaults);

}  // namespace zr::bench
