// Owns the file-name prompt for writing a block ("File Name to Write"): a window at
// columns 10 to 70, rows 10 to 12, an upper-case entry of width 58 that repeats silently
// while empty and with "Invalid File Name!" while the name can be neither opened nor
// created. Used by the reader's Block Write and the composer's Write block; and the
// composer's prompt for a block file to read.
#pragma once

#include <optional>
#include <string>

#include "tui/memo_view.h"

namespace zr::reader {

// The full path of the name typed, or std::nullopt when the prompt was left with Esc.
std::optional<std::string> AskBlockFileToWrite();
// "File Name to Read" in the same window: any name, empty allowed; its full path.
std::optional<std::string> AskBlockFileToRead();
// Asks for a file name and writes the shown block of `view` (when there is one) to it,
// telling "Error creating block file " or "Error writing to block file".
void WriteBlockToAskedFile(const tui::MemoView* view);

}  // namespace zr::reader
