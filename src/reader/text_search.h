// Owns the reader's text search (Alt-/ forwards, Shift-Alt-/ backwards): it asks for a
// word and moves to the next (previous) message, in the current example's order, whose
// subject, From, To or text holds it. Relies on the message base's FindTextMatch, the
// text test of base/text_match.h, the screen services and reader.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "reader/reader_state.h"

namespace zr::reader {

struct TextSearchRequest {
  std::string word;  // empty: nothing to search for
  bool forward = true;
};

// What the user typed: a leading "-" searches backwards whatever key asked; blanks around
// the word do not count.
TextSearchRequest ParseTextSearch(const std::string& typed, bool forward);

// The forms of a typed word to look for: the word, and for the texts stored as UTF-8 its
// UTF-8 forms with the accented letters small and capital, where they differ from it. A
// word typed in UTF-8 is taken in code page 437 when the code page holds all of it (so
// schön finds sch\x94n and sch\xc3\xb6n), else it is looked for in UTF-8 texts only.
std::vector<std::string> SearchForms(const std::string& word);

// Where the first of `forms` stands in a stored text (before its byte 26), case-blind as
// the search is: the bytes [begin, end) of the text.
struct FoundWord {
  size_t begin = 0;
  size_t end = 0;
};
std::optional<FoundWord> FindWord(std::span<const uint8_t> text,
                                  const std::vector<std::string>& forms);

// Asks for the word and shows the next message holding it, the word highlighted in the
// text and the view opened at its line.
void TextSearchCommand(ReaderState& state, bool forward);

}  // namespace zr::reader
