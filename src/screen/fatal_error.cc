#include "screen/fatal_error.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "fields/visible_text.h"
#include "platform/is_terminal.h"
#include "screen/console_output.h"
#include "screen/program_exit.h"
#include "screen/windows.h"
#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

bool headless = false;

std::string& FatalText() {
  static std::string text;
  return text;
}

constexpr const char* kReturnPrompt = "press (enter) to return to DOS.";

// Without a screen the message goes to standard error as the console would show it, and
// the wait for Enter reads standard input when a user can answer there.
[[noreturn]] void EndOnStandardError(const std::string& lines) {
  std::fputs(lines.c_str(), stderr);
  std::fflush(stderr);
  if (platform::StandardInputIsTerminal()) {
    std::string ignored;
    std::getline(std::cin, ignored);
  }
  throw ProgramExit{1};
}

// On the screen the message is written like console output, then Enter is awaited. The
// raw key routine is used so that no macro or shell key acts while the program ends.
[[noreturn]] void EndOnScreen(const std::string& lines) {
  WriteConsole(lines);
  tui::Refresh();
  while (tui::ReadRawKey() != tui::kEnter) {
  }
  throw ProgramExit{1};
}

[[noreturn]] void End(const std::string& lines) {
  if (tui::HasTerminal()) EndOnScreen(lines);
  EndOnStandardError(lines);
}

[[noreturn]] void EndInLineMode(std::string_view text) {
  WriteHeldLines();  // what the operation said before, in its order
  WriteErrorLine("Fatal Error : " + std::string(text));
  throw ProgramExit{1};
}

}  // namespace

void SetHeadlessOutput(bool on) {
  headless = on;
}
bool HeadlessOutput() {
  return headless;
}

void WriteErrorLine(std::string_view text) {
  // A line may carry words of the outside (a server's answer, a name from a packet): no
  // byte of it reaches the terminal as a control sequence.
  std::string line = fields::VisibleText(text);
  line += '\n';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

const std::string& LastFatalText() {
  return FatalText();
}

void FatalError(std::string_view text) {
  FatalText() = text;
  if (headless) EndInLineMode(text);
  if (tui::HasTerminal()) CloseAllWindows();
  End("\a\n\aFatal Error : " + std::string(text) + "\n\n" + kReturnPrompt + "\n");
}

void FatalErrorPlain(std::string_view text) {
  FatalText() = text;
  if (headless) EndInLineMode(text);
  End("\n\n\aFATAL ERROR\a : " + std::string(text) + "\n\n\n" + kReturnPrompt + "\n");
}

}  // namespace zr::screen
