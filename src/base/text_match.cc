// The case-blind word test of the text search.
#include "base/text_match.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/full_fields.h"
#include "fields/text.h"

namespace zr::base {

namespace {

// The code page 437 upper case of every byte.
const std::array<uint8_t, 256>& FoldTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
      t[static_cast<size_t>(c)] = fields::UpperCaseChar(static_cast<uint8_t>(c));
    }
    return t;
  }();
  return table;
}

}  // namespace

TextMatch::TextMatch(const std::vector<std::string>& needles) {
  const std::array<uint8_t, 256>& fold = FoldTable();
  auto probe = [&](const std::string& upper, size_t place) {
    Probe p{place, static_cast<uint8_t>(upper[place]), false};
    for (size_t byte = 128; byte < 256; ++byte) p.accented = p.accented || fold[byte] == p.upper;
    return p;
  };
  for (const std::string& word : needles) {
    if (word.empty()) continue;
    const std::string upper = fields::UpperCase(word);
    const bool known = std::any_of(needles_.begin(), needles_.end(),
                                   [&](const Needle& n) { return n.upper == upper; });
    if (known) continue;
    Needle needle{upper,
                  std::min(upper.size(), kWindow),
                  {},
                  probe(upper, 0),
                  probe(upper, upper.size() - 1)};
    for (size_t i = 0; i < needle.window; ++i) {
      const uint64_t place = uint64_t{1} << (needle.window - 1 - i);
      for (size_t byte = 0; byte < 256; ++byte)
        if (fold[byte] == static_cast<uint8_t>(upper[i])) needle.places[byte] |= place;
    }
    needles_.push_back(std::move(needle));
  }
}

namespace {

// Sixteen bytes of a text in one vector register (GCC vector extension: SSE2 on x86-64);
// lane k is byte k % 8 of word k / 8 on a little-endian machine.
static_assert(std::endian::native == std::endian::little);
typedef uint8_t Lanes __attribute__((vector_size(16)));
typedef uint64_t LaneWords __attribute__((vector_size(16)));
constexpr size_t kLanes = sizeof(Lanes);

// A probe's byte in every lane as the text's bytes are compared with it: an ASCII letter
// in lower case, to be compared with the text's bytes with bit 0x20 set (which gives that
// letter for its two cases only); and whether bytes above 127 may be it.
struct LaneProbe {
  Lanes wanted;
  Lanes setBits;
  Lanes accented;  // 0xFF in every lane when bytes above 127 may be it, else 0
};

LaneProbe MakeLaneProbe(uint8_t upper, bool accented) {
  const bool letter = upper >= 'A' && upper <= 'Z';
  const uint8_t setBits = letter ? 0x20 : 0;
  const uint8_t high = accented ? 0xFF : 0;
  return {Lanes{} + static_cast<uint8_t>(upper | setBits), Lanes{} + setBits, Lanes{} + high};
}

// Each lane 0xFF where the probe's byte may stand in the text, else 0 (without a branch,
// so that the loop over a text runs straight).
Lanes ProbeLanes(const LaneProbe& probe, const uint8_t* text) {
  Lanes bytes;
  std::memcpy(&bytes, text, kLanes);
  return reinterpret_cast<Lanes>((bytes | probe.setBits) == probe.wanted) |
         (reinterpret_cast<Lanes>(bytes >= 0x80) & probe.accented);
}

}  // namespace

// Long texts are sifted sixteen places at a time by the needle's first and last byte; the
// few places both may stand on are compared in full. The rest of the places, and short
// texts, go by windows.
bool TextMatch::FoundIn(const Needle& needle, std::string_view haystack) const {
  const size_t length = needle.upper.size();
  if (haystack.size() < length) return false;
  const uint8_t* text = reinterpret_cast<const uint8_t*>(haystack.data());
  const size_t places = haystack.size() - length + 1;
  const LaneProbe first = MakeLaneProbe(needle.first.upper, needle.first.accented);
  const LaneProbe last = MakeLaneProbe(needle.last.upper, needle.last.accented);
  size_t at = 0;
  for (; at + kLanes <= places; at += kLanes) {
    const LaneWords both = reinterpret_cast<LaneWords>(
        ProbeLanes(first, text + at) & ProbeLanes(last, text + at + needle.last.place));
    if ((both[0] | both[1]) == 0) continue;
    for (size_t half = 0; half < 2; ++half) {
      for (uint64_t hits = both[half]; hits != 0;) {
        const size_t inHalf = static_cast<size_t>(std::countr_zero(hits)) / 8;
        if (MatchesFrom(needle, text + at + half * 8 + inHalf, 0)) return true;
        hits &= ~(uint64_t{0xFF} << (inHalf * 8));
      }
    }
  }
  return FoundByWindows(needle, haystack, at);
}

// Each window of the needle's first bytes is read from its end backwards. The set of
// needle places still possible for what was read empties as soon as the bytes read are no
// piece of the needle; whenever they are the needle's start, the next window may begin
// there, so the window moves on to the latest such start (or a whole window on).
bool TextMatch::FoundByWindows(const Needle& needle, std::string_view haystack, size_t from) {
  const size_t length = needle.upper.size();
  const uint8_t* text = reinterpret_cast<const uint8_t*>(haystack.data());
  const size_t window = needle.window;
  const uint64_t wholeStart = uint64_t{1} << (window - 1);
  const size_t lastStart = haystack.size() - length;
  for (size_t at = from; at <= lastStart;) {
    size_t unread = window;
    size_t shift = window;
    for (uint64_t possible = ~uint64_t{0};;) {
      possible &= needle.places[text[at + unread - 1]];
      if (possible == 0) break;
      --unread;
      if ((possible & wholeStart) != 0) {
        if (unread == 0) {
          if (MatchesFrom(needle, text + at, window)) return true;
          break;
        }
        shift = unread;
      }
      possible <<= 1;
    }
    at += shift;
  }
  return false;
}

bool TextMatch::MatchesFrom(const Needle& needle, const uint8_t* text, size_t from) {
  const std::array<uint8_t, 256>& fold = FoldTable();
  for (size_t i = from; i < needle.upper.size(); ++i)
    if (fold[text[i]] != static_cast<uint8_t>(needle.upper[i])) return false;
  return true;
}

bool TextMatch::In(std::string_view haystack) const {
  return std::any_of(needles_.begin(), needles_.end(),
                     [&](const Needle& needle) { return FoundIn(needle, haystack); });
}

bool TextMatch::InMessage(const MessageRecord& header, std::span<const uint8_t> record) const {
  if (In(header.Subject) || In(header.From) || In(header.To)) return true;
  if (record.size() <= kRecordHeaderSize) return false;
  const auto text = record.subspan(kRecordHeaderSize);
  // memchr looks at many bytes at a time: the end mark is sought over every text.
  const void* end = std::memchr(text.data(), kEndOfText, text.size());
  const size_t length = end == nullptr
                            ? text.size()
                            : static_cast<size_t>(static_cast<const uint8_t*>(end) - text.data());
  const std::string_view view(reinterpret_cast<const char*>(text.data()), length);
  // The kludge lines at the top are machinery: only the full values among them count.
  const size_t body = BodyStart(view);
  if (body > 0) {
    const FullValues full = FullValuesOf(header, view);
    if (In(full.subject) || In(full.from) || In(full.to)) return true;
  }
  return In(view.substr(body));
}

}  // namespace zr::base
