// Owns the file-name prompt for writing a block ("File Name to Write"): a window at
// columns 10 to 70, rows 10 to 12, an upper-case entry of width 58 that repeats silently
// while empty and with "Invalid File Name!" while the name can be neither opened nor
// created. Used by the reader's Block Write and the composer's Write block.
#pragma once

#include <optional>
#include <string>

namespace zr::reader {

// The full path of the name typed, or std::nullopt when the prompt was left with Esc.
std::optional<std::string> AskBlockFileToWrite();

}  // namespace zr::reader
