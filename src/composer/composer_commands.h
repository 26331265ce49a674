// Owns what the composer does with each code the editor hands back: tag lines, Zoom, the
// header, What and Another (which suspend the composition onto a new reader level),
// quoting, the block commands with their files, the editor menu and the external editor.
// Relies on the reader's state and levels, the block buffer and the screen services.
#pragma once

#include <memory>

#include "composer/composition.h"
#include "reader/reader_state.h"
#include "tui/memo_command.h"

namespace zr::composer {

enum class CommandOutcome {
  kContinue,   // go on editing
  kExit,       // the user wants to end: the exit checks decide
  kSuspended,  // What or Another: `composition` now belongs to a reader level (it is null)
};

CommandOutcome CarryOutCommand(reader::ReaderState& state,
                               std::unique_ptr<Composition>& composition, tui::MemoCommand code);

// Enters the header screen over the composition's message with the cursor on `field`, in
// the header window (a window of its own while the reader's header is hidden), its To,
// From and Subject in the composition's encoding: a character code page 437 lacks turns
// the composition UTF-8 or is refused (TurnUtf8ForCharacter). False after Esc.
bool EditMessageHeader(const reader::ReaderState& state, Composition& composition, int field);

}  // namespace zr::composer
