// Owns BlockBuffer, the program-wide copy of the text block marked last in any memo view
// (the reader's message view or a composition), and the identity of the view it was
// marked in. Copy, move and quote insert from it. Relies on nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zr::reader {

inline constexpr size_t kMaxBlockBytes = 65535;

struct BlockBufferData {
  std::vector<uint8_t> bytes;   // at most kMaxBlockBytes
  const void* owner = nullptr;  // the view (or its user) the block was marked in
  bool utf8 = false;            // the bytes are UTF-8, else code page 437
};

BlockBufferData& BlockBuffer();
// Replaces the buffer with a newly marked block (cut to kMaxBlockBytes).
void SetBlockBuffer(std::vector<uint8_t> bytes, const void* owner, bool utf8);

}  // namespace zr::reader
