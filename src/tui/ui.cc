/*
 * Holds the one terminal, cell screen, window stack and set of hooks that the text interface
 * shares. Callers draw into the cell screen, and Refresh presents it on the terminal. A size
 * change comes back through the handler set in InstallTerminal, which lays out the new rows and
 * presents again. Without a terminal most forwarding calls do nothing, but CurrentTerminal throws.
 */
#include "tui/ui.h"

#include <algorithm>
#include <stdexcept>

#include "tui/key_reader.h"
#include "tui/window.h"

namespace zr::tui {
namespace {

struct Context {
  std::unique_ptr<Terminal> terminal;
  CellScreen screen{kScreenColumns, 25};
  WindowStack windows;
  std::function<void()> beepHook;
  std::function<void(int)> rowsHook;
};

// The terminal's size changed: the screen takes its rows when it is large enough (below
// that the terminal shows its notice and the screen waits as it was).
void FollowTerminal(int columns, int rows) {
  // Only the rows are followed; the grid stays kScreenColumns wide on a wider terminal.
  if (columns >= kScreenColumns && rows >= kMinimumRows && rows != Screen().Rows()) {
    RelayoutScreen(rows);
  }
  Refresh();
}

Context& Ctx() {
  static Context context;
  return context;
}

}  // namespace

void WindowStack::Push(Window* window) {
  if (!Contains(window)) windows_.push_back(window);
}

bool WindowStack::Pop(Window* window) {
  // Only the top window can be taken off; for any other the stack stays as it is.
  if (windows_.empty() || windows_.back() != window) return false;
  windows_.pop_back();
  return true;
}

bool WindowStack::Contains(const Window* window) const {
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

void InstallTerminal(std::unique_ptr<Terminal> terminal) {
  Context& ctx = Ctx();
  ctx.terminal = std::move(terminal);
  ctx.windows.Clear();
  ctx.beepHook = nullptr;
  ctx.rowsHook = nullptr;
  ResetKeyReader();
  const int rows = ctx.terminal ? std::max(ctx.terminal->Rows(), 1) : 25;
  // Starts a fresh grid, so whatever was drawn before is dropped.
  ctx.screen = CellScreen(kScreenColumns, rows);
  if (ctx.terminal) ctx.terminal->SetResizeHandler(&FollowTerminal);
}

HeadlessTerminal& InstallHeadless(int rows) {
  auto terminal = std::make_unique<HeadlessTerminal>(kScreenColumns, rows);
  // Taken before the move; valid until the terminal is replaced or uninstalled.
  HeadlessTerminal& result = *terminal;
  InstallTerminal(std::move(terminal));
  return result;
}

void UninstallTerminal() {
  Ctx().windows.Clear();
  Ctx().terminal.reset();
}

bool HasTerminal() {
  return Ctx().terminal != nullptr;
}

CellScreen& Screen() {
  return Ctx().screen;
}

Terminal& CurrentTerminal() {
  if (!Ctx().terminal) throw std::logic_error("no terminal is installed");
  return *Ctx().terminal;
}

WindowStack& Windows() {
  return Ctx().windows;
}

void Refresh() {
  if (HasTerminal()) Ctx().terminal->Present(Ctx().screen);
}

void SetScreenRowsHook(std::function<void(int rows)> hook) {
  Ctx().rowsHook = std::move(hook);
}

void RunScreenRowsHook(int rows) {
  if (Ctx().rowsHook) Ctx().rowsHook(rows);
}

void PollTerminalSize() {
  if (HasTerminal()) Ctx().terminal->PollSize();
}

void Bell() {
  if (HasTerminal()) Ctx().terminal->Bell();
}

void Beep() {
  if (Ctx().beepHook)
    Ctx().beepHook();
  else
    Bell();
}

void SetBeepHook(std::function<void()> hook) {
  Ctx().beepHook = std::move(hook);
}

// Remembers the state it finds, so nested scopes do not show the cursor too early.
CursorHidden::CursorHidden() : wasVisible_(Screen().CursorVisible()) {
  Screen().ShowCursor(false);
}

CursorHidden::~CursorHidden() {
  Screen().ShowCursor(wasVisible_);
}

void SuspendScreen() {
  if (HasTerminal()) Ctx().terminal->Suspend();
}

void ResumeScreen() {
  if (!HasTerminal()) return;
  Ctx().terminal->Resume();
  // Resume alone shows nothing; the grid returns with this Present.
  Refresh();
}

}  // namespace zr::tui
