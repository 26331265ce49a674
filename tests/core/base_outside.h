// Owns the whole-program tests' view of the message base from outside the program: the
// base of a harness run's directory, opened and closed around a test's checks under the
// run's fixed clock, and a small message to fill it with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/message_base.h"
#include "base/search_example.h"
#include "base_support/sample_record.h"
#include "platform/clock.h"
#include "program_harness.h"

namespace zr::core::testing {

// The message base of the run's directory, opened outside the program.
class BaseOutside {
 public:
  BaseOutside(const ProgramHarness& harness, const platform::LocalDateTime& now) : clock_(now) {
    platform::SetCurrentClock(&clock_);
    base_.Init({"/BASENAME", harness.Directory() + "/MESSAGES"});
    base_.Open();
    EXPECT_TRUE(base_.IsOpen());
  }
  ~BaseOutside() {
    base_.Close();
    platform::SetCurrentClock(nullptr);
  }
  base::MessageBase& Base() { return base_; }
  // Every stored message in the base's order.
  std::vector<base::MessageRecord> Messages() {
    std::vector<base::MessageRecord> found;
    base::MessageRecord message;
    store::RecordRef ref = 0;
    const base::SearchExample all = base::ClearedExample();
    for (bool first = true; base_.FindNext(first, all, message, ref); first = false) {
      found.push_back(message);
    }
    return found;
  }

 private:
  platform::FixedClock clock_;
  base::MessageBase base_;
};

// A live message of BBS "MYBBS", conference "General", from SYSOP to ALL, text "Hi".
inline base::MessageRecord Message(const std::string& subject, int32_t importDate) {
  return zr::testing::SampleRecord()
      .Conference("General")
      .To("ALL")
      .From("SYSOP")
      .Subject(subject)
      .Number("1")
      .BbsId("MYBBS")
      .ImportDate(importDate)
      .Text("Hi\r\n\x1a");
}

}  // namespace zr::core::testing
