// Owns the text operations that many layers share: trimming, the code page 437 upper
// case and the strict decimal number. Strings are byte strings of code page 437
// characters. Relies on nothing but the standard library.
#pragma once

#include <cstdint>
#include <string>

namespace zr::fields {

// Removes every leading and trailing byte of value 32 or less.
std::string TrimBlanks(const std::string& s);
// Folds a-z and the accented code page 437 letters (bytes 129 to 167) to upper case.
uint8_t UpperCaseChar(uint8_t c);
std::string UpperCase(const std::string& s);

// Reads s without its trailing blanks as a signed 32-bit decimal number (an optional sign
// and at least one digit, nothing else); false when it is not one or does not fit.
bool TryParseNumber(const std::string& s, int32_t& value);

}  // namespace zr::fields
