// Block file bytes to memo text.
#include "tui/block_file_text.h"

namespace zr::tui {

// Copies bytes until a 26 or the end, turning each line break into one CR LF.
std::vector<uint8_t> BlockFileText(std::span<const uint8_t> bytes) {
  constexpr uint8_t kCr = 13, kLf = 10, kEnd = 26;
  std::vector<uint8_t> text;
  text.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size() && bytes[at] != kEnd; ++at) {
    const uint8_t byte = bytes[at];
    if (byte != kCr && byte != kLf) {
      text.push_back(byte);
      continue;
    }
    // Skips the LF of a pair so it counts once: 13 10 10 gives two breaks.
    if (byte == kCr && at + 1 < bytes.size() && bytes[at + 1] == kLf) ++at;
    text.push_back(kCr);
    text.push_back(kLf);
  }
  return text;
}

}  // namespace zr::tui
