// Owns the text operations that build the message base's index keys and the seven keys
// themselves. Strings are byte strings of code page 437 characters (the length-prefixed
// strings of the record, without their length byte). Relies on message_record.h and the
// text helpers of fields/text.h.
//
//   index  declared  key built from the record
//   1      15        PadExact(BbsId,4) + PadExact(UpperCase(Conference),7)
//                    + PadExact(TrimBlanks(Number),4)
//   2      15        PadExact(To,15)
//   3      15        PadRight(UpperCase(Conference),15)
//   4      8         PadRight(BbsId,8)
//   5      1         PersonalRead in decimal ("0" or "1")
//   6      33        PackLetters(BbsId,5) + PackText(Conference,12) + PackText(Subject,23)
//                    + LongToKey(ParseNumber(Number))            (44 bytes built)
//   7      34        key 6 as built + "Y" when PersonalRead is 1, else "N"  (45 built)
//
// BuildKey returns the key as built; the store cuts it to the declared length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/message_record.h"

namespace zr::base {

constexpr int kIndexCount = 7;
constexpr size_t kMaxKeyLength = 45;
// Declared key length of index 1 to 7, at position index - 1.
constexpr std::array<size_t, kIndexCount> kKeyLengths = {15, 15, 15, 8, 1, 33, 34};

// Declared length of an index (1 to 7); 0 for any other number.
size_t DeclaredKeyLength(int index);

// Appends blanks up to n characters, then cuts to exactly n.
std::string PadExact(const std::string& s, size_t n);
// Appends blanks up to n characters; a longer string stays whole.
std::string PadRight(const std::string& s, size_t n);
// fields::TryParseNumber's value (fields/text.h), or 0 when the text is not a valid number.
int32_t ParseNumber(const std::string& s);

// Four bytes that sort like the signed value: sign bit flipped, most significant first.
std::string LongToKey(int32_t n);
// Packs letters as 5-bit codes (A-Z and a-z are 1 to 26, all else 0) into exactly n bytes.
std::string PackLetters(const std::string& s, size_t n);
// Packs text as 6-bit codes (bytes 33 to 95 are 1 to 63, a-z as A-Z, all else 0) into
// exactly n bytes.
std::string PackText(const std::string& s, size_t n);

// The key of `index` (1 to 7) for a record, as built (at most 45 bytes); the empty
// string for any other index number.
std::string BuildKey(const MessageRecord& record, int index);
// The seven keys of a record as BuildKey builds them, at position index - 1, built into the
// strings of `keys` so that their memory serves the next record too.
using KeySet = std::array<std::string, kIndexCount>;
void BuildKeys(const MessageRecord& record, KeySet& keys);
// BuildKey of a record as stored (at least its 165 header bytes); the empty string for
// fewer bytes. The build-key routine of a reorganisation.
std::string BuildKeyOfStoredRecord(std::span<const uint8_t> bytes, int index);

}  // namespace zr::base
