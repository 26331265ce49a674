// The test bed of the screen services: a headless terminal of a chosen size, a fixed
// clock that remembers every wait together with the screen shown at that moment, a
// colour table whose items are told apart by their values, and a fresh directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "screen/program_exit.h"
#include "support/recording_clock.h"
#include "support/temp_directory.h"
#include "tui/cell_screen.h"
#include "tui/headless_terminal.h"

namespace zr::screen::testing {

class ScreenTest : public ::testing::Test {
 protected:
  // Item n of the colour table is n + 0x20, so every attribute names its item.
  static uint8_t ItemAttr(int item) { return static_cast<uint8_t>(item + 0x20); }

  void SetUp() override { Start(25); }
  void TearDown() override;
  // Installs a terminal of `rows` rows and starts the services afresh.
  void Start(int rows);
  // Fills the screen with a pattern so that restored areas can be told apart.
  void PaintBackground();
  // The texts of the status boxes shown so far (the interior's first line, trimmed).
  std::vector<std::string> StatusTexts() const;
  // Whether some row of the terminal shows `text`.
  bool Shows(const std::string& text) const;
  // Runs `action`, which must end the program, and returns the exit code (-1 if it
  // returned instead).
  template <typename Action>
  static int ExitCodeOf(Action action);

  tui::HeadlessTerminal* terminal_ = nullptr;
  // Each wait keeps what the terminal showed.
  zr::testing::RecordingClock<tui::CellScreen> clock_{
      platform::LocalDateTime{1995, 6, 1, 12, 0, 0}};
  // The current directory while the test runs.
  std::unique_ptr<zr::testing::TempDirectory> dir_;
};

template <typename Action>
int ScreenTest::ExitCodeOf(Action action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return -1;
}

}  // namespace zr::screen::testing
