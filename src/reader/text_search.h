// Owns the reader's text search (Alt-/ forwards, Shift-Alt-/ backwards): it asks for a
// word and moves to the next (previous) message, in the current example's order, whose
// subject, From, To or text holds it. Relies on the message base's FindTextMatch, the
// text test of base/text_match.h, the screen services and reader.h.
#pragma once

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

// The forms of a typed (code page 437) word to look for: the word, and for the texts
// stored as UTF-8 its UTF-8 forms with the accented letters small and capital, where they
// differ from it.
std::vector<std::string> SearchForms(const std::string& word);

void TextSearchCommand(ReaderState& state, bool forward);

}  // namespace zr::reader
