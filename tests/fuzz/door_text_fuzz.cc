// Splits the input as a door report and checks the split's promises: the parts hold the
// report's bytes once each and in order, each part fits a message, every part but the last
// ends with the continuation marker and the last with one byte 26.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "door/door_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr;
  // With an odd first byte the rest is repeated to a length around the chunk's end, where
  // the line break search and the 13 10 pairs matter; otherwise it is the report as it is.
  if (size == 0) return 0;
  std::vector<uint8_t> report(data + 1, data + size);
  if (data[0] % 2 == 1 && !report.empty()) {
    const size_t length = door::kReportChunk - 64 + data[0];
    while (report.size() < length) report.insert(report.end(), data + 1, data + size);
    report.resize(length);
  }
  std::vector<std::vector<uint8_t>> parts = door::SplitDoorText(report);
  std::vector<uint8_t> joined;
  const std::span<const char> marker(door::kContinuedMarker.data(), door::kContinuedMarker.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::vector<uint8_t>& part = parts[i];
    bool last = i + 1 == parts.size();
    size_t tail = last ? 1 : marker.size();
    if (part.size() > door::kReportChunk + 36 || part.size() <= tail) std::abort();
    if (last ? part.back() != 26
             : !std::equal(marker.begin(), marker.end(), part.end() - static_cast<long>(tail))) {
      std::abort();
    }
    joined.insert(joined.end(), part.begin(), part.end() - static_cast<long>(tail));
  }
  if (joined != report) std::abort();
  return 0;
}
