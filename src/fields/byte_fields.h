// Owns the byte fields every fixed-layout format of the program is made of: little-endian
// integers of 16, 32 and 64 bits and length-prefixed strings. Relies on nothing but the
// standard library; the store, the message record, the door files and the settings files
// all read and write their bytes through it.
//
// A string of at most N characters is one length byte followed by N character bytes
// (N + 1 in all); the bytes behind the length are not significant and are written as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zr::fields {

void PutInt16(uint8_t* at, uint16_t value);
void PutInt32(uint8_t* at, int32_t value);
void PutInt64(uint8_t* at, int64_t value);
uint16_t GetInt16(const uint8_t* at);
int32_t GetInt32(const uint8_t* at);
int64_t GetInt64(const uint8_t* at);

// Writes a string of at most `width` characters as width + 1 bytes (longer text is cut).
void PutString(uint8_t* at, size_t width, const std::string& text);
// Reads a string field of `width` characters; a length byte over `width` is cut to it.
std::string GetString(const uint8_t* at, size_t width);

}  // namespace zr::fields
