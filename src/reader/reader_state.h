// Owns the state of one ReadMail call that every reader command (and the composer running
// inside the reader) shares: the current message and its reference, the search example,
// the header-hidden flag, QuoteInitials, the pending read flags, the stack of saved
// reading levels, the two windows and the text viewer. Relies on the message base types
// and the memo component.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/message_base.h"
#include "base/message_record.h"
#include "base/search_example.h"
#include "tui/memo_view.h"
#include "tui/window.h"

namespace zr::reader {

struct ReaderState;

// A composition suspended by the composer's What or Another. The composer defines it;
// PopLevel resumes it when its level is taken off the stack.
class SuspendedComposition {
 public:
  virtual ~SuspendedComposition() = default;
  // Runs the composition until it ends or is suspended again.
  virtual void Resume(ReaderState& state) = 0;
};

// One saved reading level, in the order of saving.
struct ReaderLevel {
  std::unique_ptr<SuspendedComposition> composition;  // none for the reader's own levels
  base::SearchPosition position;  // its RecordRef is the level's current message
  base::SearchExample example;
};

struct ReaderState {
  base::MessageRecord message;  // the message on the screen
  base::RecordRef currentRef = 0;
  base::SearchExample example = base::ClearedExample();
  bool found = false;
  bool headerHidden = false;
  std::string quoteInitials = "  ";
  // References whose read flags were set in memory only, most recent first, no repeats.
  std::vector<base::RecordRef> pendingFlags;
  base::RecordRef shownRef = 0;     // the message displayed last
  bool rawText = false;             // ANSI sequences shown as they are (Alt-V), this message only
  std::vector<ReaderLevel> levels;  // the top level is the last
  std::unique_ptr<tui::Window> headerWindow;
  std::unique_ptr<tui::Window> textWindow;
  std::vector<uint8_t> shownText;  // what the viewer shows: the body, or the whole raw text
  std::optional<tui::MemoView> viewer;
  // The composer's editor while it waits for keys in the text window (it then owns the
  // window in place of the viewer); null otherwise.
  tui::MemoView* editor = nullptr;
};

// What the composer plugs into the reader; until it does, these commands do nothing.
struct ReaderHooks {
  std::function<void(ReaderState&)> reply;     // Alt-R, StartReply
  std::function<void(ReaderState&)> enter;     // Alt-E, StartNewMessage
  std::function<void(ReaderState&)> tagLines;  // Alt-T, EditTagLines
};
ReaderHooks& TheReaderHooks();

}  // namespace zr::reader
