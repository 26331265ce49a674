#include "screen/windows.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "screen/colors.h"
#include "screen/fatal_error.h"
#include "screen/program_values.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

constexpr size_t kLongestBoxText = 75;
constexpr int kStatusMilliseconds = 850;

struct WindowEffects {
  bool exploding = false;
  bool noisy = false;
};

WindowEffects& Effects() {
  static WindowEffects effects;
  return effects;
}

// The windows OpenWindow created and CloseTopWindow has not disposed of yet.
std::vector<std::unique_ptr<tui::Window>>& OwnWindows() {
  static std::vector<std::unique_ptr<tui::Window>> windows;
  return windows;
}

std::string& StatusText() {
  static std::string text;
  return text;
}

struct BatchHolding {
  bool on = false;
  BatchOperationOutput output;
};

BatchHolding& Holding() {
  static BatchHolding holding;
  return holding;
}

// A line of line output mode: held during a batch operation, else written at once.
void WriteOrHold(std::string_view text) {
  if (Holding().on) {
    Holding().output.heldLines.emplace_back(text);
  } else {
    WriteErrorLine(text);
  }
}

std::string_view BoxText(std::string_view text) {
  return text.substr(0, kLongestBoxText);
}

// The status and busy boxes: three rows ending in the middle row of the screen.
tui::Window& OpenBox(std::string_view text, int leftBase, int rightBase, std::string_view title) {
  // With 25 rows and a 10-character text, the status box (bases 38 and 42) spans columns 33 to 47
  // and rows 10 to 12. At 75 characters half is 37, which gives columns 1 to 79, and 2 to 80 for
  // the busy box; one character more would fail FitsScreen.
  const int half = static_cast<int>(text.size() / 2);
  const int middle = ScreenRows / 2;
  tui::Window& window = OpenWindow(leftBase - half, middle - 2, half + rightBase, middle, title);
  ShowWindow(window);
  window.WriteText(" " + std::string(text));
  return window;
}

}  // namespace

bool FitsScreen(const tui::Rect& r) {
  // The last two tests demand room for at least one interior cell inside the frame.
  return r.left >= 1 && r.top >= 1 && r.right <= kScreenColumns && r.bottom <= ScreenRows &&
         r.right >= r.left + 2 && r.bottom >= r.top + 2;
}

bool LineOutput() {
  return HeadlessOutput() || !tui::HasTerminal();
}

void SetWindowEffects(bool exploding, bool noisy) {
  Effects() = {exploding, noisy};
}

tui::Window& OpenWindow(int left, int top, int right, int bottom, std::string_view title) {
  tui::Rect outer{left, top, right, bottom};
  if (!FitsScreen(outer)) FatalError("Unable to Create Window : " + std::string(title));
  tui::WindowStyle style;
  style.textAttr = ColorOf(color::kGeneralText);
  style.frameAttr = ColorOf(color::kGeneralBorder);
  style.titleAttr = ColorOf(color::kGeneralTitle);
  style.title = std::string(title);
  style.exploding = Effects().exploding;
  style.noisy = Effects().noisy;
  // Held by pointer, so the returned reference survives growth of the list.
  OwnWindows().push_back(std::make_unique<tui::Window>(outer, style));
  return *OwnWindows().back();
}

void ShowWindow(tui::Window& window) {
  window.Open();
  if (!window.IsOpen() || tui::Windows().Top() != &window) FatalError("Unable to Display Window!");
  window.GotoXY(1, 1);
}

void CloseTopWindow() {
  tui::Window* top = tui::Windows().Top();
  if (!top) return;
  top->Close();
  auto& own = OwnWindows();
  // A window that its creator holds itself, such as the colour picker's, is closed but not
  // destroyed here.
  auto it = std::find_if(own.begin(), own.end(), [top](const auto& w) { return w.get() == top; });
  if (it != own.end()) own.erase(it);
}

void CloseAllWindows() {
  // Each round removes the top window; the count bounds the loop even if one refused.
  for (int left = tui::Windows().Size(); left > 0 && tui::Windows().Top(); --left) {
    CloseTopWindow();
  }
  // The stack is emptied first, so it holds no pointer to a window destroyed on the next line,
  // which also disposes of windows created but not shown.
  tui::Windows().Clear();
  OwnWindows().clear();
}

const std::string& LastStatusText() {
  return StatusText();
}

void ForgetLastStatusText() {
  StatusText().clear();
}

void ShowStatus(std::string_view text) {
  // A line on standard error is written whole; only the box has a width to keep.
  if (LineOutput()) WriteOrHold(text);
  text = BoxText(text);
  StatusText() = text;
  if (LineOutput()) return;
  OpenBox(text, 38, 42, "Status Window");
  tui::Refresh();
  platform::CurrentClock().SleepMilliseconds(kStatusMilliseconds);
  CloseTopWindow();
  tui::Refresh();
}

tui::Window& ShowBusy(std::string_view text) {
  if (LineOutput()) WriteOrHold(text);
  text = BoxText(text);
  tui::Window& window = OpenBox(text, 39, 43, "");
  tui::Refresh();
  return window;
}

void BeginBatchOperation() {
  Holding() = BatchHolding{true, {}};
}

BatchOperationOutput EndBatchOperation() {
  BatchOperationOutput output = std::move(Holding().output);
  Holding() = BatchHolding{};
  return output;
}

void WriteHeldLines() {
  for (const std::string& line : Holding().output.heldLines) WriteErrorLine(line);
  Holding().output.heldLines.clear();
}

void ShowSummary(std::string_view text) {
  if (Holding().on) Holding().output.summaries.emplace_back(text);
  // Without a batch operation in line output mode (nothing else is), the line is kept
  // nowhere: there is no screen to show it on.
  if (!LineOutput()) ShowStatus(text);
}

void ShowWarning(std::string_view text) {
  if (LineOutput()) {
    WriteErrorLine(text);
    return;
  }
  ShowStatus(text);
}

}  // namespace zr::screen
