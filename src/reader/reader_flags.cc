// The read flags set in memory while reading, and their writing on leaving.
#include "base/message_base.h"
#include "reader/reader.h"
#include "screen/entry.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "tui/key_reader.h"

namespace zr::reader {

void WriteReadFlags(ReaderState& state, bool update) {
  if (update) screen::ShowBusy("Updating Flags...");
  // A buffer of its own, so that the message on the screen stays in the current one.
  base::MessageRecord stored;
  while (!state.pendingFlags.empty()) {
    const base::RecordRef ref = state.pendingFlags.front();
    state.pendingFlags.erase(state.pendingFlags.begin());
    if (!update || base::ReadMessage(ref, stored) == 0) continue;
    stored.PersonalRead = 1;
    if (stored.To == "YOU") stored.ReadFlag = 1;
    base::RewriteMessage(ref, stored);
  }
  if (update) screen::CloseTopWindow();
}

bool AskUpdateFlags(ReaderState& state) {
  screen::EscapedFlag = false;
  if (state.pendingFlags.empty()) return true;
  tui::Window& window = screen::OpenWindow(23, 12, 57, 14, "");
  screen::ShowWindow(window);
  window.WriteText(" Update Personal Read Flags? ");
  bool answer = true;
  const bool answered = screen::AskYesNo(answer);
  screen::CloseTopWindow();
  if (!answered) {
    screen::EscapedFlag = true;
    return false;
  }
  WriteReadFlags(state, answer);
  return true;
}

void ExitReaderQuickly(ReaderState& state) {
  WriteReadFlags(state, true);
  tui::PushKey(tui::kEsc);
  tui::PushKey(tui::kEsc);
}

}  // namespace zr::reader
