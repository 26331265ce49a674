// The program-wide block buffer.
#include "reader/block_buffer.h"

namespace zr::reader {

// Holds one process-wide block, built on the first call; setting a new one replaces bytes, owner
// and encoding together.
BlockBufferData& BlockBuffer() {
  static BlockBufferData buffer;
  return buffer;
}

void SetBlockBuffer(std::vector<uint8_t> bytes, const void* owner, bool utf8) {
  if (bytes.size() > kMaxBlockBytes) bytes.resize(kMaxBlockBytes);
  BlockBuffer() = {std::move(bytes), owner, utf8};
}

}  // namespace zr::reader
