// The door's screen tests: a headless terminal of 25 rows with the screen services
// started, and a fixed clock whose waits return at once but remember the rows shown, so
// that the status boxes (shown for the length of a wait) can be read afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "screen/fatal_error.h"
#include "screen/startup.h"
#include "support/packet_fixture.h"
#include "support/recording_clock.h"
#include "tui/headless_terminal.h"
#include "tui/ui.h"

namespace zr::screen::testing {

// Keeps every grid presented, so that a window shown only while something runs (a child
// program, a viewer waiting for keys) can be read after it has been closed.
class RecordingTerminal : public tui::HeadlessTerminal {
 public:
  void Present(const tui::CellScreen& screen) override {
    HeadlessTerminal::Present(screen);
    frames.push_back(screen);
  }
  // The last grid presented whose `row` holds `text`, or nullptr.
  const tui::CellScreen* LastShowing(int row, const std::string& text) const {
    const tui::CellScreen* found = nullptr;
    for (const tui::CellScreen& frame : frames) {
      if (frame.RowText(row).find(text) != std::string::npos) found = &frame;
    }
    return found;
  }
  std::vector<tui::CellScreen> frames;
};

class ServicesScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto terminal = std::make_unique<RecordingTerminal>();
    terminal_ = terminal.get();
    tui::InstallTerminal(std::move(terminal));
    // Each wait remembers the rows the terminal showed at that moment.
    clock_.take = [this] {
      std::string rows;
      for (int row = 1; row <= 25; ++row) rows += terminal_->RowText(row) + "\n";
      return rows;
    };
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

  RecordingTerminal* terminal_ = nullptr;
  zr::testing::RecordingClock<std::string> clock_{platform::LocalDateTime{2026, 12, 22, 9, 0, 0}};
  zr::testing::TempDir dir_;
};

}  // namespace zr::screen::testing
