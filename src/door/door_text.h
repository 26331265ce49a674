// Owns the cutting of the door's report <BBSID>.TXT (plain text, lines ended by 13 10, any
// length) into message texts that each fit a MessageRecord. Pure function over bytes.
//
// Each part takes at most 39750 bytes of the report. A part that is not the last ends at
// a line break: its text runs up to and including the last 13 or 10 in its 39750 bytes
// (and the 10 right after a 13 that ends them), followed by the 35-byte marker
// 13 10 "(Continued in another message)" 13 10 26. The last part ends with one byte 26.
// A stretch of 39750 bytes without a usable line break is cut at its end.
//
// Invariant: the parts' report bytes, in order, are the report exactly (every byte once);
// no part is longer than 39750 + 36 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zr::door {

constexpr size_t kReportChunk = 39750;
constexpr std::string_view kContinuedMarker = "\r\n(Continued in another message)\r\n\x1a";

// The message texts of a report, each with its closing 26; an empty report gives none.
std::vector<std::vector<uint8_t>> SplitDoorText(std::span<const uint8_t> report);

}  // namespace zr::door
