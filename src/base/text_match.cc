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
    Needle needle{upper, {}};
    const size_t last = upper.size() - 1;
    for (int byte = 0; byte < 256; ++byte) {
      const size_t at = upper.find_last_of(static_cast<char>(fold[static_cast<size_t>(byte)]),
                                           last == 0 ? 0 : last - 1);
      needle.skip[static_cast<size_t>(byte)] =
          at == std::string::npos || (last == 0) ? upper.size() : last - at;
    }
    needles_.push_back(std::move(needle));
  }
}

bool TextMatch::FoundIn(const Needle& needle, std::string_view haystack) const {
  const std::array<uint8_t, 256>& fold = FoldTable();
  const size_t length = needle.upper.size();
  const size_t last = length - 1;
  for (size_t at = 0; at + length <= haystack.size();) {
    const uint8_t tail = static_cast<uint8_t>(haystack[at + last]);
    if (fold[tail] == static_cast<uint8_t>(needle.upper[last])) {
      size_t i = last;
      while (i > 0 && fold[static_cast<uint8_t>(haystack[at + i - 1])] ==
                          static_cast<uint8_t>(needle.upper[i - 1])) {
        --i;
      }
      if (i == 0) return true;
    }
    at += needle.skip[tail];
  }
  return false;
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
