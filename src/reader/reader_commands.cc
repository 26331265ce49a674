// The reader's own commands on the current message: Next, Prev, Kill and the blocks.
#include <algorithm>

#include "base/kludge_lines.h"
#include "base/message_base.h"
#include "base/search_example.h"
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

// Whether the message read into state.message (at `ref`) still matches the example with
// the flags its display set in memory.
bool MatchesAsInMemory(const ReaderState& state, const base::MessageRecord& message,
                       base::RecordRef ref) {
  const auto& pending = state.pendingFlags;
  if (std::find(pending.begin(), pending.end(), ref) == pending.end()) return true;
  base::MessageRecord shown = message;
  shown.PersonalRead = 1;
  if (shown.To == "YOU") shown.ReadFlag = 1;
  return base::MatchExample(state.example, shown);
}

// A search from the reader's position; the current message is shown when found.
bool Step(ReaderState& state, bool forward) {
  base::RecordRef ref = 0;
  const bool found = FindMatching(state, false, forward, ref);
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
  // Dropping typed-ahead keys keeps a held arrow key from repeating the search and this message.
  screen::FlushKeyboard();
}

}  // namespace

bool FindMatching(ReaderState& state, bool first, bool forward, base::RecordRef& ref) {
  // A search that finds only messages read meanwhile ends where it started, as one that
  // found nothing at all; the message on the screen stays.
  const base::SearchPosition start = base::TheMessageBase().Position();
  base::MessageRecord found;
  for (bool skipped = false;; first = false, skipped = true) {
    const bool hit = forward ? base::FindNextMatch(first, state.example, found, ref)
                             : base::FindPreviousMatch(first, state.example, found, ref);
    if (!hit) {
      if (skipped) base::TheMessageBase().Position() = start;  // its walk's cursor too
      return false;
    }
    if (MatchesAsInMemory(state, found, ref)) {
      state.message = std::move(found);
      return true;
    }
  }
}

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
  state.found = FindMatching(state, true, true, ref);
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
  // The record is marked and rewritten under its own reference before the search below, because a
  // hit replaces both state.message and currentRef.
  base::RewriteMessage(state.currentRef, state.message);
  // Forward first, then backward. Step has already shown the message it finds; when both fail,
  // currentRef still names the killed one.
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
    // A block marked in the raw view leaves the kludge lines out: they are never quoted.
    std::vector<uint8_t> block = state.viewer->BlockBytes();
    const size_t kludges =
        state.rawText
            ? base::ReadKludges({reinterpret_cast<const char*>(block.data()), block.size()})
                  .bodyStart
            : 0;
    block.erase(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(kludges));
    SetBlockBuffer(std::move(block), &state, state.viewer->Utf8());
  }
  state.quoteInitials = QuoteInitialsOf(state.message.From);
}

void WriteReaderBlock(ReaderState& state) {
  WriteBlockToAskedFile(state.viewer ? &*state.viewer : nullptr);
}

}  // namespace zr::reader
