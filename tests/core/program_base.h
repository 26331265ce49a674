// Owns the whole-program tests' view of the message base from outside the program: the
// base of a harness's directory opened (and locked) while the object lives, and a small
// message to fill it with. Relies on the message base and program_harness.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/message_base.h"
#include "platform/clock.h"
#include "program_harness.h"

namespace zr::core::testing {

// The message base of the run's directory, opened outside the program under a fixed
// clock of `now`.
class BaseOutside {
 public:
  BaseOutside(const ProgramHarness& harness, const platform::LocalDateTime& now);
  ~BaseOutside();
  BaseOutside(const BaseOutside&) = delete;
  BaseOutside& operator=(const BaseOutside&) = delete;

  base::MessageBase& Base() { return base_; }
  // Every stored message in the base's order.
  std::vector<base::MessageRecord> Messages();

 private:
  platform::FixedClock clock_;
  base::MessageBase base_;
};

// A live message of BBS "MYBBS", conference "General", from SYSOP to ALL, text "Hi".
base::MessageRecord Message(const std::string& subject, int32_t importDate);

}  // namespace zr::core::testing
