// The reader's own commands on the current message: Next, Prev, Kill and the blocks.
#include <algorithm>

#include "base/message_base.h"
#include "reader/block_buffer.h"
#include "reader/block_file_prompt.h"
#include "reader/reader.h"
#include "screen/bottom_line.h"
#include "screen/entry.h"
#include "screen/windows.h"
#include "settings/reader_config.h"
#include "tui/unicode_text.h"

namespace zr::reader {

namespace {

// A search from the reader's position; the current message is shown when found.
bool Step(ReaderState& state, bool forward) {
  store::RecordRef ref = 0;
  const bool found = forward ? base::FindNextMatch(false, state.example, state.message, ref)
                             : base::FindPreviousMatch(false, state.example, state.message, ref);
  state.found = found;
  if (found) {
    state.currentRef = ref;
    ShowMessage(state);
  }
  return found;
}

void StepOrReport(ReaderState& state, bool forward) {
  if (Step(state, forward)) return;
  screen::ShowStatus("No More Messages Match Current Example!");
  screen::FlushKeyboard();
}

}  // namespace

void NextMessage(ReaderState& state) {
  StepOrReport(state, true);
}
void PreviousMessage(ReaderState& state) {
  StepOrReport(state, false);
}

void ReportNoMatch() {
  screen::ShowStatus("No Messages Match Current Example!");
  screen::FlushKeyboard();
}

void SearchFromStart(ReaderState& state) {
  store::RecordRef ref = 0;
  state.found = base::FindNextMatch(true, state.example, state.message, ref);
  if (!state.found) {
    ReportNoMatch();
    return;
  }
  state.currentRef = ref;
  ShowMessage(state);
}

void KillMessage(ReaderState& state) {
  tui::Window& window = screen::OpenWindow(25, 15, 55, 17, "");
  screen::ShowWindow(window);
  window.WriteText("  Delete This Message? ");
  bool answer = settings::Config().DeleteDefault;
  screen::AskYesNo(answer);  // Esc keeps the offered answer, which is acted on
  screen::CloseTopWindow();
  if (!answer) return;
  state.message.Deleted = 1;
  base::RewriteMessage(state.currentRef, state.message);
  if (Step(state, true) || Step(state, false)) return;
  screen::ShowStatus("No More Messages Match Example!");
}

// The first character of the name and the first after its first blank (a blank when the
// name ends there; the first again when it has none). In a UTF-8 name a character is its
// whole sequence.
std::string QuoteInitialsOf(const std::string& from) {
  if (from.empty()) return "  ";
  const bool utf8 = tui::IsUtf8Text(tui::WithoutCutSequence(from));
  auto characterAt = [&](size_t at) {
    const size_t length = utf8 ? std::max<size_t>(tui::DecodeUtf8(from, at).length, 1) : 1;
    return from.substr(at, length);
  };
  const size_t blank = from.find(' ');
  const std::string second = blank != std::string::npos && blank + 1 < from.size()
                                 ? characterAt(blank + 1)
                             : blank != std::string::npos ? std::string(" ")
                                                          : characterAt(0);
  return characterAt(0) + second;
}

void MarkReaderBlock(ReaderState& state, bool begin) {
  if (!state.viewer) return;
  if (begin) {
    state.viewer->MarkBlockBegin();
  } else {
    state.viewer->MarkBlockEnd();
  }
  if (state.viewer->HasBlock()) {
    SetBlockBuffer(state.viewer->BlockBytes(), &state, state.viewer->Utf8());
  }
  state.quoteInitials = QuoteInitialsOf(state.message.From);
}

void WriteReaderBlock(ReaderState& state) {
  WriteBlockToAskedFile(state.viewer ? &*state.viewer : nullptr);
}

}  // namespace zr::reader
