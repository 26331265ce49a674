// The reader program: answers --help, takes the terminal (or, without one, runs the batch
// switches in line output mode), hands the command line to the core, gives the terminal
// back and returns the exit code.
#include <cstdio>
#include <exception>
#include <string>

#include "core/command_line.h"
#include "core/usage.h"
#include "core/zephread.h"
#include "platform/is_terminal.h"
#include "screen/fatal_error.h"
#include "tui/ncurses_terminal.h"
#include "tui/ui.h"

namespace {

void WriteError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

// Takes the terminal; false (with the reason written) when it cannot be used.
bool TakeTerminal(const zr::core::Arguments& arguments) {
  try {
    zr::tui::InstallTerminal(
        zr::tui::OpenNcursesTerminal(!zr::core::HasOption(arguments, "/NOMOUSE")));
  } catch (const zr::tui::UnusableTerminal& refusal) {
    WriteError(refusal.what());
    return false;
  } catch (const std::exception& error) {
    WriteError(std::string("zephread: ") + error.what());
    return false;
  }
  const int columns = zr::tui::CurrentTerminal().Columns();
  const int rows = zr::tui::CurrentTerminal().Rows();
  if (columns >= 80 && rows >= 25) return true;
  // Said after the user's screen is back, so that the message stays readable.
  zr::tui::UninstallTerminal();
  WriteError(zr::core::TooSmallTerminalText(columns, rows));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const zr::core::Arguments arguments(argv + 1, argv + argc);
  if (zr::core::AsksForHelp(arguments)) {
    std::fputs(zr::core::UsageText().c_str(), stdout);
    return zr::core::kExitNormal;
  }
  const bool terminal =
      zr::platform::StandardInputIsTerminal() && zr::platform::StandardOutputIsTerminal();
  if (terminal && !TakeTerminal(arguments)) return zr::core::kExitFatal;
  int code = zr::core::kExitFatal;
  try {
    code = zr::core::RunZephread(arguments);
  } catch (const std::exception& error) {
    zr::tui::UninstallTerminal();
    WriteError(std::string("zephread: ") + error.what());
    return zr::core::kExitFatal;
  }
  zr::tui::UninstallTerminal();
  // The terminal's own screen is back and the fatal message went with the program's
  // screen: say it once more where it stays readable.
  if (terminal && code == zr::core::kExitFatal && !zr::screen::LastFatalText().empty())
    WriteError("zephread: " + zr::screen::LastFatalText());
  // The same for the batch operations that failed: their status boxes are gone too.
  for (const std::string& failure : zr::core::BatchFailuresOnScreen())
    WriteError("zephread: " + failure);
  for (const std::string& summary : zr::core::BatchSummariesOnScreen())
    std::printf("%s\n", summary.c_str());
  return code;
}
