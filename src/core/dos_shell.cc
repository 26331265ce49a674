/*
 * Runs the user's interpreter as a child program while the terminal is handed back. The prompt is
 * changed before the start, because the child inherits the environment, and is put back once the
 * child has ended. The start result leaves the hand-over by reference, so a failure is reported
 * only when the program's screen is in use again.
 */
#include "core/dos_shell.h"

#include <cstdio>
#include <optional>

#include "core/environment_variable.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "screen/bottom_line.h"
#include "screen/terminal_handover.h"
#include "screen/windows.h"

namespace zr::core {
namespace {

std::optional<std::string> NonEmptyVariable(const char* name) {
  std::optional<std::string> value = platform::GetEnvironmentValue(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

void PrintReminder() {
  std::fputs("\r\n", stdout);
  std::fputs(kShellReminder, stdout);
  std::fputs("\r\n", stdout);
  // Flushed before the child starts; otherwise buffered text could appear after the shell's own
  // output.
  std::fflush(stdout);
}

}  // namespace

std::string ShellProgram() {
  if (std::optional<std::string> comspec = NonEmptyVariable("COMSPEC")) return *comspec;
  if (std::optional<std::string> shell = NonEmptyVariable("SHELL")) return *shell;
  return "/bin/sh";
}

void DosShell() {
  screen::BlankClock();
  std::string keptDirectory;
  // An empty name marks a directory that could not be read, and the return step below is then
  // skipped.
  if (platform::CurrentDirectory(keptDirectory) != 0) keptDirectory.clear();
  const std::string oldPrompt = platform::GetEnvironmentValue("PROMPT").value_or("");
  SetEnvironmentVariable(std::string("PROMPT=") + kShellReminder + "$_" + oldPrompt);

  platform::ChildResult result;
  screen::WithTerminalGivenBack([&result] {
    PrintReminder();
    platform::ChildRequest request;
    request.arguments = {ShellProgram()};
    result = platform::RunAttached(request);
  });

  // With no old prompt this is "PROMPT=", which removes the variable.
  SetEnvironmentVariable("PROMPT=" + oldPrompt);
  // The shell cannot move this process elsewhere, but a directory removed and made again
  // meanwhile is entered afresh; one that is gone leaves the program where it is.
  if (!keptDirectory.empty()) platform::ChangeDirectory(keptDirectory);
  if (!result.started) screen::ShowStatus("Unable to Shell!");
}

}  // namespace zr::core
