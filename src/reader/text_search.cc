// The reader's text search.
#include "reader/text_search.h"

#include <algorithm>
#include <optional>
#include <span>

#include "base/message_base.h"
#include "base/text_match.h"
#include "reader/reader.h"
#include "screen/bottom_line.h"
#include "screen/entry.h"
#include "screen/windows.h"
#include "tui/cp437.h"
#include "tui/text_coding.h"
#include "tui/ui.h"
#include "tui/unicode_text.h"
#include "tui/window.h"

namespace zr::reader {

namespace {

constexpr int kWordWidth = 40;

// The word asked for last, offered again by the next search.
std::string& LastTyped() {
  static std::string typed;
  return typed;
}

bool AskForWord(std::string& typed) {
  tui::Window& window = screen::OpenWindow(10, 15, 70, 17, " Text Search ");
  screen::ShowWindow(window);
  window.WriteText(" Search For: ");
  const bool entered =
      screen::EnterLine(kWordWidth, typed, false, true, false, false, screen::EntryText::kUnicode);
  screen::CloseTopWindow();
  return entered;
}

// Works backwards from the capitals: tries the bytes 0x80 to 0xFF and returns the first one whose
// capital is ch. Skipping ch itself keeps a byte that is its own capital from ending the search
// early. A byte that is the capital of no other comes back unchanged.
uint8_t LowerCaseCp437(uint8_t ch) {
  for (int small = 0x80; small < 0x100; ++small) {
    const uint8_t byte = static_cast<uint8_t>(small);
    if (byte != ch && tui::UpperCaseCp437(byte) == ch) return byte;
  }
  return ch;
}

std::string LowerAccents(std::string word) {
  for (char& c : word) c = static_cast<char>(LowerCaseCp437(static_cast<uint8_t>(c)));
  return word;
}

std::string UpperAccents(std::string word) {
  for (char& c : word) {
    // Bytes below 0x80 are left alone because the search itself folds ASCII letters.
    if (static_cast<uint8_t>(c) >= 0x80) c = static_cast<char>(tui::UpperCaseCp437(c));
  }
  return word;
}

// A UTF-8 word in code page 437, when each of its characters is there as itself.
std::optional<std::string> ExactCp437(const std::string& utf8) {
  std::string cp437;
  for (size_t at = 0; at < utf8.size();) {
    const tui::Utf8Char c = tui::DecodeUtf8(utf8, at);
    if (c.length == 0 || !tui::FitsCp437(c.code)) return std::nullopt;
    cp437.push_back(static_cast<char>(*tui::UnicodeToCp437(c.code)));
    at += c.length;
  }
  return cp437;
}

// A UTF-8 word with its code page 437 letters changed by `change` (the rest kept).
std::string ChangeLetters(const std::string& utf8, uint8_t (*change)(uint8_t)) {
  std::string changed;
  for (size_t at = 0; at < utf8.size();) {
    const tui::Utf8Char c = tui::DecodeUtf8(utf8, at);
    const size_t length = std::max<size_t>(c.length, 1);
    if (c.length > 0 && tui::FitsCp437(c.code)) {
      tui::AppendUtf8(changed, tui::Cp437ToUnicode(change(*tui::UnicodeToCp437(c.code))));
    } else {
      changed += utf8.substr(at, length);
    }
    at += length;
  }
  return changed;
}

}  // namespace

std::optional<FoundWord> FindWord(std::span<const uint8_t> text,
                                  const std::vector<std::string>& forms) {
  const size_t end =
      static_cast<size_t>(std::find(text.begin(), text.end(), base::kEndOfText) - text.begin());
  std::optional<FoundWord> first;
  for (const std::string& form : forms) {
    if (form.empty() || form.size() > end) continue;
    const size_t last = std::min(end - form.size(), first ? first->begin : end);
    for (size_t at = 0; at <= last; ++at) {
      size_t i = 0;
      while (i < form.size() && tui::UpperCaseCp437(text[at + i]) ==
                                    tui::UpperCaseCp437(static_cast<uint8_t>(form[i]))) {
        ++i;
      }
      if (i == form.size()) {
        first = FoundWord{at, at + form.size()};
        break;
      }
    }
  }
  return first;
}

TextSearchRequest ParseTextSearch(const std::string& typed, bool forward) {
  const size_t begin = typed.find_first_not_of(' ');
  if (begin == std::string::npos) return {"", forward};
  // The length counts from the first to the last non-blank: for "  ab " these are at 2 and 3, so
  // two characters are kept.
  std::string word = typed.substr(begin, typed.find_last_not_of(' ') - begin + 1);
  // word[0] exists because blank input has already returned. " -abc " gives "abc" backwards, and
  // "-" alone gives an empty word.
  if (word[0] == '-') {
    forward = false;
    word.erase(0, 1);
  }
  return {word, forward};
}

std::vector<std::string> SearchForms(const std::string& typed) {
  // A word typed in UTF-8 that code page 437 can hold is looked for as that word, which
  // finds it in both kinds of text; one it cannot hold only in UTF-8 texts, its Latin
  // letters in their small and capital forms.
  std::string word = typed;
  if (tui::IsUtf8Text(typed)) {
    const std::optional<std::string> cp437 = ExactCp437(typed);
    if (!cp437) {
      std::vector<std::string> forms{typed};
      for (const std::string& cased :
           {ChangeLetters(typed, LowerCaseCp437), ChangeLetters(typed, tui::UpperCaseCp437)}) {
        if (std::find(forms.begin(), forms.end(), cased) == forms.end()) forms.push_back(cased);
      }
      return forms;
    }
    word = *cp437;
  }
  std::vector<std::string> forms{word};
  // The search folds ASCII letters in any text; the accented letters of a UTF-8 text are
  // looked for in their small and their capital forms.
  for (const std::string& cased : {LowerAccents(word), UpperAccents(word)}) {
    const std::string utf8 = tui::Cp437ToUtf8(cased);
    if (std::find(forms.begin(), forms.end(), utf8) == forms.end()) forms.push_back(utf8);
  }
  return forms;
}

void TextSearchCommand(ReaderState& state, bool forward) {
  std::string typed = LastTyped();
  if (!AskForWord(typed)) return;
  LastTyped() = typed;
  const TextSearchRequest request = ParseTextSearch(typed, forward);
  if (request.word.empty()) return;
  const std::vector<std::string> forms = SearchForms(request.word);
  const base::TextMatch match(forms);
  const base::MessageBase::RecordTest test = [&match](const base::MessageRecord& header,
                                                      std::span<const uint8_t> record) {
    return match.InMessage(header, record);
  };
  base::RecordRef ref = 0;
  if (!base::FindTextMatch(request.forward, false, state.example, test, state.message, ref)) {
    screen::ShowStatus("No More Messages Hold That Text!");
    screen::FlushKeyboard();
    return;
  }
  state.found = true;
  state.currentRef = ref;
  ShowMessage(state);
  if (!state.viewer) return;
  if (const std::optional<FoundWord> found = FindWord(state.message.Text, forms)) {
    state.viewer->Highlight(found->begin, found->end);
    state.viewer->Draw(tui::Screen());
  }
}

}  // namespace zr::reader
