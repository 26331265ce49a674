// Owns the message base's reporter over the screen services: status texts become status
// boxes, busy texts busy boxes, and fatal texts the fatal-error exit. The program hands
// it to the message base, and the import's screen host reports through the same code.
#pragma once

#include "base/base_reporter.h"

namespace zr::door {

// The Reporter base is virtual so that a host interface that is also a Reporter (the
// ImportHost) takes these implementations when a class derives from both.
class ScreenReporter : public virtual base::Reporter {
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

}  // namespace zr::door
