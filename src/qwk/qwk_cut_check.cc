/*
 * Looks for signs that a message file lost its end, by comparing its size and the headers found in
 * it with what other files of the packet claim. CutShortEvidence tries the message total, then
 * each index, then the HEADERS.DAT offsets, and returns the first contradiction as text, or "" for
 * none. NdxHeaderBlocks decodes block numbers from raw index bytes.
 */
#include "qwk/qwk_cut_check.h"

#include <algorithm>
#include <optional>

#include "qwk/qwk_messages.h"

namespace zr::qwk {

namespace {

constexpr size_t kNdxRecordSize = 5;
constexpr int kMbfBias = 152;  // 128, and 24 bits of mantissa

// The whole, positive value of an MBF single below 2^31; false for anything else.
bool MbfBlockNumber(std::span<const uint8_t, 4> b, uint32_t& value) {
  const int exponent = b[3];
  if (exponent == 0 || (b[2] & 0x80) != 0) return false;
  // The sign bit's place is filled with the mantissa's implied leading 1. Hex bytes 00 00 20 83
  // give mantissa A00000 and shift 131 - 152 = -21, so the value is 5.
  const uint64_t mantissa =
      (static_cast<uint64_t>(b[2] | 0x80) << 16) | (static_cast<uint64_t>(b[1]) << 8) | b[0];
  const int shift = exponent - kMbfBias;
  // A shift of 8 would reach 2^31, and one of -24 or less leaves a value below 1.
  if (shift >= 8 || shift <= -24) return false;
  if (shift < 0) {
    // Bits that the shift would drop are a fraction, so 5.5 is refused.
    if ((mantissa & ((uint64_t{1} << -shift) - 1)) != 0) return false;
    value = static_cast<uint32_t>(mantissa >> -shift);
  } else {
    value = static_cast<uint32_t>(mantissa << shift);
  }
  return true;
}

}  // namespace

std::vector<uint32_t> NdxHeaderBlocks(std::span<const uint8_t> ndx) {
  std::vector<uint32_t> blocks;
  for (size_t at = 0; at + kNdxRecordSize <= ndx.size(); at += kNdxRecordSize) {
    uint32_t block = 0;
    if (MbfBlockNumber(ndx.subspan(at).first<4>(), block)) blocks.push_back(block);
  }
  return blocks;
}

namespace {

// The first of `offsets` past the file's end when every one inside it is a header's;
// nullopt when there is none or the list is not to be trusted.
std::optional<size_t> PastTheEnd(const std::vector<size_t>& offsets, size_t fileSize,
                                 const std::vector<size_t>& headerOffsets) {
  std::optional<size_t> past;
  for (size_t offset : offsets) {
    if (offset >= fileSize) {
      // The search goes on after this, because a later offset inside the file that matches no
      // header discredits the whole list.
      if (!past) past = offset;
    } else if (!std::binary_search(headerOffsets.begin(), headerOffsets.end(), offset)) {
      return std::nullopt;
    }
  }
  return past;
}

}  // namespace

std::string CutShortEvidence(size_t fileSize, const std::vector<size_t>& headerOffsets,
                             const QwkSizeClaims& claims) {
  if (claims.controlTotal > headerOffsets.size()) {
    return "CONTROL.DAT counts " + std::to_string(claims.controlTotal) + " messages, it holds " +
           std::to_string(headerOffsets.size());
  }
  // PastTheEnd uses a binary search, which needs sorted offsets.
  std::vector<size_t> headers = headerOffsets;
  std::sort(headers.begin(), headers.end());
  for (const std::vector<uint32_t>& blocks : claims.ndxFiles) {
    std::vector<size_t> offsets;
    for (uint32_t block : blocks) {
      // Blocks count from 1; 0 is skipped because subtracting 1 would wrap around.
      if (block > 0) offsets.push_back((static_cast<size_t>(block) - 1) * kQwkBlockSize);
    }
    if (std::optional<size_t> past = PastTheEnd(offsets, fileSize, headers)) {
      return "an index names block " + std::to_string(*past / kQwkBlockSize + 1) +
             ", the file has " + std::to_string(fileSize / kQwkBlockSize);
    }
  }
  if (std::optional<size_t> past = PastTheEnd(claims.sectionOffsets, fileSize, headers)) {
    return "HEADERS.DAT describes a message at byte " + std::to_string(*past) + ", the file has " +
           std::to_string(fileSize);
  }
  return "";
}

}  // namespace zr::qwk
