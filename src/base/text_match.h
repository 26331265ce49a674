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
  // A needle in upper case with, for each raw byte of a text, the set of places among the
  // needle's first kWindow bytes where the byte's upper case stands (bit kWindow - 1 - i
  // for place i): the search reads each window of the text backwards while what it read
  // is still a piece of the needle, so that most windows cost a byte or two and the next
  // one starts nearly a needle's length further on.
  static constexpr size_t kWindow = 64;
  // A byte of the needle tried on 16 places of a text at once: the places whose byte is it
  // in either ASCII case, and every byte above 127 when some byte above 127 has it as its
  // upper case (an accented letter); the places found are then compared in full.
  struct Probe {
    size_t place = 0;
    uint8_t upper = 0;
    bool accented = false;
  };
  struct Needle {
    std::string upper;
    size_t window = 0;  // min(upper.size(), kWindow)
    std::array<uint64_t, 256> places{};
    Probe first, last;  // its first and last byte
  };
  bool FoundIn(const Needle& needle, std::string_view haystack) const;
  // The search by windows over the places from `from` on.
  static bool FoundByWindows(const Needle& needle, std::string_view haystack, size_t from);
  // Whether the needle's bytes from `from` on equal, case-blind, those of `text`.
  static bool MatchesFrom(const Needle& needle, const uint8_t* text, size_t from);

  std::vector<Needle> needles_;
};

}  // namespace zr::base
