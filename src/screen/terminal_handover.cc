#include "screen/terminal_handover.h"

#include "tui/cell_screen.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

// Takes the terminal back and shows the kept grid and cursor, on every way out.
class TakeBack {
 public:
  explicit TakeBack(tui::CellScreen kept) : kept_(std::move(kept)) {}
  ~TakeBack() {
    tui::Screen() = kept_;
    tui::ResumeScreen();
  }
  TakeBack(const TakeBack&) = delete;
  TakeBack& operator=(const TakeBack&) = delete;

 private:
  tui::CellScreen kept_;
};

}  // namespace

void WithTerminalGivenBack(const std::function<void()>& run) {
  if (!tui::HasTerminal()) {
    run();
    return;
  }
  TakeBack takeBack(tui::Screen());
  tui::SuspendScreen();
  run();
}

}  // namespace zr::screen
