/*
 * Drives the reader with a script of key presses instead of a user. The headless terminal is
 * installed first, then the screen services, settings and message base are set up, the keys are
 * queued, and ReadMail runs until the script is empty.
 */
#include "bench/reader_next.h"

#include <stdexcept>

#include "base/message_base.h"
#include "reader/reader.h"
#include "screen/services.h"
#include "settings/reader_config.h"
#include "tui/headless_terminal.h"
#include "tui/keys.h"
#include "tui/ui.h"

namespace zr::bench {
namespace {

class ScreenReporter : public base::Reporter {
 public:
  void ShowStatus(const std::string& text) override { screen::ShowStatus(text); }
  void ShowBusy(const std::string& text) override { screen::ShowBusy(text); }
  void CloseBusy() override { screen::CloseTopWindow(); }
  [[noreturn]] void FatalError(const std::string& text) override {
    throw std::runtime_error("fatal: " + text);
  }
};

}  // namespace

void ReadWithNextSteps(const std::string& baseName, int steps) {
  // Static, so that the reference given to InitMessageBase stays valid after this function has
  // returned.
  static ScreenReporter reporter;
  tui::HeadlessTerminal& terminal = tui::InstallHeadless(25);
  screen::StartScreenServices({});
  settings::Config() = settings::ReaderConfig{};
  settings::Config().PersonalBeeper = false;
  base::InitMessageBase({"/BASENAME", baseName}, reporter);
  for (int i = 0; i < steps; ++i) terminal.PushKey(tui::kRight);
  try {
    reader::ReadMail();
  } catch (const tui::KeyScriptExhausted&) {
    // The script is over: every Next has been shown.
  }
}

}  // namespace zr::bench
