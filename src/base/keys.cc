#include "base/keys.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fields/text.h"

namespace zr::base {

namespace {

// Appends `s` (cut to n characters when `cut`), then blanks up to n characters; with
// `upper`, the characters of `s` in upper case.
void AppendPadded(std::string& out, std::string_view s, size_t n, bool cut, bool upper = false) {
  const size_t from = out.size();
  out.append(cut ? s.substr(0, n) : s);
  if (upper) {
    for (size_t i = from; i < out.size(); ++i)
      out[i] = static_cast<char>(fields::UpperCaseChar(static_cast<uint8_t>(out[i])));
  }
  if (out.size() - from < n) out.append(n - (out.size() - from), ' ');
}

// Appends exactly n bytes holding the low `bits` bits of each character's code, most
// significant first; what does not fit is dropped, unused bits stay 0.
template <typename CodeOf>
void AppendPackedBits(std::string& out, std::string_view s, size_t n, int bits, CodeOf codeOf) {
  const size_t start = out.size();
  out.append(n, '\0');
  const unsigned mask = (1u << bits) - 1;
  uint32_t pending = 0;  // the low `pendingBits` bits are not yet written
  int pendingBits = 0;
  size_t at = 0;
  for (unsigned char c : s) {
    pending = (pending << bits) | (codeOf(c) & mask);
    pendingBits += bits;
    while (pendingBits >= 8) {
      if (at == n) return;
      pendingBits -= 8;
      out[start + at++] = static_cast<char>(pending >> pendingBits);
    }
    pending &= (1u << pendingBits) - 1;
  }
  if (pendingBits > 0 && at < n) out[start + at] = static_cast<char>(pending << (8 - pendingBits));
}

unsigned LetterCode(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1u;
  if (c >= 'a' && c <= 'z') return c - 'a' + 1u;
  return 0;
}

unsigned TextCode(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A' - 32u;
  if (c >= 33 && c <= 95) return c - 32u;
  return 0;
}

void AppendLongKey(std::string& out, int32_t n) {
  const uint32_t v = static_cast<uint32_t>(n) ^ 0x80000000u;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (24 - 8 * i)));
}

void AppendKey6(std::string& out, const MessageRecord& r) {
  AppendPackedBits(out, r.BbsId, 5, 5, LetterCode);
  AppendPackedBits(out, r.Conference, 12, 6, TextCode);
  AppendPackedBits(out, r.Subject, 23, 6, TextCode);
  AppendLongKey(out, ParseNumber(r.Number));
}

// The key of `index` as built, into `out` (whose memory is reused).
void BuildKeyInto(const MessageRecord& r, int index, std::string& out) {
  out.clear();
  switch (index) {
    case 1:
      AppendPadded(out, r.BbsId, 4, true);
      AppendPadded(out, r.Conference, 7, true, true);
      AppendPadded(out, fields::TrimBlanks(r.Number), 4, true);
      return;
    case 2:
      AppendPadded(out, r.To, 15, true);
      return;
    case 3:
      AppendPadded(out, r.Conference, 15, false, true);
      return;
    case 4:
      AppendPadded(out, r.BbsId, 8, false);
      return;
    case 5:
      out = std::to_string(r.PersonalRead);
      return;
    case 6:
    case 7:
      AppendKey6(out, r);
      if (index == 7) out.push_back(r.PersonalRead == 1 ? 'Y' : 'N');
      return;
    default:
      return;
  }
}

}  // namespace

size_t DeclaredKeyLength(int index) {
  if (index < 1 || index > kIndexCount) return 0;
  return kKeyLengths[static_cast<size_t>(index - 1)];
}

std::string PadExact(const std::string& s, size_t n) {
  std::string out;
  AppendPadded(out, s, n, true);
  return out;
}

std::string PadRight(const std::string& s, size_t n) {
  std::string out;
  AppendPadded(out, s, n, false);
  return out;
}

int32_t ParseNumber(const std::string& s) {
  int32_t value = 0;
  return fields::TryParseNumber(s, value) ? value : 0;
}

std::string LongToKey(int32_t n) {
  std::string out;
  AppendLongKey(out, n);
  return out;
}

std::string PackLetters(const std::string& s, size_t n) {
  std::string out;
  AppendPackedBits(out, s, n, 5, LetterCode);
  return out;
}

std::string PackText(const std::string& s, size_t n) {
  std::string out;
  AppendPackedBits(out, s, n, 6, TextCode);
  return out;
}

std::string BuildKey(const MessageRecord& r, int index) {
  std::string out;
  BuildKeyInto(r, index, out);
  return out;
}

void BuildKeys(const MessageRecord& r, KeySet& keys) {
  for (int index = 1; index <= 5; ++index)
    BuildKeyInto(r, index, keys[static_cast<size_t>(index - 1)]);
  std::string& key6 = keys[5];
  key6.clear();
  AppendKey6(key6, r);
  keys[6].assign(key6).push_back(r.PersonalRead == 1 ? 'Y' : 'N');
}

// A reorganisation asks for the keys of one record an index after another: the header is
// decoded and its seven keys built once, and kept while the same header bytes come back
// (compared whole, since the caller's buffer serves one record after another).
std::string BuildKeyOfStoredRecord(std::span<const uint8_t> bytes, int index) {
  if (bytes.size() < kRecordHeaderSize) return std::string();
  const std::span<const uint8_t, kRecordHeaderSize> header = bytes.first<kRecordHeaderSize>();
  if (index < 1 || index > kIndexCount) return BuildKey(DecodeHeader(header), index);
  thread_local std::array<uint8_t, kRecordHeaderSize> lastHeader{};
  thread_local KeySet lastKeys;
  thread_local bool built = false;
  if (!built || !std::equal(header.begin(), header.end(), lastHeader.begin())) {
    BuildKeys(DecodeHeader(header), lastKeys);
    std::copy(header.begin(), header.end(), lastHeader.begin());
    built = true;
  }
  return lastKeys[static_cast<size_t>(index - 1)];
}

}  // namespace zr::base
