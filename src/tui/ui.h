// Owns the program-wide screen context: the cell screen (80 columns by ScreenRows rows),
// the terminal that shows it, the stack of open windows, and the sound hooks. Everything
// that draws uses Screen(); Refresh() shows it. Tests install a HeadlessTerminal.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tui/cell_screen.h"
#include "tui/headless_terminal.h"
#include "tui/terminal.h"

namespace zr::tui {

class Window;

// The windows shown, bottom first. Windows push and pop themselves (window.h).
class WindowStack {
 public:
  void Push(Window* window);
  // Removes `window` only when it is the top; returns whether it was.
  bool Pop(Window* window);
  Window* Top() const { return windows_.empty() ? nullptr : windows_.back(); }
  bool Contains(const Window* window) const;
  int Size() const { return static_cast<int>(windows_.size()); }
  const std::vector<Window*>& All() const { return windows_; }
  void Clear() { windows_.clear(); }

 private:
  std::vector<Window*> windows_;
};

inline constexpr int kScreenColumns = 80;
// The smallest terminal the program draws on; below it the terminal shows a notice.
inline constexpr int kMinimumRows = 25;

// Installs the terminal for the whole program: the screen becomes 80 columns by the
// terminal's rows, blank; the window stack, the keyboard buffer, the key reader and the
// hooks start afresh. Used once by the program, and by every test.
void InstallTerminal(std::unique_ptr<Terminal> terminal);
// Installs a fresh HeadlessTerminal of 80 x rows and returns it (owned by the context).
HeadlessTerminal& InstallHeadless(int rows = 25);
// Drops the terminal (the ncurses backend restores the user's screen in its destructor).
void UninstallTerminal();
bool HasTerminal();

CellScreen& Screen();
// Throws std::logic_error when no terminal is installed.
Terminal& CurrentTerminal();
WindowStack& Windows();

// Shows the screen on the terminal (only changed cells are sent).
void Refresh();

// The screen follows the terminal's rows: after every change of the terminal's size to at
// least 80 x kMinimumRows the screen is laid out again for its rows (RelayoutScreen,
// window.h) and shown. `hook` runs with the new rows before the windows are placed (the
// screen services keep ScreenRows by it); an empty hook removes it.
void SetScreenRowsHook(std::function<void(int rows)> hook);
void RunScreenRowsHook(int rows);
// Takes a size change the terminal has noticed meanwhile: for the loops that wait for
// something other than a key (a child program's output).
void PollTerminalSize();

// The terminal bell (the fatal error rings it).
void Bell();
// The sound of noisy windows; the terminal bell unless a hook is set (an empty hook
// restores that).
void Beep();
void SetBeepHook(std::function<void()> hook);

// Hides the screen cursor while it lives (menus and pick lists show a bar instead).
class CursorHidden {
 public:
  CursorHidden();
  ~CursorHidden();
  CursorHidden(const CursorHidden&) = delete;
  CursorHidden& operator=(const CursorHidden&) = delete;

 private:
  bool wasVisible_;
};

// Hands the terminal to a child program and takes it back afterwards (DOS shell, editor).
void SuspendScreen();
void ResumeScreen();

}  // namespace zr::tui
