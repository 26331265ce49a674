// The case-blind word test of the text search.
#include "base/text_match.h"

#include <algorithm>

#include "fields/text.h"

namespace zr::base {

TextMatch::TextMatch(const std::vector<std::string>& needles) {
  for (int c = 0; c < 256; ++c)
    fold_[static_cast<size_t>(c)] = fields::UpperCaseChar(static_cast<uint8_t>(c));
  for (const std::string& needle : needles) {
    if (needle.empty()) continue;
    const std::string upper = fields::UpperCase(needle);
    if (std::find(needles_.begin(), needles_.end(), upper) == needles_.end()) {
      needles_.push_back(upper);
    }
  }
}

bool TextMatch::HasAt(std::string_view haystack, size_t at, const std::string& needle) const {
  for (size_t i = 1; i < needle.size(); ++i) {
    if (fold_[static_cast<uint8_t>(haystack[at + i])] != static_cast<uint8_t>(needle[i])) {
      return false;
    }
  }
  return true;
}

bool TextMatch::In(std::string_view haystack) const {
  for (const std::string& needle : needles_) {
    if (needle.size() > haystack.size()) continue;
    const uint8_t first = static_cast<uint8_t>(needle[0]);
    const size_t last = haystack.size() - needle.size();
    for (size_t at = 0; at <= last; ++at) {
      if (fold_[static_cast<uint8_t>(haystack[at])] == first && HasAt(haystack, at, needle)) {
        return true;
      }
    }
  }
  return false;
}

bool TextMatch::InMessage(const MessageRecord& header, std::span<const uint8_t> record) const {
  if (In(header.Subject) || In(header.From) || In(header.To)) return true;
  if (record.size() <= kRecordHeaderSize) return false;
  const auto text = record.subspan(kRecordHeaderSize);
  const auto end = std::find(text.begin(), text.end(), kEndOfText);
  return In(std::string_view(reinterpret_cast<const char*>(text.data()),
                             static_cast<size_t>(end - text.begin())));
}

}  // namespace zr::base
