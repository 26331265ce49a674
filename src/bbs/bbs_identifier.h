// Owns the check of BBS identifiers. An identifier becomes part of file names
// (<BBSID>.DL, <BBSID>.CNF, ...), so it must be 1 to 8 characters from the letters, the
// digits and _ - $ ! # % & @ ^ ~; anything else is refused wherever the identifier came
// from (the Add entry, a packet's file name, /IMPORT, /EXPORT).
#pragma once

#include <string>
#include <string_view>

namespace zr::bbs {

constexpr size_t kMaxBbsIdLength = 8;

// True when `id` is 1 to 8 characters, each an ASCII letter, a digit or one of
// _ - $ ! # % & @ ^ ~.
bool IsValidBbsId(std::string_view id);

// The message shown when an identifier is refused, at most 75 characters: the first 9
// characters of `id` with control bytes and bytes above 126 shown as "?", so that the
// message itself stays plain text.
std::string BbsIdRefusal(std::string_view id);

}  // namespace zr::bbs
