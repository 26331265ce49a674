/*
 * Drives a real terminal through ncurses for output and through platform reads plus an InputParser
 * for input. Present sends only the cells that differ from last_, as long as shownKnown_ says the
 * terminal still shows that grid; whatever disturbs the screen clears the flag and so forces a
 * full redraw. Termination and resize requests are polled in ReadKey, and PollSize checks for a
 * resize as well. Between Suspend and Resume the terminal belongs to someone else, and Present and
 * EnableMouse merely remember what to show or switch on later.
 */
#include "tui/ncurses_terminal.h"

#include <signal.h>

#include <chrono>
#include <clocale>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// Must stand before the ncurses header, which declares cchar_t, setcchar and mvadd_wch only with
// wide characters switched on.
#define NCURSES_WIDECHAR 1
#include <ncurses.h>

#include "platform/is_terminal.h"
#include "platform/signals.h"
#include "platform/terminal_io.h"
#include "platform/terminal_mode.h"
#include "tui/attribute_map.h"
#include "tui/input_parser.h"
#include "tui/screen_diff.h"
#include "tui/ui.h"

namespace zr::tui {
namespace {

// A longer pause makes a lone Esc feel slow; a shorter one risks splitting a key sequence that
// arrives in pieces.
constexpr int kEscTimeoutMs = 25;
constexpr char kMouseOn[] = "\x1B[?1000h\x1B[?1006h";
constexpr char kMouseOff[] = "\x1B[?1000l\x1B[?1006l";
// What a fatal signal handler writes: mouse off, attributes off, cursor on, normal screen.
constexpr char kEmergencyReset[] = "\x1B[?1000l\x1B[?1006l\x1B[0m\x1B[?25h\x1B[?1049l\r\n";

class NcursesTerminal : public Terminal {
 public:
  explicit NcursesTerminal(bool mouse);
  ~NcursesTerminal() override;

  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  bool HasColors() const override { return colors_ > 0; }
  void Present(const CellScreen& screen) override;
  std::optional<KeyCode> ReadKey(int timeoutMs) override;
  int MouseColumn() const override { return mouseColumn_; }
  int MouseRow() const override { return mouseRow_; }
  void EnableMouse(bool on) override;
  void Bell() override { beep(); }
  void PollSize() override {
    if (platform::ResizePending()) HandleResize();
  }
  void Suspend() override;
  void Resume() override;

 private:
  void SetUpColors();
  void DrawRun(const CellScreen& screen, const CellRun& run);
  void ShowTooSmall(const CellScreen& screen);
  void HandleResize();
  bool ReadBytes(int timeoutMs);
  std::optional<KeyCode> TakeParsed();

