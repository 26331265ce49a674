#include "tui/ncurses_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>

#include "tui/attribute_map.h"
#include "tui/cp437.h"
#include "tui/input_parser.h"
#include "tui/screen_diff.h"

namespace zr::tui {
namespace {

constexpr int kEscTimeoutMs = 25;
constexpr char kMouseOn[] = "\x1B[?1000h\x1B[?1006h";
constexpr char kMouseOff[] = "\x1B[?1000l\x1B[?1006l";
// What a fatal signal handler writes: mouse off, attributes off, cursor on, normal screen.
constexpr char kEmergencyReset[] = "\x1B[?1000l\x1B[?1006l\x1B[0m\x1B[?25h\x1B[?1049l\r\n";

// Signal state: written by handlers, read by the terminal.
std::atomic<int> gTermination{0};
std::atomic<bool> gResized{false};
struct termios gOriginalTermios;
std::atomic<bool> gHaveOriginal{false};

void OnTermination(int signal) {
  gTermination.store(signal);
}
void OnResize(int) {
  gResized.store(true);
}

// A crash must not leave the terminal unusable: put it back, then die of the signal.
void OnFatal(int signal) {
  ssize_t ignored = write(STDOUT_FILENO, kEmergencyReset, sizeof kEmergencyReset - 1);
  (void)ignored;
  if (gHaveOriginal.load()) tcsetattr(STDIN_FILENO, TCSAFLUSH, &gOriginalTermios);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked poll returns so the flag is seen
  sigaction(signal, &action, nullptr);
}

void WriteRaw(const char* bytes) {
  fflush(stdout);
  ssize_t ignored = write(STDOUT_FILENO, bytes, std::strlen(bytes));
  (void)ignored;
}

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
  void Suspend() override;
  void Resume() override;

 private:
  void SetUpColors();
  void DrawRun(const CellRun& run);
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
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");
  std::setlocale(LC_ALL, "");
  if (tcgetattr(STDIN_FILENO, &gOriginalTermios) == 0) gHaveOriginal.store(true);
  if (initscr() == nullptr) throw std::runtime_error("the terminal cannot be set up");
  raw();  // no signals, no flow control: Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z arrive as keys
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the input parser reads the raw bytes
  intrflush(stdscr, FALSE);
  struct termios raw {};
  if (tcgetattr(STDIN_FILENO, &raw) == 0) {
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | ISTRIP));
    raw.c_lflag &= static_cast<tcflag_t>(~(ISIG | IEXTEN | ICANON | ECHO));
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  SetUpColors();
  getmaxyx(stdscr, rows_, columns_);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) Install(signal, OnTermination);
  Install(SIGWINCH, OnResize);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) Install(signal, OnFatal);
  EnableMouse(mouse);
}

NcursesTerminal::~NcursesTerminal() {
  if (mouse_) WriteRaw(kMouseOff);
  if (!suspended_) endwin();
  if (gHaveOriginal.load()) tcsetattr(STDIN_FILENO, TCSAFLUSH, &gOriginalTermios);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGWINCH, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    ::signal(signal, SIG_DFL);
}

void NcursesTerminal::SetUpColors() {
  if (!has_colors() || start_color() == ERR) return;
  colors_ = COLORS >= 16 && COLOR_PAIRS > 128 ? 16 : 8;
  const int shades = colors_;
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < shades; ++foreground)
      init_pair(static_cast<short>(1 + background * shades + foreground),
                static_cast<short>(foreground), static_cast<short>(background));
}

void NcursesTerminal::DrawRun(const CellRun& run) {
  int column = run.column;
  for (const Cell& cell : run.cells) {
    const TerminalStyle style = StyleOfAttribute(cell.attr, colors_);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= A_BLINK;
    if (style.reverse) attrs |= A_REVERSE;
    const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
    cchar_t shown;
    setcchar(&shown, text, attrs, static_cast<short>(PairOfStyle(style, colors_)), nullptr);
    mvadd_wch(run.row - 1, column - 1, &shown);
    ++column;
  }
}

