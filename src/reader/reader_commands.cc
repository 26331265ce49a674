// The reader's own commands on the current message: Next, Prev, Kill and the blocks.
#include "base/message_base.h"
#include "reader/block_buffer.h"
#include "reader/block_file_prompt.h"
#include "reader/reader.h"
#include "screen/bottom_line.h"
#include "screen/entry.h"
#include "screen/windows.h"
#include "settings/reader_config.h"

namespace zr::reader {

namespace {

// A search from the reader's position; the current message is shown when found.
bool Step(ReaderState& state, bool forward) {
  base::RecordRef ref = 0;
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
  base::RecordRef ref = 0;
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

std::string QuoteInitialsOf(const std::string& from) {
  if (from.empty()) return "  ";
  const size_t blank = from.find(' ');
  const char second = blank != std::string::npos && blank + 1 < from.size() ? from[blank + 1]
                      : blank != std::string::npos                          ? ' '
                                                                            : from[0];
  return std::string{from[0], second};
}

void MarkReaderBlock(ReaderState& state, bool begin) {
  if (!state.viewer) return;
  if (begin) {
    state.viewer->MarkBlockBegin();
  } else {
    state.viewer->MarkBlockEnd();
  }
  if (state.viewer->HasBlock()) SetBlockBuffer(state.viewer->BlockBytes(), &state);
  state.quoteInitials = QuoteInitialsOf(state.message.From);
}

void WriteReaderBlock(ReaderState& state) {
  WriteBlockToAskedFile(state.viewer ? &*state.viewer : nullptr);
}

}  // namespace zr::reader
