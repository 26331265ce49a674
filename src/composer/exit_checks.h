// Owns the checks a message passes before it is stored: no line longer than 72
// characters (whatever the right margin), and no more lines than the BBS allows. Pure
// functions of the editor's counts; the texts are the ones shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tui/memo_view.h"

namespace zr::composer {

inline constexpr size_t kLongestStoredLine = 72;

// The complaint about the text in `editor`, or std::nullopt when it may be stored.
std::optional<std::string> ExitCheckFailure(const tui::MemoView& editor, uint16_t lineLimit);

}  // namespace zr::composer
