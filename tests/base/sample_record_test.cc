// The shared sample record of the tests, and the printer a failed comparison of two records
// goes through.
#include "base_support/sample_record.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace zr::base {
namespace {

using testing::SampleRecord;

TEST(SampleRecord, DefaultsAreRealBbsDataAndReadBackUnchanged) {
  const MessageRecord r = SampleRecord();
  EXPECT_EQ(r.Number.size(), 7u);
  EXPECT_GT(SampleRecord::kLongSubject.size(), field::kSubjectWidth);
  EXPECT_EQ(r.Subject, SampleRecord::kLongSubject.substr(0, field::kSubjectWidth));
  EXPECT_TRUE(std::any_of(r.Text.begin(), r.Text.end(), [](uint8_t c) { return c >= 0x80; }))
      << "a code page 437 byte";
  EXPECT_EQ(r.Text.back(), kEndOfText);
  EXPECT_EQ(r.TextLength, r.Text.size());
  MessageRecord back;
  ASSERT_TRUE(DecodeRecord(EncodeRecord(r), back));
  EXPECT_EQ(back, r);
}

// The message of the one failure that `compare` reports.
template <typename Compare>
std::string FailureOf(Compare compare) {
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    compare();
  }
  EXPECT_EQ(failures.size(), 1);
  return failures.size() == 1 ? failures.GetTestPartResult(0).message() : "";
}

// The lines of GoogleTest's diff that differ ("-..." and "+...").
std::vector<std::string> ChangedLines(const std::string& message) {
  std::vector<std::string> lines;
  std::istringstream in(message.substr(std::min(message.size(), message.find("With diff:"))));
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with('-') || line.starts_with('+')) lines.push_back(line);
  }
  return lines;
}

// A backslash and an n inside a field are the field's own bytes, not a line end.
TEST(RecordPrinter, AFailedComparisonShowsOnlyTheFieldsThatDiffer) {
  const std::string message = FailureOf([] {
    const MessageRecord expected = SampleRecord();
    const MessageRecord actual = SampleRecord().Subject("C:\\new\\path").Time(0);
    EXPECT_EQ(expected, actual);
  });
  EXPECT_EQ(ChangedLines(message),
            (std::vector<std::string>{"-Subject=\"Meeting at the harbour caf\\x82 ne\"",
                                      "+Subject=\"C:\\\\new\\\\path\"",
                                      "-Time=" + std::to_string(SampleRecord::kTime), "+Time=0"}))
      << message;
}

}  // namespace
}  // namespace zr::base
