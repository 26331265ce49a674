#include "call/call_screen.h"

#include <exception>
#include <string>

#include "bbs/bbs_menu.h"
#include "call/bbs_call.h"
#include "fields/visible_text.h"
#include "net/transfer.h"
#include "platform/clock.h"
#include "screen/windows.h"
#include "tui/keys.h"
#include "tui/ui.h"
#include "tui/window.h"

namespace zr::call {
namespace {

constexpr int kRedrawMilliseconds = 200;

// The progress window: "Receiving 1,234,567 bytes at 345 KB/s" and Esc to cancel. The
// watcher runs inside libcurl's callback, so nothing may be thrown through it: a request
// to end the program that the key reading raises is kept and thrown once the call is over.
class ProgressWindow : public net::TransferWatcher {
 public:
  explicit ProgressWindow(const std::string& id)
      : window_(screen::OpenWindow(16, 10, 64, 14, " Calling " + id + " ")) {
    screen::ShowWindow(window_);
    Show("Calling the BBS...");
    window_.WriteAt(2, 3, "Esc cancels", window_.Style().textAttr);
    tui::Refresh();
  }
  ~ProgressWindow() override {
    screen::CloseTopWindow();
    tui::Refresh();
  }

  bool Progress(int64_t downloaded, int64_t, int64_t uploaded, int64_t) override {
    if (pending_) return false;
    const int64_t now = platform::CurrentClock().MonotonicMilliseconds();
    try {
      while (std::optional<tui::KeyCode> key = tui::CurrentTerminal().ReadKey(0)) {
        if (*key == tui::kEsc) return false;
      }
    } catch (...) {
      pending_ = std::current_exception();
      return false;
    }
    const int64_t moved = downloaded + uploaded;
    if (start_ == 0 || moved < last_) start_ = now;  // each transfer counts from 0
    last_ = moved;
    if (now - lastDraw_ < kRedrawMilliseconds) return true;
    lastDraw_ = now;
    const int64_t elapsed = now - start_;
    const int64_t rate = elapsed > 0 ? moved * 1000 / elapsed / 1024 : 0;
    if (moved == 0) {
      Show("Waiting for the BBS...");
    } else {
      Show(std::string(downloaded > 0 ? "Receiving " : "Sending ") +
           fields::GroupedNumber(static_cast<uint64_t>(moved)) + " bytes at " +
           fields::GroupedNumber(static_cast<uint64_t>(rate)) + " KB/s");
    }
    return true;
  }

  void Show(const std::string& line) {
    window_.GotoXY(2, 1);
    window_.ClearToEndOfLine();
    window_.WriteText(line);
    tui::Refresh();
  }

  // Throws what the key reading raised, if anything.
  void RethrowPending() const {
    if (pending_) std::rethrow_exception(pending_);
  }

 private:
  tui::Window& window_;
  std::exception_ptr pending_;
  int64_t start_ = 0;
  int64_t last_ = 0;
  int64_t lastDraw_ = 0;
};

}  // namespace

void CallBbsFromMenu() {
  const std::string id = bbs::SelectBbs(false);
  if (id.empty()) return;
  ProgressWindow progress(id);
  CallBbs(CallWork::kSync, id, &progress);
  progress.RethrowPending();
}

}  // namespace zr::call
