// Owns the composer's block commands: Block begin and end (which replace BlockBuffer),
// Copy, Move, Delete and Hide, Quote (QuoteBlock), and writing the block to a file or
// reading a file into the text, with their messages. Relies on the reader's BlockBuffer
// and block file prompts and on the memo editor.
#pragma once

#include "composer/composition.h"
#include "reader/reader_state.h"
#include "tui/memo_command.h"

namespace zr::composer {

// Carries out a block or quote command; other codes do nothing.
void CarryOutBlockCommand(const reader::ReaderState& state, Composition& composition,
                          tui::MemoCommand code);

// QuoteBlock: BlockBuffer is replaced by its quoted form (prefix from the configuration,
// "$I" from the reader's QuoteInitials) and inserted as Copy block does.
void QuoteBlock(const reader::ReaderState& state, Composition& composition);

}  // namespace zr::composer
