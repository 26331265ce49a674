// The reader's text search.
#include "reader/text_search.h"

#include <algorithm>

#include "base/message_base.h"
#include "base/text_match.h"
#include "reader/reader.h"
#include "screen/bottom_line.h"
#include "screen/entry.h"
#include "screen/windows.h"
#include "tui/cp437.h"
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
  const bool entered = screen::EnterLine(kWordWidth, typed, false, true, false, false);
  screen::CloseTopWindow();
  return entered;
}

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
    if (static_cast<uint8_t>(c) >= 0x80) c = static_cast<char>(tui::UpperCaseCp437(c));
  }
  return word;
}

}  // namespace

TextSearchRequest ParseTextSearch(const std::string& typed, bool forward) {
  const size_t begin = typed.find_first_not_of(' ');
  if (begin == std::string::npos) return {"", forward};
  std::string word = typed.substr(begin, typed.find_last_not_of(' ') - begin + 1);
  if (word[0] == '-') {
    forward = false;
    word.erase(0, 1);
  }
  return {word, forward};
}

std::vector<std::string> SearchForms(const std::string& word) {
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
  const base::TextMatch match(SearchForms(request.word));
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
}

}  // namespace zr::reader
