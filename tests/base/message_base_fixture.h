// Shared pieces of the message base tests: a scratch directory per test, a reporter that
// records what the base tells the user (and throws on a fatal error), a fixed clock, and
// small builders of messages.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/base_reporter.h"
#include "base/day_number.h"
#include "base/message_base.h"
#include "base/message_record.h"
#include "base_support/sample_record.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "support/temp_directory.h"

namespace zr::base::mbtest {

struct FatalErrorShown : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class CapturingReporter : public Reporter {
 public:
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowBusy(const std::string& text) override {
    busy.push_back(text);
    ++busyOpen;
  }
  void CloseBusy() override { --busyOpen; }
  [[noreturn]] void FatalError(const std::string& text) override {
    fatals.push_back(text);
    throw FatalErrorShown(text);
  }

  std::vector<std::string> statuses;
  std::vector<std::string> busy;
  std::vector<std::string> fatals;
  int busyOpen = 0;
};

// A fresh directory under the system's temporary directory, removed afterwards.
class ScratchDir : public zr::testing::TempDirectory {
 public:
  ScratchDir() : TempDirectory("zr-base") {}
  std::string File(const std::string& name) const { return *this / name; }
};

// 1 June 2024, noon: the day every test calls today.
inline platform::LocalDateTime TestNow() {
  return {2024, 6, 1, 12, 0, 0};
}

class MessageBaseTest : public ::testing::Test {
 protected:
  MessageBaseTest() : clock_(TestNow()) { platform::SetCurrentClock(&clock_); }
  ~MessageBaseTest() override { platform::SetCurrentClock(nullptr); }

  std::string BaseName() const { return dir_.File("MESSAGES"); }
  // Initialises `base` on this test's base name, with /SAFETY when asked.
  void InitOn(MessageBase& base, bool safe = false) {
    std::vector<std::string> parameters = {"/BASENAME", BaseName()};
    if (safe) parameters.push_back("/safety");
    base.Init(parameters);
  }

  // Opens a new base on this test's name, expects it to stay closed and the user to have
  // been told exactly `status`.
  void ExpectOpenRefused(const std::string& status) {
    reporter_.statuses.clear();
    MessageBase base(&reporter_);
    InitOn(base);
    base.Open();
    EXPECT_FALSE(base.IsOpen());
    EXPECT_EQ(reporter_.statuses, std::vector<std::string>{status});
  }

  ScratchDir dir_;
  platform::FixedClock clock_;
  CapturingReporter reporter_;
};

struct MessageSpec {
  std::string BbsId;
  std::string Conference;
  std::string Number;
  std::string To;
  uint8_t PersonalRead = 0;
  size_t TextBytes = 10;  // including the closing byte 26
  int32_t ImportDate = 0;
};

inline MessageRecord MakeMessage(const MessageSpec& spec) {
  std::string text(spec.TextBytes, 'x');
  if (!text.empty()) text.back() = static_cast<char>(kEndOfText);
  return testing::SampleRecord()
      .BbsId(spec.BbsId)
      .Conference(spec.Conference)
      .Number(spec.Number)
      .To(spec.To)
      .From("SENDER")
      .Subject("Subject " + spec.Number)
      .Reference("0")
      .Date(Today())
      .Time(3600)
      .EchoFlag(1)
      .ImportDate(spec.ImportDate != 0 ? spec.ImportDate : Today())
      .PersonalRead(spec.PersonalRead)
      .Text(text);
}

}  // namespace zr::base::mbtest
