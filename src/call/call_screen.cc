#include "call/call_screen.h"

#include <exception>
#include <optional>
#include <string>

#include "bbs/bbs_menu.h"
#include "call/bbs_call.h"
#include "call/progress_text.h"
#include "net/transfer.h"
#include "platform/clock.h"
#include "screen/windows.h"
#include "settings/bottom_clock.h"
#include "tui/keys.h"
#include "tui/ui.h"
#include "tui/window.h"

namespace zr::call {
namespace {

constexpr int kRedrawMilliseconds = 200;
constexpr int kWindowLeft = 6;
constexpr int kWindowRight = 75;
constexpr int kWindowHeight = 7;  // the frame and five rows: the line, the bar, "Esc cancels"
constexpr int kBarWidth = 50;

// The window's place on a screen of `rows` rows: centred.
tui::Rect WindowPlace(int rows) {
  const int top = (rows - kWindowHeight) / 2 + 1;
  return {kWindowLeft, top, kWindowRight, top + kWindowHeight - 1};
}

// The progress window: "Receiving 1,234,567 of 2,345,678 bytes at 345 KB/s", a bar where
// the size is known, and Esc to cancel. Its contents are drawn from the last counts, so
// that a change of the terminal's size (taken while the keys are read) draws it whole at
// its new place. The watcher runs inside libcurl's callback, so nothing may be thrown
// through it: a request to end the program that the key reading raises is kept and
// thrown once the call is over. Other keys typed during the call are dropped.
class ProgressWindow : public net::TransferWatcher {
 public:
  explicit ProgressWindow(const std::string& id) : window_(Open(id)) {
    window_.SetRelayout(&WindowPlace, [this] { Draw(); });
    Draw();
  }
  ~ProgressWindow() override {
    screen::CloseTopWindow();
    tui::Refresh();
  }

  void TransferStarts() override {
    progress_ = {};
    firstByte_ = 0;
    Draw();
  }

  bool Progress(int64_t downloaded, int64_t downloadTotal, int64_t uploaded,
                int64_t uploadTotal) override {
    if (pending_) return false;
    const int64_t now = Now();
    const bool receiving = downloaded > 0 || uploaded == 0;
    const int64_t moved = receiving ? downloaded : uploaded;
    // The rate counts from the first byte: a server may pack for minutes before it.
    if (moved > 0 && firstByte_ == 0) firstByte_ = now;
    const TransferProgress next{moved, receiving ? downloadTotal : uploadTotal, receiving,
                                moved > 0 ? now - firstByte_ : 0};
    // A new stage (the first byte, the first byte of the answer) is shown at once.
    const bool stageChanged =
        (next.moved > 0) != (progress_.moved > 0) || next.receiving != progress_.receiving;
    progress_ = next;
    if (stageChanged || now - lastDraw_ >= kRedrawMilliseconds) Draw();
    try {
      while (std::optional<tui::KeyCode> key = tui::CurrentTerminal().ReadKey(0)) {
        if (*key == tui::kEsc) return false;
      }
    } catch (...) {
      pending_ = std::current_exception();
      return false;
    }
    return true;
  }

  // Throws what the key reading raised, if anything.
  void RethrowPending() const {
    if (pending_) std::rethrow_exception(pending_);
  }

 private:
  static tui::Window& Open(const std::string& id) {
    const tui::Rect place = WindowPlace(tui::Screen().Rows());
    tui::Window& window = screen::OpenWindow(place.left, place.top, place.right, place.bottom,
                                             " Calling " + id + " ");
    screen::ShowWindow(window);
    return window;
  }

  // The transfer's rate is the line's own: it is measured in real time.
  static int64_t Now() { return platform::SystemClock().MonotonicMilliseconds(); }

  void Draw() {
    lastDraw_ = Now();
    const uint8_t attr = window_.Style().textAttr;
    window_.ClearWindow();
    window_.WriteAt(2, 1, ProgressLine(progress_), attr);
    window_.WriteAt(2, 3, ProgressBar(progress_, kBarWidth), attr);
    window_.WriteAt(2, 5, "Esc cancels", attr);
    // The bottom row was laid out again without the clock after a change of size; the
    // keys are read past the reader that keeps it.
    settings::ForgetClockIfCovered();
    settings::ShowClock();
    tui::Refresh();
  }

  tui::Window& window_;
  TransferProgress progress_;
  std::exception_ptr pending_;
  int64_t firstByte_ = 0;  // when the transfer's first byte moved, 0 before it
  int64_t lastDraw_ = 0;
};

}  // namespace

void CallBbsFromMenu() {
  const std::string id = bbs::SelectBbs(false);
  if (id.empty()) return;
  CallReport report;
  {
    ProgressWindow progress(id);
    report = RunCall(CallWork::kSync, id, &progress);
    progress.RethrowPending();
  }
  // The outcome is shown as every BBS operation shows its own, once the window is gone.
  ShowReport(report);
}

}  // namespace zr::call
