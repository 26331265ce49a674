/*
 * Turns the counts of one transfer into a status line and a bar, both computed anew on each call
 * with no state kept.
 */
#include "call/progress_text.h"

#include <algorithm>

#include "fields/visible_text.h"

namespace zr::call {
namespace {

constexpr char kFullBlock = '\xDB';
constexpr char kShadedBlock = '\xB0';

// Without the clamp a negative count would wrap to a huge unsigned number.
std::string Grouped(int64_t n) {
  return fields::GroupedNumber(static_cast<uint64_t>(std::max<int64_t>(n, 0)));
}

}  // namespace

std::string RateText(int64_t bytesPerSecond) {
  constexpr int64_t kKilo = 1024;
  // A unit starts at ten of itself: 10,239 stays in B/s, 10,240 becomes 10 KB/s.
  if (bytesPerSecond < 10 * kKilo) return Grouped(bytesPerSecond) + " B/s";
  if (bytesPerSecond < 10 * kKilo * kKilo) return Grouped(bytesPerSecond / kKilo) + " KB/s";
  return Grouped(bytesPerSecond / (kKilo * kKilo)) + " MB/s";
}

std::string ProgressLine(const TransferProgress& progress) {
  if (progress.moved <= 0) return "Waiting for the BBS...";
  // At least one millisecond is assumed, which avoids dividing by zero: 5000 bytes in 2000 ms give
  // 2500.
  const int64_t rate = progress.moved * 1000 / std::max<int64_t>(progress.milliseconds, 1);
  std::string line = progress.receiving ? "Receiving " : "Sending ";
  line += Grouped(progress.moved);
  if (progress.total > 0) line += " of " + Grouped(progress.total);
  return line + " bytes at " + RateText(rate);
}

std::string ProgressBar(const TransferProgress& progress, int width) {
  if (progress.total <= 0 || width <= 0) return "";
  // Keeps `full` within 0 to `width`, so the shaded count below cannot go negative.
  const int64_t moved = std::clamp<int64_t>(progress.moved, 0, progress.total);
  // Computed in this order the product stays far below the range of int64_t for any
  // packet size a disk holds.
  const int full = static_cast<int>(moved * width / progress.total);
  const int percent = static_cast<int>(moved * 100 / progress.total);
  std::string bar(static_cast<size_t>(full), kFullBlock);
  bar.append(static_cast<size_t>(width - full), kShadedBlock);
  const std::string number = std::to_string(percent) + "%";
  // "0%" to "100%" take two to four characters, so the padded number is always five cells.
  return bar + std::string(5 - number.size(), ' ') + number;
}

}  // namespace zr::call
