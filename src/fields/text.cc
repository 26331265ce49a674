/*
 * Works on single bytes without consulting the locale. UpperCase applies UpperCaseChar to each
 * byte, so the length of a string never changes, while trimming and number parsing stand on their
 * own.
 */
#include "fields/text.h"

#include <array>
#include <limits>

namespace zr::fields {
namespace {

// Upper case of bytes 129 to 167, at position byte - 129; 0 marks a byte that stays.
constexpr std::array<uint8_t, 39> kAccentedUpper = {
    154, 144, 65, 142, 65, 143, 128, 69, 69, 69,   // 129-138
    73,  73,  73, 0,   0,  0,   146, 0,  79, 153,  // 139-148
    79,  85,  85, 89,  0,  0,   0,   0,  0,  0,    // 149-158
    0,   65,  73, 79,  85, 165, 0,   65, 79,       // 159-167
};

}  // namespace

std::string TrimBlanks(const std::string& s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
  // For a string of blanks alone both indexes meet at the end, which gives an empty result.
  return s.substr(first, last - first);
}

uint8_t UpperCaseChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c >= 129 && c <= 167) {
    // Byte 129 reads index 0 and becomes 154; byte 142 reads a 0 and is returned unchanged.
    const uint8_t mapped = kAccentedUpper[c - 129];
    if (mapped != 0) return mapped;
  }
  return c;
}

std::string UpperCase(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(UpperCaseChar(static_cast<uint8_t>(c)));
  return out;
}

bool TryParseNumber(const std::string& s, int32_t& value) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  size_t i = 0;
  bool negative = false;
  if (i < end && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == end) return false;
  int64_t magnitude = 0;
  // One more than the largest int32_t, 2147483648, because the magnitude of the smallest negative
  // value must still pass.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < end; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    magnitude = magnitude * 10 + (s[i] - '0');
    // Checked after each digit, so a long run of digits is refused before the 64-bit magnitude can
    // overflow.
    if (magnitude > kLimit) return false;
  }
  // "-2147483648" is accepted, but the same digits without a minus do not fit.
  if (!negative && magnitude == kLimit) return false;
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace zr::fields
