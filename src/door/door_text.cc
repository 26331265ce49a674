#include "door/door_text.h"

#include <algorithm>

#include "base/message_record.h"

namespace zr::door {

namespace {

// Length of the part that starts at `begin` when the report goes on behind its chunk:
// up to and including the chunk's last line break (with the 10 of a 13 10 pair split by
// the chunk's end), or the whole chunk when the only break is its first byte or none.
size_t BreakLength(std::span<const uint8_t> report, size_t begin) {
  for (size_t p = kReportChunk; p > 1; --p) {
    uint8_t c = report[begin + p - 1];
    if (c != 13 && c != 10) continue;
    bool pairSplit = c == 13 && p == kReportChunk && report[begin + p] == 10;
    return pairSplit ? p + 1 : p;
  }
  return kReportChunk;
}

}  // namespace

std::vector<std::vector<uint8_t>> SplitDoorText(std::span<const uint8_t> report) {
  std::vector<std::vector<uint8_t>> parts;
  size_t begin = 0;
  while (begin < report.size()) {
    size_t left = report.size() - begin;
    size_t length = left <= kReportChunk ? left : BreakLength(report, begin);
    // A 13 10 pair split by the chunk's end can take the report's very last byte along:
    // that part is then the last one.
    bool last = length == left;
    std::vector<uint8_t> part(report.begin() + static_cast<long>(begin),
                              report.begin() + static_cast<long>(begin + length));
    if (last) {
      part.push_back(base::kEndOfText);
    } else {
      part.insert(part.end(), kContinuedMarker.begin(), kContinuedMarker.end());
    }
    parts.push_back(std::move(part));
    begin += length;
  }
  return parts;
}

}  // namespace zr::door