  int columns_ = 80;
  int rows_ = 25;
  int colors_ = 0;
  bool mouse_ = false;
  bool suspended_ = false;
  int mouseColumn_ = 0;
  int mouseRow_ = 0;
  InputParser parser_;
  std::optional<CellScreen> last_;  // the grid of the last Present, for redraws
  bool shownKnown_ = false;         // the terminal shows last_ (else draw everything)
};

NcursesTerminal::NcursesTerminal(bool mouse) {
  if (!platform::StandardInputIsTerminal() || !platform::StandardOutputIsTerminal())
    throw std::runtime_error("standard input and output must be a terminal");
  RequireDrawableTerminal();
  // Has to precede initscr, because ncurses takes the character encoding from the locale.
  std::setlocale(LC_ALL, "");
  // Saved before initscr changes anything, so that the destructor and Suspend can give back the
  // mode found at the start.
  platform::SaveTerminalMode();
  if (initscr() == nullptr) throw std::runtime_error("the terminal cannot be set up");
  raw();  // no signals, no flow control: Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z arrive as keys
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the input parser reads the raw bytes
  intrflush(stdscr, FALSE);
  platform::MakeTerminalRaw();
  SetUpColors();
  getmaxyx(stdscr, rows_, columns_);
  platform::CatchTerminationAndResize();
  platform::RestoreTerminalOnFatalSignal(kEmergencyReset);
  // mouse_ starts as false, so this writes to the terminal only when the mouse is wanted.
  EnableMouse(mouse);
}

NcursesTerminal::~NcursesTerminal() {
  if (mouse_) platform::WriteTerminalBytes(kMouseOff);
  // Suspend has already called endwin, so a suspended terminal skips it here.
  if (!suspended_) endwin();
  platform::RestoreTerminalMode(platform::TerminalRestore::DiscardInput);
  platform::ReleaseSignals();
}

void NcursesTerminal::SetUpColors() {
  if (!has_colors() || start_color() == ERR) return;
  // Sixteen shades on 8 backgrounds take 128 pairs, and pair 0 is reserved by curses, hence more
  // than 128. Without colours colors_ stays 0, which HasColors reports and DrawRun passes on.
  colors_ = COLORS >= 16 && COLOR_PAIRS > 128 ? 16 : 8;
  const int shades = colors_;
  // Pairs are numbered from 1, background by background: with 16 shades, foreground 7 on
  // background 1 is 1 + 16 + 7 = 24. PairOfStyle has to count the same way.
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < shades; ++foreground)
      init_pair(static_cast<short>(1 + background * shades + foreground),
                static_cast<short>(foreground), static_cast<short>(background));
}

void NcursesTerminal::DrawRun(const CellScreen& screen, const CellRun& run) {
  for (const SentGlyph& glyph : GlyphsToSend(screen, run)) {
    const TerminalStyle style = StyleOfAttribute(glyph.attr, colors_);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= A_BLINK;
    if (style.reverse) attrs |= A_REVERSE;
    const wchar_t text[2] = {static_cast<wchar_t>(glyph.ch), 0};
    cchar_t shown;
    setcchar(&shown, text, attrs, static_cast<short>(PairOfStyle(style, colors_)), nullptr);
    // The grid counts rows and columns from 1, curses from 0, and curses takes the row first.
    mvadd_wch(run.row - 1, glyph.column - 1, &shown);
  }
}

void NcursesTerminal::ShowTooSmall(const CellScreen& screen) {
  erase();
  // The screen takes any size from 80 x 25 up, so that is what the user is asked for.
  const std::string notice = "Please enlarge this window to at least " +
                             std::to_string(screen.Columns()) + " x " +
                             std::to_string(kMinimumRows) + ".";
  mvaddnstr(0, 0, notice.c_str(), columns_);
  refresh();
  // The notice has overwritten the grid, so the next Present must draw every cell.
  shownKnown_ = false;
}

void NcursesTerminal::Present(const CellScreen& screen) {
  if (suspended_) {
    // Kept for Resume, which draws it through HandleResize.
    last_ = screen;
    return;
  }
  if (columns_ < screen.Columns() || rows_ < screen.Rows()) {
    last_ = screen;
    ShowTooSmall(screen);
    return;
  }
  for (const CellRun& run : ChangedRuns(shownKnown_ && last_ ? &*last_ : nullptr, screen))
    DrawRun(screen, run);
  last_ = screen;
  shownKnown_ = true;
  const bool cursor =
      screen.CursorVisible() && screen.Inside(screen.CursorColumn(), screen.CursorRow());
  curs_set(cursor ? 1 : 0);
  // Comes after the drawing, because each mvadd_wch moves the cursor as well.
  if (cursor) move(screen.CursorRow() - 1, screen.CursorColumn() - 1);
  refresh();
}

void NcursesTerminal::HandleResize() {
  // Cleared before the size is read, so a resize that arrives during the work below is noted again
  // and not lost.
  platform::ClearResize();
  int columns = 0, rows = 0;
  if (platform::TerminalWindowSize(columns, rows)) resizeterm(rows, columns);
  getmaxyx(stdscr, rows_, columns_);
  clearok(curscr, TRUE);
  erase();
  shownKnown_ = false;
  // Passes a copy, since Present assigns to last_ while it still holds its argument by reference.
  if (last_) Present(CellScreen(*last_));
  NotifyResize(columns_, rows_);
}

// Waits up to timeoutMs (-1: no limit) for input and feeds what came to the parser;
// false when the time ran out or a signal came.
bool NcursesTerminal::ReadBytes(int timeoutMs) {
  uint8_t bytes[256];
  const int count = platform::ReadTerminalInput(bytes, sizeof bytes, timeoutMs);
  if (count < 0) {
    platform::RequestTermination(SIGHUP);  // the terminal went away
    return false;
  }
  for (int i = 0; i < count; ++i) parser_.Add(bytes[i]);
  return count > 0;
}

std::optional<KeyCode> NcursesTerminal::TakeParsed() {
  if (!parser_.HasKey()) return std::nullopt;
  const ParsedKey parsed = parser_.TakeKey();
  // Keys without a position leave the last mouse position in place for MouseColumn and MouseRow.
  if (parsed.column > 0) {
    mouseColumn_ = parsed.column;
    mouseRow_ = parsed.row;
  }
  return parsed.key;
}

std::optional<KeyCode> NcursesTerminal::ReadKey(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    // Looked at before any parsed key, so typed-ahead input cannot hold up termination.
    if (int signal = platform::TakeTerminationRequest(); signal != 0)
      throw platform::TerminationRequested{signal};
    if (platform::ResizePending()) {
      HandleResize();
      // Returns without a key even when the wait has no limit, so the caller gets a chance to
      // react to the new size.
      return std::nullopt;
    }
    if (std::optional<KeyCode> key = TakeParsed()) return key;
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // Past the deadline the difference is negative, and a -1 would mean waiting without limit,
      // so it is raised to 0.
      wait = static_cast<int>(std::max<int64_t>(left.count(), 0));
    }
    if (parser_.Pending()) wait = kEscTimeoutMs;  // the rest of a sequence, or a lone Esc
    // ReadBytes also returns false when a signal cut the wait short; only real silence may end an
    // unfinished sequence.
    if (!ReadBytes(wait) && parser_.Pending() && !platform::TerminationRequestPending() &&
        !platform::ResizePending())
      parser_.Timeout();
    if (parser_.HasKey()) continue;
    // An unfinished sequence is settled first, so a call may outlast its time limit by a short
    // wait.
    if (timeoutMs >= 0 && Clock::now() >= deadline && !parser_.Pending()) return std::nullopt;
  }
}

