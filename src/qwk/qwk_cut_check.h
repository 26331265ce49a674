// Owns telling a complete QWK MESSAGES.DAT from one cut short at a message boundary, which
// reads without damage: what the packet says of its own size elsewhere is held against
// what the file holds: CONTROL.DAT's message count (when filled in), the .NDX files (a
// header block past the file's end) and HEADERS.DAT (a section for a header past the
// file's end). Pure functions over bytes and numbers.
//
//   .NDX record, 5 bytes: the 1-based block number of a message header as a Microsoft
//   Binary Format single (bytes 0-2 the mantissa, low byte first, bit 7 of byte 2 the
//   sign; byte 3 the exponent biased by 128, 0 for zero), then the conference's low byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zr::qwk {

// The header block numbers of an .NDX file's whole records (negative, fractional or huge
// values are left out: such an index is wrong, not a sign of a cut file).
std::vector<uint32_t> NdxHeaderBlocks(std::span<const uint8_t> ndx);

struct QwkSizeClaims {
  uint32_t controlTotal = 0;                    // CONTROL.DAT line 10; 0 = not told
  std::vector<std::vector<uint32_t>> ndxFiles;  // the header blocks of each .NDX file
  std::vector<size_t> sectionOffsets;           // the sections of HEADERS.DAT
};

// What shows that a MESSAGES.DAT of `fileSize` bytes, read without damage to its end, is
// cut short; "" when nothing does. `headerOffsets` are the offsets of the message headers
// read (deleted ones included). An index or a HEADERS.DAT counts only when everything it
// names inside the file is a header read: producers write wrong ones.
std::string CutShortEvidence(size_t fileSize, const std::vector<size_t>& headerOffsets,
                             const QwkSizeClaims& claims);

}  // namespace zr::qwk
