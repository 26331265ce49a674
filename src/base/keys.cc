#include "base/keys.h"

#include "fields/text.h"

namespace zr::base {

namespace {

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

int32_t ParseNumber(const std::string& s) {
  int32_t value = 0;
  return fields::TryParseNumber(s, value) ? value : 0;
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
      return PadExact(r.BbsId, 4) + PadExact(fields::UpperCase(r.Conference), 7) +
             PadExact(fields::TrimBlanks(r.Number), 4);
    case 2:
      return PadExact(r.To, 15);
    case 3:
      return PadRight(fields::UpperCase(r.Conference), 15);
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
  return BuildKey(DecodeHeader(bytes.first<kRecordHeaderSize>()), index);
}

}  // namespace zr::base