void NcursesTerminal::EnableMouse(bool on) {
  if (on == mouse_) return;
  mouse_ = on;
  // While suspended only the wish is recorded; Resume sends it.
  if (!suspended_) platform::WriteTerminalBytes(on ? kMouseOn : kMouseOff);
}

void NcursesTerminal::Suspend() {
  if (suspended_) return;
  if (mouse_) platform::WriteTerminalBytes(kMouseOff);
  // Stores the curses modes before endwin drops them, for reset_prog_mode in Resume.
  def_prog_mode();
  endwin();
  platform::RestoreTerminalMode(platform::TerminalRestore::Now);
  suspended_ = true;
}

void NcursesTerminal::Resume() {
  if (!suspended_) return;
  // Must be cleared before HandleResize, or Present would only store the grid and not draw it.
  suspended_ = false;
  reset_prog_mode();
  getmaxyx(stdscr, rows_, columns_);
  clearok(curscr, TRUE);
  shownKnown_ = false;
  if (mouse_) platform::WriteTerminalBytes(kMouseOn);
  refresh();
  // The terminal may have changed size while the child had it: ask for the size and draw
  // the whole grid again.
  HandleResize();
}

}  // namespace

// The constructor throws std::runtime_error when input or output is not a terminal or initscr
// fails, so callers get an exception rather than a null pointer.
std::unique_ptr<Terminal> OpenNcursesTerminal(bool mouse) {
  return std::make_unique<NcursesTerminal>(mouse);
}

}  // namespace zr::tui
