// Owns the number entries on the line editor: a 16-bit unsigned (0..65535) and a 32-bit
// signed variant. A text that is not a number in range shows "Invalid number. Press any
// key..." on the bottom screen row until a key is pressed, then editing goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tui/line_editor.h"

namespace zr::tui {

inline constexpr std::string_view kInvalidNumberText = "Invalid number. Press any key...";

// Edits `value` in place (unchanged after Esc). The options' upperCase is ignored.
LineExit EditWord(const LineEditOptions& options, uint16_t& value);
LineExit EditLongInt(const LineEditOptions& options, int32_t& value);

// Decimal text with optional blanks around and, for the signed form, a leading sign.
std::optional<uint16_t> ParseWord(std::string_view text);
std::optional<int32_t> ParseLongInt(std::string_view text);

}  // namespace zr::tui
