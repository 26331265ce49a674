/*
 * Tests messages against a search example, field by field, on the stored header bytes. A
 * MessageRecord is first encoded to a header, so both entry points share one test and cannot
 * disagree. The small helpers each treat their "any" value as no difference, and the first field
 * that differs ends the match.
 */
#include "base/search_example.h"

#include <algorithm>
#include <cstring>

#include "fields/byte_fields.h"
#include "fields/text.h"

namespace zr::base {

namespace {

// A length-prefixed string of a stored header, in place (the length cut to the width).
struct StoredText {
  // Points into the header and owns nothing, so it is valid only as long as those bytes are.
  const uint8_t* chars;
  size_t length;
};

StoredText TextAt(const uint8_t* header, size_t at, size_t width) {
  return {header + at + 1, std::min<size_t>(header[at], width)};
}

bool StringDiffers(const std::string& wanted, StoredText actual) {
  // Sizes are compared first, so memcmp never reads past either string. A wanted text longer than
  // the field can hold matches nothing, as the stored length is cut to the width.
  return !wanted.empty() && (wanted.size() != actual.length ||
                             std::memcmp(wanted.data(), actual.chars, actual.length) != 0);
}

// Upper-casing keeps the length, so texts of different lengths differ folded too.
bool FoldedDiffers(const std::string& wanted, StoredText actual) {
  if (wanted.empty()) return false;
  if (wanted.size() != actual.length) return true;
  for (size_t i = 0; i < actual.length; ++i)
    if (fields::UpperCaseChar(static_cast<uint8_t>(wanted[i])) !=
        fields::UpperCaseChar(actual.chars[i]))
      return true;
  return false;
}

bool ValueDiffers(int32_t wanted, const uint8_t* actual) {
  // Since 0 stands for "any", an example cannot ask for the value 0 itself: a Time of 0 accepts
  // all times, not just midnight.
  return wanted != 0 && wanted != fields::GetInt32(actual);
}

bool FlagDiffers(uint8_t wanted, uint8_t actual) {
  // Likewise an example cannot ask for a stored 2: EchoFlag 2 accepts 0 and 1 as well.
  return wanted != kAnyFlag && wanted != actual;
}

}  // namespace

void ClearExample(SearchExample& example) {
  example = SearchExample{};
  // A default-built example has flags of 0, which would demand a 0 in the message, so the five
  // flags must be set to "any" explicitly.
  example.Security = kAnyFlag;
  example.ReadFlag = kAnyFlag;
  example.EchoFlag = kAnyFlag;
  example.Outgoing = kAnyFlag;
  example.PersonalRead = kAnyFlag;
}

SearchExample ClearedExample() {
  SearchExample example;
  ClearExample(example);
  return example;
}

bool MatchExample(const SearchExample& example, const MessageRecord& message) {
  std::array<uint8_t, kRecordHeaderSize> header{};
  EncodeHeader(message, header);
  return MatchExampleHeader(example, header);
}

// The tests run in a fixed order, each failing one ending the match.
bool MatchExampleHeader(const SearchExample& e,
                        std::span<const uint8_t, kRecordHeaderSize> header) {
  using namespace field;
  const uint8_t* h = header.data();
  // In a freed slot this field holds a chain link, so the test comes before the fields behind it
  // are looked at.
  if (fields::GetInt32(h + kDeleted) != 0) return false;
  if (FoldedDiffers(e.Conference, TextAt(h, kConference, kConferenceWidth))) return false;
  if (StringDiffers(e.To, TextAt(h, kTo, kToWidth)) ||
      StringDiffers(e.From, TextAt(h, kFrom, kFromWidth))) {
    return false;
  }
  if (FoldedDiffers(e.Subject, TextAt(h, kSubject, kSubjectWidth))) return false;
  if (StringDiffers(e.Number, TextAt(h, kNumber, kNumberWidth)) ||
      StringDiffers(e.Reference, TextAt(h, kReference, kReferenceWidth))) {
    return false;
  }
  if (ValueDiffers(e.Date, h + kDate) || ValueDiffers(e.Time, h + kTime) ||
      ValueDiffers(e.ImportDate, h + kImportDate)) {
    return false;
  }
  if (StringDiffers(e.BbsId, TextAt(h, kBbsId, kBbsIdWidth))) return false;
  return !(FlagDiffers(e.Security, h[kSecurity]) || FlagDiffers(e.ReadFlag, h[kReadFlag]) ||
           FlagDiffers(e.Outgoing, h[kOutgoing]) || FlagDiffers(e.PersonalRead, h[kPersonalRead]) ||
           FlagDiffers(e.EchoFlag, h[kEchoFlag]));
}

std::array<uint8_t, kRecordHeaderSize> EncodeExample(const SearchExample& example) {
  std::array<uint8_t, kRecordHeaderSize> bytes{};
  // Flags of 2 and empty strings are written like other values, so "any" survives the trip through
  // DecodeExample.
  EncodeHeader(example, bytes);
  return bytes;
}

SearchExample DecodeExample(const uint8_t* header) {
  SearchExample example;
  // Assigns only the MessageRecord part, since DecodeHeader does not return a SearchExample. The
  // pointer carries no length: the caller must supply 165 readable bytes.
  static_cast<MessageRecord&>(example) =
      DecodeHeader(std::span<const uint8_t, kRecordHeaderSize>(header, kRecordHeaderSize));
  example.Text.clear();
  return example;
}

}  // namespace zr::base
