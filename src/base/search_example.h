// Owns the search example: a message header in the 165-byte MessageRecord layout whose
// fields are either "any" or a value a message must equal, and the match test over it.
// Relies on message_record.h for the layout and fields/text.h for case folding.
//
//   field                                  "any"   otherwise the message must have
//   Conference, Subject                    empty   the same text after UpperCase of both
//   To, From, Number, Reference, BbsId     empty   exactly the same string
//   Date, Time, ImportDate                 0       the same value
//   Security, ReadFlag, Outgoing,          2       the same byte
//   PersonalRead, EchoFlag
//
// Deleted, TextLength, the reserved bytes and the text take no part; a message whose
// Deleted is not 0 never matches.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/message_record.h"

namespace zr::base {

constexpr uint8_t kAnyFlag = 2;

// A distinct type over the header fields so that an example is never stored or matched
// by mistake as a message. Its text stays empty.
struct SearchExample : MessageRecord {
  bool operator==(const SearchExample&) const = default;
};

// All fields "any": every byte 0, then the five flag bytes 2.
void ClearExample(SearchExample& example);
SearchExample ClearedExample();

// True when `message` is live and every field of the example is "any" or equal.
bool MatchExample(const SearchExample& example, const MessageRecord& message);
// The same test on a stored 165-byte header; only the fields the example sets are read.
bool MatchExampleHeader(const SearchExample& example,
                        std::span<const uint8_t, kRecordHeaderSize> header);

// To, From and Subject match the full values (full_fields.h), which may be longer than
// the 30-byte fields: a value of 27 bytes or more (a field cut inside a UTF-8 character
// holds 27 to 30) matches a message whose field holds its start and whose full value
// equals it. The header test passes the start; the full test needs the whole record.
bool HasFullFieldExample(const SearchExample& example);
bool MatchFullFields(const SearchExample& example, const MessageRecord& header,
                     std::span<const uint8_t> record);

// The example in the 165-byte header layout, and back.
std::array<uint8_t, kRecordHeaderSize> EncodeExample(const SearchExample& example);
SearchExample DecodeExample(const uint8_t* header /* 165 bytes */);

}  // namespace zr::base