void NcursesTerminal::ShowTooSmall(const CellScreen& screen) {
  erase();
  const std::string notice = "Please enlarge this window to at least " +
                             std::to_string(screen.Columns()) + " x " +
                             std::to_string(screen.Rows()) + ".";
  mvaddnstr(0, 0, notice.c_str(), columns_);
  refresh();
  shownKnown_ = false;
}

void NcursesTerminal::Present(const CellScreen& screen) {
  if (suspended_) {
    last_ = screen;
    return;
  }
  if (columns_ < screen.Columns() || rows_ < screen.Rows()) {
    last_ = screen;
    ShowTooSmall(screen);
    return;
  }
  for (const CellRun& run : ChangedRuns(shownKnown_ && last_ ? &*last_ : nullptr, screen))
    DrawRun(run);
  last_ = screen;
  shownKnown_ = true;
  const bool cursor =
      screen.CursorVisible() && screen.Inside(screen.CursorColumn(), screen.CursorRow());
  curs_set(cursor ? 1 : 0);
  if (cursor) move(screen.CursorRow() - 1, screen.CursorColumn() - 1);
  refresh();
}

void NcursesTerminal::HandleResize() {
  gResized.store(false);
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
    resizeterm(size.ws_row, size.ws_col);
  getmaxyx(stdscr, rows_, columns_);
  clearok(curscr, TRUE);
  erase();
  shownKnown_ = false;
  if (last_) Present(CellScreen(*last_));
  NotifyResize(columns_, rows_);
}

// Waits up to timeoutMs (-1: no limit) for input and feeds what came to the parser;
// false when the time ran out or a signal came.
bool NcursesTerminal::ReadBytes(int timeoutMs) {
  struct pollfd input {
    STDIN_FILENO, POLLIN, 0
  };
  const int ready = poll(&input, 1, timeoutMs);
  if (ready <= 0) return false;
  unsigned char bytes[256];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
    gTermination.store(SIGHUP);  // the terminal went away
    return false;
  }
  for (ssize_t i = 0; i < count; ++i) parser_.Add(bytes[i]);
  return count > 0;
}

std::optional<KeyCode> NcursesTerminal::TakeParsed() {
  if (!parser_.HasKey()) return std::nullopt;
  const ParsedKey parsed = parser_.TakeKey();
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
    if (int signal = gTermination.exchange(0); signal != 0) throw TerminationRequested{signal};
    if (gResized.load()) {
      HandleResize();
      return std::nullopt;
    }
    if (std::optional<KeyCode> key = TakeParsed()) return key;
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = static_cast<int>(std::max<int64_t>(left.count(), 0));
    }
    if (parser_.Pending()) wait = kEscTimeoutMs;  // the rest of a sequence, or a lone Esc
    if (!ReadBytes(wait) && parser_.Pending() && gTermination.load() == 0 && !gResized.load())
      parser_.Timeout();
    if (parser_.HasKey()) continue;
    if (timeoutMs >= 0 && Clock::now() >= deadline && !parser_.Pending()) return std::nullopt;
  }
}

void NcursesTerminal::EnableMouse(bool on) {
  if (on == mouse_) return;
  mouse_ = on;
  if (!suspended_) WriteRaw(on ? kMouseOn : kMouseOff);
}

void NcursesTerminal::Suspend() {
  if (suspended_) return;
  if (mouse_) WriteRaw(kMouseOff);
  def_prog_mode();
  endwin();
  if (gHaveOriginal.load()) tcsetattr(STDIN_FILENO, TCSANOW, &gOriginalTermios);
  suspended_ = true;
}

void NcursesTerminal::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  getmaxyx(stdscr, rows_, columns_);
  clearok(curscr, TRUE);
  shownKnown_ = false;
  if (mouse_) WriteRaw(kMouseOn);
  refresh();
  // The terminal may have changed size while the child had it: the next ReadKey asks for
  // the size and draws the whole grid again.
  gResized.store(true);
}

}  // namespace

std::unique_ptr<Terminal> OpenNcursesTerminal(bool mouse) {
  return std::make_unique<NcursesTerminal>(mouse);
}

}  // namespace zr::tui
