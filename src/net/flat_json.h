// Owns the little JSON the BBS servers answer with: the top-level fields of one flat
// object read by name (strings unescaped, numbers and true/false as written, the strings
// of an array), and the quoting of a string for a request body. Other nested values are
// skipped, never read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::net {

// The value of the top-level field `name` of the object `text`: a string's characters
// (escapes resolved, \u to UTF-8), or a number, true, false or null as written. Nothing
// when the field is absent, the text is no object or the value is an object or array.
std::optional<std::string> JsonField(std::string_view text, std::string_view name);

// The top-level field `name` read as a whole number (a count of a server's answer); 0
// when it is absent or no number.
int64_t JsonCount(std::string_view text, std::string_view name);

// The strings of the top-level field `name` when it is an array (its other elements
// skipped); empty when the field is absent, no array or damaged.
std::vector<std::string> JsonStrings(std::string_view text, std::string_view name);

// `value` as a JSON string, quotes included; control characters as \u escapes.
std::string JsonString(std::string_view value);

}  // namespace zr::net
