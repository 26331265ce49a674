// Owns the conversion of message text to and from the UTF-8 text files outside programs
// edit: code page 437 bytes with CR LF lines one way, UTF-8 with LF lines the other.
// Relies on the code page 437 table (cp437.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::tui {

// Memo text (CR LF lines, code page 437) as UTF-8 with LF lines; tabs stay tabs.
std::string MemoTextToUtf8(const std::vector<uint8_t>& text);
// UTF-8 text (LF, CR LF or CR lines) as memo text with CR LF lines; characters the code
// page lacks (and the end-of-text glyph) are dropped. std::nullopt when `utf8` is not valid UTF-8.
std::optional<std::vector<uint8_t>> Utf8ToMemoText(std::string_view utf8);

}  // namespace zr::tui
