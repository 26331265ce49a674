// The test bed of the settings: a headless terminal, a fixed clock that records every
// wait together with the status box shown at that moment, a colour table whose items are
// told apart by their values, fresh settings and a fresh current directory with PATH
// pointing into it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "screen/program_exit.h"
#include "support/recording_clock.h"
#include "support/temp_directory.h"
#include "tui/headless_terminal.h"

namespace zr::settings::testing {

// Writes a length-prefixed string into a fixture built by hand.
inline void PutFixtureString(std::vector<uint8_t>& bytes, size_t at, const std::string& text) {
  bytes[at] = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) bytes[at + 1 + i] = static_cast<uint8_t>(text[i]);
}

class SettingsTest : public ::testing::Test {
 protected:
  static uint8_t ItemAttr(int item) { return static_cast<uint8_t>(item + 0x20); }

  void SetUp() override;
  void TearDown() override;
  // The text of the message box in the middle of the terminal, trimmed.
  static std::string BoxText(const tui::HeadlessTerminal& terminal);

  // Writes `bytes` into the file `name` of the test directory.
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
  std::vector<uint8_t> ReadFile(const std::string& name);
  // Creates an empty file (with the executable bit) at `path`.
  void Touch(const std::string& path);
  // The full path of `name` in the test directory.
  std::string InDir(const std::string& name) const;
  // Runs `action`, which must end the program, and returns the exit code (-1 if it
  // returned instead).
  template <typename Action>
  static int ExitCodeOf(Action action) {
    try {
      action();
    } catch (const screen::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }

  tui::HeadlessTerminal* terminal_ = nullptr;
  // Each wait keeps the text of the message box in the middle of the screen (the status
  // and busy boxes).
  zr::testing::RecordingClock<std::string> clock_{platform::LocalDateTime{1995, 6, 1, 12, 0, 0}};
  // The current directory while the test runs, and its canonical path.
  std::unique_ptr<zr::testing::TempDirectory> temp_;
  std::filesystem::path dir_;
  std::string previousPath_;
};

}  // namespace zr::settings::testing
