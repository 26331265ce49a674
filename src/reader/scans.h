// Owns the reader's commands that set the search example: Find (the example screen),
// Clear, the unread scan and the scan of the user's own mail. Relies on reader.h and the
// header screen.
#pragma once

#include "reader/reader_state.h"

namespace zr::reader {

void FindCommand(ReaderState& state);
void ClearExampleCommand(ReaderState& state);
// announce: the status message "UnRead Mail Only Scan." first (Alt-U, not the automatic
// scan at the start of the reader).
void UnreadScan(ReaderState& state, bool announce);
void YoursScan(ReaderState& state);

// The framed window of the header screens at columns 1 to 79, rows 1 to 9, in the
// message header colours, titled "F1=Help" unless another title is given.
std::unique_ptr<tui::Window> OpenHeaderWindow(const std::string& title = "F1=Help");

}  // namespace zr::reader
