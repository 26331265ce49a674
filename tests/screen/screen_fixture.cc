/*
 * Sets up and takes down the state that the screen tests share: the terminal, the clock, the
 * colours and the services started on top of them. Start may be called again inside a test to
 * change the number of rows; it begins with an empty clock record each time. The text helpers then
 * search either the terminal's present picture or the pictures the clock kept at each wait.
 */
#include "screen_fixture.h"

#include "screen/colors.h"
#include "screen/fatal_error.h"
#include "screen/startup.h"
#include "tui/ui.h"

namespace zr::screen::testing {

void ScreenTest::Start(int rows) {
  terminal_ = &tui::InstallHeadless(rows);
  clock_.take = [this] { return terminal_->Shown(); };
  clock_.waits.clear();
  clock_.shown.clear();
  platform::SetCurrentClock(&clock_);
  SetHeadlessOutput(false);
  for (int item = 1; item <= kColorItemCount; ++item) Colors().Set(item, ItemAttr(item));
  AppliedColors().pickList = {ItemAttr(10), ItemAttr(11), ItemAttr(12), ItemAttr(13)};
  // This comes after the terminal is installed, because the services take ScreenRows from it.
  StartScreenServices({});
  // A second Start in the same test keeps the directory and the files already in it.
  if (!dir_) {
    dir_ = std::make_unique<zr::testing::TempDirectory>("zr-screen", zr::testing::Enter::kYes);
  }
}

void ScreenTest::TearDown() {
  SetHeadlessOutput(false);
  StartScreenServices({});
  tui::UninstallTerminal();
  // The clock is a member of the fixture, so the global pointer must be dropped before the fixture
  // dies.
  platform::SetCurrentClock(nullptr);
  dir_.reset();
}

void ScreenTest::PaintBackground() {
  tui::CellScreen& screen = tui::Screen();
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int column = 1; column <= screen.Columns(); ++column) {
      // Neighbouring cells differ and none is blank: column 1, row 1 gives 'c' and column 2 gives
      // 'd'.
      screen.Put(column, row, static_cast<uint8_t>('a' + (column + row) % 26), 0x07);
    }
  }
  tui::Refresh();
}

bool ScreenTest::Shows(const std::string& text) const {
  for (int row = 1; row <= terminal_->Shown().Rows(); ++row) {
    if (terminal_->RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> ScreenTest::StatusTexts() const {
  constexpr char kVertical = static_cast<char>(179);
  std::vector<std::string> texts;
  for (const auto& shown : clock_.shown) {
    // The last row is left out because the text is read from the row below the title.
    for (int row = 1; row < shown.Rows(); ++row) {
      if (shown.RowText(row).find("Status Window") == std::string::npos) continue;
      // The line under the title, between the box's two vertical frame lines.
      std::string inside = shown.RowText(row + 1);
      size_t left = inside.find(kVertical);
      size_t right = inside.find(kVertical, left + 1);
      if (left == std::string::npos || right == std::string::npos) break;
      std::string text = inside.substr(left + 1, right - left - 1);
      size_t first = text.find_first_not_of(' ');
      size_t last = text.find_last_not_of(' ');
      texts.push_back(first == std::string::npos ? "" : text.substr(first, last - first + 1));
      break;
    }
  }
  return texts;
}

}  // namespace zr::screen::testing
