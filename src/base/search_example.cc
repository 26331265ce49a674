#include "base/search_example.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/full_fields.h"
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

bool SameBytes(std::string_view wanted, std::string_view actual, bool /*utf8*/) {
  return wanted == actual;
}

// A byte of a UTF-8 text in upper case: an ASCII letter, or the second byte of a small
// Latin-1 letter (U+00E0 to U+00FE but the division sign: 0xC3 0xA0 to 0xBE), which
// becomes its capital's. The code page's fold would take the second bytes of other
// characters for letters (0xD0 0x81, Ё, would equal 0xD0 0x9A, К).
uint8_t UpperCaseUtf8Byte(uint8_t before, uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (before == 0xC3 && c >= 0xA0 && c <= 0xBE && c != 0xB7) return static_cast<uint8_t>(c - 0x20);
  return c;
}

// Upper-casing keeps the length, so texts of different lengths differ folded too. A
// UTF-8 value (`utf8`) is folded as UTF-8, any other as code page 437.
bool SameFolded(std::string_view wanted, std::string_view actual, bool utf8) {
  if (wanted.size() != actual.size()) return false;
  for (size_t i = 0; i < actual.size(); ++i) {
    const auto w = static_cast<uint8_t>(wanted[i]);
    const auto a = static_cast<uint8_t>(actual[i]);
    if (w == a) continue;
    const uint8_t wantedBefore = i > 0 ? static_cast<uint8_t>(wanted[i - 1]) : 0;
    const uint8_t actualBefore = i > 0 ? static_cast<uint8_t>(actual[i - 1]) : 0;
    const bool same = utf8
                          ? UpperCaseUtf8Byte(wantedBefore, w) == UpperCaseUtf8Byte(actualBefore, a)
                          : fields::UpperCaseChar(w) == fields::UpperCaseChar(a);
    if (!same) return false;
  }
  return true;
}

// A stored field of at least its width less a UTF-8 character may be the cut start of a
// longer full value (full_fields.h): a wanted value of that length or longer matches a
// field that is its start, and the full value decides (MatchFullFields).
constexpr size_t kCutSlack = 3;

bool MayBeCut(const std::string& wanted, size_t width) {
  return wanted.size() + kCutSlack >= width;
}

bool Differs(const std::string& wanted, StoredText stored, size_t width,
             bool (*same)(std::string_view, std::string_view, bool)) {
  if (wanted.empty()) return false;
  const std::string_view actual(reinterpret_cast<const char*>(stored.chars), stored.length);
  const bool utf8 = IsUtf8Value(wanted);
  if (!MayBeCut(wanted, width)) return !same(wanted, actual, utf8);
  return actual.size() > wanted.size() ||
         !same(std::string_view(wanted).substr(0, actual.size()), actual, utf8);
}

bool StringDiffers(const std::string& wanted, StoredText actual) {
  return !wanted.empty() &&
         !SameBytes(wanted,
                    std::string_view(reinterpret_cast<const char*>(actual.chars), actual.length),
                    false);
}

bool FoldedDiffers(const std::string& wanted, StoredText actual) {
  return !wanted.empty() &&
         !SameFolded(wanted,
                     std::string_view(reinterpret_cast<const char*>(actual.chars), actual.length),
                     IsUtf8Value(wanted));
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
  if (fields::GetInt32(h + kDeleted) != 0) return false;
  if (FoldedDiffers(e.Conference, TextAt(h, kConference, kConferenceWidth))) return false;
  if (Differs(e.To, TextAt(h, kTo, kToWidth), kToWidth, SameBytes) ||
      Differs(e.From, TextAt(h, kFrom, kFromWidth), kFromWidth, SameBytes)) {
    return false;
  }
  if (Differs(e.Subject, TextAt(h, kSubject, kSubjectWidth), kSubjectWidth, SameFolded))
    return false;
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

bool HasFullFieldExample(const SearchExample& e) {
  return MayBeCut(e.To, field::kToWidth) || MayBeCut(e.From, field::kFromWidth) ||
         MayBeCut(e.Subject, field::kSubjectWidth);
}

bool MatchFullFields(const SearchExample& e, const MessageRecord& header,
                     std::span<const uint8_t> record) {
  const std::span<const uint8_t> text =
      record.size() > kRecordHeaderSize ? record.subspan(kRecordHeaderSize) : record.subspan(0, 0);
  const FullValues full =
      FullValuesOf(header, {reinterpret_cast<const char*>(text.data()), text.size()});
  return (!MayBeCut(e.To, field::kToWidth) || e.To == full.to) &&
         (!MayBeCut(e.From, field::kFromWidth) || e.From == full.from) &&
         (!MayBeCut(e.Subject, field::kSubjectWidth) ||
          SameFolded(e.Subject, full.subject, IsUtf8Value(e.Subject)));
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
