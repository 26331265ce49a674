/*
 * Fills the record through the same chained setters the tests use, so a later call simply replaces
 * a default; the long subject is cut to the kept width beforehand.
 */
#include "base_support/sample_record.h"

#include <vector>

#include "base/day_number.h"

namespace zr::testing {

SampleRecord::SampleRecord() {
  Conference(kConference)
      .To(kTo)
      .From(kFrom)
      .Subject(kLongSubject.substr(0, base::field::kSubjectWidth));
  Number(kNumber).Reference(kReference).BbsId(kBbsId).Text(kText);
  Date(base::DayNumber(2026, 12, 24)).Time(kTime);
  ImportDate(base::DayNumber(2026, 12, 26)).EchoFlag(1);
}

SampleRecord& SampleRecord::Text(std::string_view text) {
  record_.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  return *this;
}

}  // namespace zr::testing
