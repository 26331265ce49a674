// Owns the sample message of the tests: a MessageRecord with realistic defaults (a seven-
// digit number, a subject longer than the base keeps, cut as the base cuts it, a code page
// 437 byte in the text), changed field by field through a fluent builder:
//
//   base::MessageRecord m = testing::SampleRecord().BbsId("MYBBS").Number("1234567");
//
// The defaults fit their fields, so a sample written to a base and read back is equal to
// itself; what a setter is given is kept as it is, also beyond the field's width (for the
// tests of the cut). Relies on the message record and the day numbers only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/message_record.h"
#include "base_support/record_printer.h"

namespace zr::testing {

class SampleRecord {
 public:
  // The defaults.
  static constexpr std::string_view kConference = "General";
  static constexpr std::string_view kTo = "ALL";
  static constexpr std::string_view kFrom = "Jean-Pierre Lefebvre-Dumont";
  // 45 characters, of which the base keeps 30: "Meeting at the harbour caf\x82 ne".
  static constexpr std::string_view kLongSubject =
      "Meeting at the harbour caf\x82 next Friday night";
  static constexpr std::string_view kNumber = "1234567";
  static constexpr std::string_view kReference = "1234501";
  static constexpr std::string_view kBbsId = "MYBBS";
  static constexpr int32_t kTime = 18 * 3600 + 5 * 60 + 59;  // 18:05:59
  static constexpr std::string_view kText = "See you at the caf\x82 at eight.\r\n\x1a";

  SampleRecord();

  SampleRecord& Deleted(int32_t deleted) { return Set(&base::MessageRecord::Deleted, deleted); }
  SampleRecord& Conference(std::string_view conference) {
    return Set(&base::MessageRecord::Conference, conference);
  }
  SampleRecord& To(std::string_view to) { return Set(&base::MessageRecord::To, to); }
  SampleRecord& From(std::string_view from) { return Set(&base::MessageRecord::From, from); }
  SampleRecord& Subject(std::string_view subject) {
    return Set(&base::MessageRecord::Subject, subject);
  }
  SampleRecord& Number(std::string_view number) {
    return Set(&base::MessageRecord::Number, number);
  }
  SampleRecord& Reference(std::string_view reference) {
    return Set(&base::MessageRecord::Reference, reference);
  }
  SampleRecord& Date(int32_t day) { return Set(&base::MessageRecord::Date, day); }
  SampleRecord& Time(int32_t secondsAfterMidnight) {
    return Set(&base::MessageRecord::Time, secondsAfterMidnight);
  }
  SampleRecord& Security(uint8_t security) { return Set(&base::MessageRecord::Security, security); }
  SampleRecord& ReadFlag(uint8_t readFlag) { return Set(&base::MessageRecord::ReadFlag, readFlag); }
  SampleRecord& EchoFlag(uint8_t echoFlag) { return Set(&base::MessageRecord::EchoFlag, echoFlag); }
  SampleRecord& Outgoing(uint8_t outgoing) { return Set(&base::MessageRecord::Outgoing, outgoing); }
  SampleRecord& ImportDate(int32_t day) { return Set(&base::MessageRecord::ImportDate, day); }
  SampleRecord& BbsId(std::string_view bbsId) { return Set(&base::MessageRecord::BbsId, bbsId); }
  SampleRecord& PersonalRead(uint8_t personalRead) {
    return Set(&base::MessageRecord::PersonalRead, personalRead);
  }
  // The text bytes as given (lines ended by CR LF, closed by byte 26 when the caller wants
  // a closed text); TextLength follows, up to 40000.
  SampleRecord& Text(std::string_view text);

  operator base::MessageRecord() const { return record_; }

 private:
  template <typename Field, typename Value>
  SampleRecord& Set(Field base::MessageRecord::*field, const Value& value) {
    record_.*field = Field(value);
    return *this;
  }

  base::MessageRecord record_;
};

}  // namespace zr::testing
