// Owns making outside text safe to print on a terminal or into a log: the output of the
// archivers, shown when an operation fails. A pure function of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr::fields {

// `bytes` with every control byte and every character that is not printable shown
// visibly, never raw: C0 controls and DEL as caret notation ("^[" for ESC, "^?" for DEL),
// other non-printing characters (C1 controls, bidirectional and other format controls,
// line and paragraph separators) as "\u009b" with four or more hex digits, and bytes that
// are no valid UTF-8 as "\xff". Line feeds stay; a carriage return that ends a line
// (CR LF) is dropped, any other is shown as "^M". Printable UTF-8 stays as it is.
std::string VisibleText(std::string_view bytes);

// Whether the code point prints as itself (false for the characters VisibleText escapes).
bool IsPrintableCodePoint(char32_t ch);

// 1234567 as "1,234,567".
std::string GroupedNumber(uint64_t number);

}  // namespace zr::fields
