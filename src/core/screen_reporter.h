// Owns the message base's reporter over the screen services: status texts become status
// boxes, busy texts busy boxes, and fatal texts the fatal-error exit.
#pragma once

#include "base/base_reporter.h"

namespace zr::core {

class ScreenReporter : public base::Reporter {
 public:
  void ShowStatus(const std::string& text) override;
  void ShowBusy(const std::string& text) override;
  void CloseBusy() override;
  [[noreturn]] void FatalError(const std::string& text) override;

 private:
  int busyOpen_ = 0;  // busy boxes this reporter opened and has not closed yet
};

// The program-wide reporter handed to the message base.
ScreenReporter& ProgramReporter();

}  // namespace zr::core
