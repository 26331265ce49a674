#include "base/keys.h"

#include <limits>

namespace zr::base {

namespace {

// Upper case of bytes 129 to 167, at position byte - 129; 0 marks a byte that stays.
constexpr std::array<uint8_t, 39> kAccentedUpper = {
    154, 144, 65, 142, 65, 143, 128, 69, 69, 69,   // 129-138
    73,  73,  73, 0,   0,  0,   146, 0,  79, 153,  // 139-148
    79,  85,  85, 89,  0,  0,   0,   0,  0,  0,    // 149-158
    0,   65,  73, 79,  85, 165, 0,   65, 79,       // 159-167
};

// Writes the low `bits` bits of each character's code, most significant first, into a
// stream of exactly n bytes; what does not fit is dropped, unused bits stay 0.
template <typename CodeOf>
std::string PackBits(const std::string& s, size_t n, int bits, CodeOf codeOf) {
  std::string out(n, '\0');
  const size_t capacity = n * 8;
  size_t bit = 0;
  for (unsigned char c : s) {
    const unsigned code = codeOf(c);
    for (int b = bits - 1; b >= 0; --b, ++bit) {
      if (bit >= capacity) return out;
      if ((code >> b) & 1u) out[bit / 8] = static_cast<char>(out[bit / 8] | (0x80 >> (bit % 8)));
    }
  }
  return out;
}

std::string RecordKey6(const MessageRecord& r) {
  return PackLetters(r.BbsId, 5) + PackText(r.Conference, 12) + PackText(r.Subject, 23) +
         LongToKey(ParseNumber(r.Number));
}

}  // namespace

size_t DeclaredKeyLength(int index) {
  if (index < 1 || index > kIndexCount) return 0;
  return kKeyLengths[static_cast<size_t>(index - 1)];
}

std::string PadExact(const std::string& s, size_t n) {
  std::string out = s;
  out.resize(n, ' ');
  return out;
}

std::string PadRight(const std::string& s, size_t n) {
  if (s.size() >= n) return s;
  return PadExact(s, n);
}

std::string TrimBlanks(const std::string& s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
  return s.substr(first, last - first);
}

uint8_t UpperCaseChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c >= 129 && c <= 167) {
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
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < end; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    magnitude = magnitude * 10 + (s[i] - '0');
    if (magnitude > kLimit) return false;
  }
  if (!negative && magnitude == kLimit) return false;
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

int32_t ParseNumber(const std::string& s) {
  int32_t value = 0;
  return TryParseNumber(s, value) ? value : 0;
}

std::string LongToKey(int32_t n) {
  const uint32_t v = static_cast<uint32_t>(n) ^ 0x80000000u;
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
  return out;
}

std::string PackLetters(const std::string& s, size_t n) {
  return PackBits(s, n, 5, [](unsigned char c) -> unsigned {
    if (c >= 'A' && c <= 'Z') return c - 'A' + 1u;
    if (c >= 'a' && c <= 'z') return c - 'a' + 1u;
    return 0;
  });
}

std::string PackText(const std::string& s, size_t n) {
  return PackBits(s, n, 6, [](unsigned char c) -> unsigned {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A' - 32u;
    if (c >= 33 && c <= 95) return c - 32u;
    return 0;
  });
}

std::string BuildKey(const MessageRecord& r, int index) {
  switch (index) {
    case 1:
      return PadExact(r.BbsId, 4) + PadExact(UpperCase(r.Conference), 7) +
             PadExact(TrimBlanks(r.Number), 4);
    case 2:
      return PadExact(r.To, 15);
    case 3:
      return PadRight(UpperCase(r.Conference), 15);
    case 4:
      return PadRight(r.BbsId, 8);
    case 5:
      return std::to_string(r.PersonalRead);
    case 6:
      return RecordKey6(r);
    case 7:
      return RecordKey6(r) + (r.PersonalRead == 1 ? "Y" : "N");
    default:
      return std::string();
  }
}

std::string BuildKeyOfStoredRecord(std::span<const uint8_t> bytes, int index) {
  if (bytes.size() < kRecordHeaderSize) return std::string();
  return BuildKey(DecodeHeader(bytes.data()), index);
}

}  // namespace zr::base
