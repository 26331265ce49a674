// Owns the conversion of one stored message from the version 1.0 record layout to the
// current one (base/message_record.h), and telling the two apart. Pure functions over
// bytes; relies on base/message_record.h for the current offsets.
//
//   version 1.0 record: a 163-byte header, then the text
//   offset size field                     current offset
//   0      4    Deleted                   0
//   4      16   Conference (string 15)    4
//   20     31   To (string 30)            20
//   51     31   From (string 30)          51
//   82     31   Subject (string 30)       82
//   113    11   Number (string 10)        113
//   124    11   Reference (string 10)     124
//   135    4    Date                      135
//   139    4    Time                      139
//   143    1    Security                  143
//   144    1    ReadFlag                  144
//   145    2    TextLength                145
//   -      -    EchoFlag (new, set to 1)  147
//   147    1    Outgoing                  148
//   148    4    ImportDate                149
//   152    9    BbsId (string 8)          153
//   161    1    PersonalRead              162
//   162    1    reserved, not carried     -
//   163    TextLength bytes of text       165
//
// A stored record's length tells the layouts apart: 163 + TextLength for version 1.0,
// 165 + TextLength for the current one (TextLength sits at 145 in both).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zr::update {

constexpr size_t kOldHeaderSize = 163;

enum class RecordLayout { Old, Current, Neither };

RecordLayout LayoutOf(std::span<const uint8_t> record);

// The current-layout bytes of a version 1.0 record: every field moved to its new place,
// EchoFlag 1 (1.0 bases kept no echo information), byte 163 0, byte 164 the old record's
// byte at 164, the text behind the 165-byte header. False when `old` is not a whole 1.0
// record (then `converted` is untouched).
bool ConvertRecord(std::span<const uint8_t> old, std::vector<uint8_t>& converted);

}  // namespace zr::update
