#include "door/screen_reporter.h"

#include "screen/fatal_error.h"
#include "screen/windows.h"

namespace zr::door {

void ScreenReporter::ShowStatus(const std::string& text) {
  screen::ShowStatus(text);
}

void ScreenReporter::ShowBusy(const std::string& text) {
  screen::ShowBusy(text);
  ++busyOpen_;
}

void ScreenReporter::CloseBusy() {
  // Only a box this reporter opened is closed, so an unmatched call never takes away a
  // window that belongs to someone else.
  if (busyOpen_ == 0) return;
  --busyOpen_;
  screen::CloseTopWindow();
}

void ScreenReporter::FatalError(const std::string& text) {
  screen::FatalError(text);
}

ScreenReporter& ProgramReporter() {
  static ScreenReporter reporter;
  return reporter;
}

}  // namespace zr::door
