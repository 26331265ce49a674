#include "base/search_example.h"

#include "fields/text.h"

namespace zr::base {

namespace {

bool StringDiffers(const std::string& wanted, const std::string& actual) {
  return !wanted.empty() && wanted != actual;
}

bool FoldedDiffers(const std::string& wanted, const std::string& actual) {
  return !wanted.empty() && fields::UpperCase(wanted) != fields::UpperCase(actual);
}

bool ValueDiffers(int32_t wanted, int32_t actual) {
  return wanted != 0 && wanted != actual;
}

bool FlagDiffers(uint8_t wanted, uint8_t actual) {
  return wanted != kAnyFlag && wanted != actual;
}

}  // namespace

void ClearExample(SearchExample& example) {
  example = SearchExample{};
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

// The tests run in a fixed order, each failing one ending the match.
bool MatchExample(const SearchExample& e, const MessageRecord& m) {
  if (m.Deleted != 0) return false;
  if (FoldedDiffers(e.Conference, m.Conference)) return false;
  if (StringDiffers(e.To, m.To) || StringDiffers(e.From, m.From)) return false;
  if (FoldedDiffers(e.Subject, m.Subject)) return false;
  if (StringDiffers(e.Number, m.Number) || StringDiffers(e.Reference, m.Reference)) return false;
  if (ValueDiffers(e.Date, m.Date) || ValueDiffers(e.Time, m.Time) ||
      ValueDiffers(e.ImportDate, m.ImportDate)) {
    return false;
  }
  if (StringDiffers(e.BbsId, m.BbsId)) return false;
  return !(FlagDiffers(e.Security, m.Security) || FlagDiffers(e.ReadFlag, m.ReadFlag) ||
           FlagDiffers(e.Outgoing, m.Outgoing) || FlagDiffers(e.PersonalRead, m.PersonalRead) ||
           FlagDiffers(e.EchoFlag, m.EchoFlag));
}

std::array<uint8_t, kRecordHeaderSize> EncodeExample(const SearchExample& example) {
  std::array<uint8_t, kRecordHeaderSize> bytes{};
  EncodeHeader(example, bytes);
  return bytes;
}

SearchExample DecodeExample(const uint8_t* header) {
  SearchExample example;
  static_cast<MessageRecord&>(example) =
      DecodeHeader(std::span<const uint8_t, kRecordHeaderSize>(header, kRecordHeaderSize));
  example.Text.clear();
  return example;
}

}  // namespace zr::base
