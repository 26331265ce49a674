/*
 * Reads the command line as pairs of flag and value over the given defaults, passing over flags it
 * does not know.
 */
#include "bench/sizes_and_runs.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace zr::bench {

SizesAndRuns ReadSizesAndRuns(int argc, char** argv, SizesAndRuns defaults) {
  SizesAndRuns options = std::move(defaults);
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--runs") options.runs = std::max(1, std::atoi(value.c_str()));
    if (flag != "--sizes") continue;
    // A given list replaces the default one whole; "100,2000" yields 100, then 2000 from position
    // 4.
    options.sizes.clear();
    for (size_t start = 0; start < value.size();) {
      size_t comma = value.find(',', start);
      if (comma == std::string::npos) comma = value.size();
      options.sizes.push_back(std::atoi(value.substr(start, comma - start).c_str()));
      start = comma + 1;
    }
  }
  return options;
}

}  // namespace zr::bench
