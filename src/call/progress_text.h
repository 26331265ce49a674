// Owns the words and the bar of the Call BBS window: what a transfer has moved (of how
// much, where the server told), at what rate, and a row of blocks filled in proportion.
// Pure functions of the counts.
#pragma once

#include <cstdint>
#include <string>

namespace zr::call {

struct TransferProgress {
  int64_t moved = 0;         // bytes received or sent so far
  int64_t total = 0;         // the bytes to come, 0 when the server did not tell
  bool receiving = true;     // a download (else an upload)
  int64_t milliseconds = 0;  // since the transfer began
};

// "Waiting for the BBS..." before the first byte, else "Receiving 1,234 of 5,678 bytes at
// 12 KB/s" ("Sending ..."; without "of ..." when the total is unknown).
std::string ProgressLine(const TransferProgress& progress);

// "12 B/s", "345 KB/s" (from 10 KB/s), "12 MB/s" (from 10 MB/s).
std::string RateText(int64_t bytesPerSecond);

// `width` cells of code page 437 blocks, the share moved full and the rest shaded, and the
// percentage ("████░░░░  50%"); "" when the total is unknown.
std::string ProgressBar(const TransferProgress& progress, int width);

}  // namespace zr::call
