// The door's screen tests: a headless terminal of 25 rows with the screen services
// started, and a fixed clock whose waits return at once but remember the rows shown, so
// that the status boxes (shown for the length of a wait) can be read afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door_fixture.h"
#include "platform/clock.h"
#include "screen/fatal_error.h"
#include "screen/startup.h"
#include "tui/headless_terminal.h"
#include "tui/ui.h"

namespace zr::door::test {

// Waits return at once; each one remembers the rows the terminal showed at that moment.
class RecordingClock : public platform::FixedClock {
 public:
  RecordingClock() : FixedClock(platform::LocalDateTime{2026, 12, 22, 9, 0, 0}) {}
  void SleepMilliseconds(int milliseconds) override {
    FixedClock::SleepMilliseconds(milliseconds);
    waits.push_back(milliseconds);
    std::string rows;
    for (int row = 1; row <= 25; ++row) rows += terminal->RowText(row) + "\n";
    shown.push_back(rows);
  }
  tui::HeadlessTerminal* terminal = nullptr;
  std::vector<int> waits;
  std::vector<std::string> shown;
};

class DoorScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    terminal_ = &tui::InstallHeadless(25);
    clock_.terminal = terminal_;
    platform::SetCurrentClock(&clock_);
    screen::SetHeadlessOutput(false);
    screen::StartScreenServices({});
  }
  void TearDown() override {
    platform::SetCurrentClock(nullptr);
    tui::UninstallTerminal();
  }
  // Whether one of the waits showed `text`.
  bool Showed(const std::string& text) const {
    for (const auto& rows : clock_.shown) {
      if (rows.find(text) != std::string::npos) return true;
    }
    return false;
  }

  tui::HeadlessTerminal* terminal_ = nullptr;
  RecordingClock clock_;
  TempDir dir_;
};

}  // namespace zr::door::test
