// The case-blind word test of the text search.
#include "base/text_match.h"

#include <algorithm>
#include <array>
#include <cstring>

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
  for (const std::string& word : needles) {
    if (word.empty()) continue;
    const std::string upper = fields::UpperCase(word);
    const bool known = std::any_of(needles_.begin(), needles_.end(),
                                   [&](const Needle& n) { return n.upper == upper; });
    if (known) continue;
    Needle needle{upper, std::min(upper.size(), kWindow), {}};
    for (size_t i = 0; i < needle.window; ++i) {
      const uint64_t place = uint64_t{1} << (needle.window - 1 - i);
      for (size_t byte = 0; byte < 256; ++byte)
        if (fold[byte] == static_cast<uint8_t>(upper[i])) needle.places[byte] |= place;
    }
    needles_.push_back(std::move(needle));
  }
}

// Each window of the needle's first bytes is read from its end backwards. The set of
// needle places still possible for what was read empties as soon as the bytes read are no
// piece of the needle; whenever they are the needle's start, the next window may begin
// there, so the window moves on to the latest such start (or a whole window on).
bool TextMatch::FoundIn(const Needle& needle, std::string_view haystack) const {
  const size_t length = needle.upper.size();
  if (haystack.size() < length) return false;
  const uint8_t* text = reinterpret_cast<const uint8_t*>(haystack.data());
  const size_t window = needle.window;
  const uint64_t wholeStart = uint64_t{1} << (window - 1);
  const size_t lastStart = haystack.size() - length;
  for (size_t at = 0; at <= lastStart;) {
    size_t unread = window;
    size_t shift = window;
    for (uint64_t possible = ~uint64_t{0};;) {
      possible &= needle.places[text[at + unread - 1]];
      if (possible == 0) break;
      --unread;
      if ((possible & wholeStart) != 0) {
        if (unread == 0) {
          if (RestMatches(needle, text + at + window)) return true;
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

bool TextMatch::RestMatches(const Needle& needle, const uint8_t* at) {
  const std::array<uint8_t, 256>& fold = FoldTable();
  for (size_t i = needle.window; i < needle.upper.size(); ++i)
    if (fold[at[i - needle.window]] != static_cast<uint8_t>(needle.upper[i])) return false;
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
  return In(std::string_view(reinterpret_cast<const char*>(text.data()), length));
}

}  // namespace zr::base
