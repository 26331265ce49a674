// Owns the interface between the cell screen and a real or simulated terminal: size,
// showing the grid, reading keys as BIOS codes, the bell, and handing the terminal to a
// child program. Implemented by the ncurses backend and the headless test terminal.
#pragma once

#include <functional>
#include <optional>

#include "tui/cell_screen.h"
#include "tui/keys.h"

namespace zr::tui {

class Terminal {
 public:
  virtual ~Terminal() = default;

  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  virtual bool HasColors() const = 0;

  // Shows the grid at the terminal's top left, sending only cells that changed since the
  // previous Present (everything after a resize or Resume). Also places the cursor.
  virtual void Present(const CellScreen& screen) = 0;

  // The next key: waits up to timeoutMs milliseconds, -1 waits as long as it takes, 0 only
  // looks. std::nullopt when no key came in time (a resize also ends the wait early).
  // The ncurses terminal throws platform::TerminationRequested when the process was
  // asked to end.
  virtual std::optional<KeyCode> ReadKey(int timeoutMs) = 0;

  // Column and row (1-based) of the last mouse button report, 0 before any.
  virtual int MouseColumn() const = 0;
  virtual int MouseRow() const = 0;
  // Mouse reporting on or off (/NOMOUSE switches it off).
  virtual void EnableMouse(bool on) = 0;

  virtual void Bell() = 0;

  // Gives the user's normal screen and line mode back while a child program or shell
  // runs; Resume takes the terminal again and shows the whole grid at the next Present.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  // Runs the resize handler now when the terminal changed size since it last looked (as
  // ReadKey does before it waits).
  virtual void PollSize() = 0;

  // Called (from ReadKey or PollSize, never from a signal handler) after the terminal
  // changed size.
  void SetResizeHandler(std::function<void(int columns, int rows)> handler) {
    resizeHandler_ = std::move(handler);
  }

 protected:
  void NotifyResize(int columns, int rows) {
    if (resizeHandler_) resizeHandler_(columns, rows);
  }

 private:
  std::function<void(int, int)> resizeHandler_;
};

}  // namespace zr::tui
