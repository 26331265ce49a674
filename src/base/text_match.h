// Owns the test of the reader's text search: whether a message's subject, From, To or
// text holds a word, case-blind for ASCII and the code page 437 letters that have both
// cases. Pure; relies on fields/text.h for the code page's upper case and on the record
// layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_record.h"

namespace zr::base {

class TextMatch {
 public:
  // Any of `needles` is looked for (the reader passes a word and, for a word with accented
  // letters, its UTF-8 form too, for texts stored as UTF-8); empty ones are ignored.
  explicit TextMatch(const std::vector<std::string>& needles);

  bool Empty() const { return needles_.empty(); }
  // Whether `haystack` holds one of the needles.
  bool In(std::string_view haystack) const;
  // Whether the subject, From or To of `header`, or the text of the stored record
  // `record` (its 165-byte header, then text bytes up to byte 26), holds one.
  bool InMessage(const MessageRecord& header, std::span<const uint8_t> record) const;

 private:
  // A needle in upper case with its Horspool skip for each raw byte of a text (the skip
  // of the byte's upper case), so that the search steps over most of the text.
  struct Needle {
    std::string upper;
    std::array<size_t, 256> skip{};
  };
  bool FoundIn(const Needle& needle, std::string_view haystack) const;

  std::vector<Needle> needles_;
};

}  // namespace zr::base
