#include "core/zephread.h"

#include <optional>

#include "base/message_base.h"
#include "composer/composer_hooks.h"
#include "core/batch_run.h"
#include "core/dos_shell.h"
#include "core/main_loop.h"
#include "core/main_menu.h"
#include "door/screen_reporter.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/signals.h"
#include "reader/block_buffer.h"
#include "screen/fatal_error.h"
#include "screen/program_exit.h"
#include "screen/startup.h"
#include "screen/windows.h"
#include "settings/color_editor.h"
#include "settings/color_table.h"
#include "settings/config_dialog.h"
#include "settings/config_file.h"
#include "settings/macro_file.h"
#include "settings/macro_key_reader.h"
#include "settings/tag_file.h"
#include "settings/tag_lines.h"
#include "tui/terminal.h"
#include "tui/ui.h"

namespace zr::core {
namespace {

constexpr int kMinimumColumns = 80;
constexpr int kMinimumRows = 25;

// The exit procedures run however the run ends (a normal end, ProgramExit, a termination
// request, or an exception that ends a test); the menus are dropped with them, since
// their windows belong to this run's screen.
class EndOfRun {
 public:
  ~EndOfRun() {
    screen::RunExitProcedures();
    DropMenus();
    screen::SetHeadlessOutput(false);
  }
};

// Line output mode never pauses: every wait of the run (a status box's 850 ms, the notice
// on a first start) returns at once, whichever module asks for it. The time itself still
// comes from the clock that was in force.
class NoPausesInLineMode : public platform::Clock {
 public:
  NoPausesInLineMode() : previous_(platform::CurrentClock()) { platform::SetCurrentClock(this); }
  ~NoPausesInLineMode() override { platform::SetCurrentClock(&previous_); }
  NoPausesInLineMode(const NoPausesInLineMode&) = delete;
  NoPausesInLineMode& operator=(const NoPausesInLineMode&) = delete;
  platform::LocalDateTime Now() override { return previous_.Now(); }
  int64_t MonotonicMilliseconds() override { return previous_.MonotonicMilliseconds(); }
  void SleepMilliseconds(int) override {}

 private:
  platform::Clock& previous_;
};

// The configuration module's two file names. Each is set on every start, the default
// when the option is missing, so that no name outlives the run that chose it.
void ChooseSettingsFileNames(const Arguments& arguments) {
  settings::ConfigFileName() = platform::ExpandHome(
      OptionArgument(arguments, "/CONFIGFILE").value_or(settings::kDefaultConfigFileName));
  settings::TagFileName() = platform::ExpandHome(
      OptionArgument(arguments, "/TAGFILE").value_or(settings::kDefaultTagFileName));
}

// Start-up, in the modules' order. There are no code overlays: /NOEMS is accepted and
// has no effect. The screen-kit options /SLOWSCREEN, /NOSNOW, /BIOSSCROLL, /50 and /43
// are accepted and change nothing either (the rows follow the terminal).
void StartModules(const Arguments& arguments) {
  const bool terminal = tui::HasTerminal();
  settings::InitColors(arguments, terminal && !tui::CurrentTerminal().HasColors());
  screen::StartScreenServices(arguments);
  if (terminal) settings::InstallMacroKeyReader(&DosShell);
  settings::LoadMacros(arguments);
  base::InitMessageBase(arguments, door::ProgramReporter());
  screen::AddExitProcedure([] { base::CloseMessageBase(); });
  ChooseSettingsFileNames(arguments);
  // A run starts with no block marked, as the process does: no block outlives its run.
  reader::BlockBuffer() = {};
  // Leaving the configuration dialog brings its new window settings to the menus.
  settings::SetConfigurationClosedHook(&RebuildMenus);
  settings::SetColorsChangedHook(&RebuildMenus);
  composer::InstallComposer();
}

uint32_t ClockSeed() {
  const platform::LocalDateTime now = platform::CurrentClock().Now();
  return static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) ^ (now.day << 17) ^
                               (now.month << 22)) ^
         static_cast<uint32_t>(platform::CurrentClock().MonotonicMilliseconds());
}

void ApplyScreenOptions(const Arguments& arguments) {
  if (!tui::HasTerminal()) return;
  if (HasOption(arguments, "/NOMOUSE")) tui::CurrentTerminal().EnableMouse(false);
  tui::CellScreen& grid = tui::Screen();
  grid.Fill(1, 1, grid.Columns(), grid.Rows(), tui::Cell{' ', 0x07});
  tui::Refresh();
}

std::vector<std::string>& FailuresOnScreen() {
  static std::vector<std::string> failures;
  return failures;
}

std::vector<std::string>& SummariesOnScreen() {
  static std::vector<std::string> summaries;
  return summaries;
}

int RunBody(const Arguments& arguments, const BatchPlan& plan) {
  StartModules(arguments);
  settings::SeedTagRandom(ClockSeed());
  settings::LoadColors();
  settings::ApplyColors();
  ApplyScreenOptions(arguments);
  // Creates the configuration on a first start (and then leaves the keys that open its
  // dialog from the main menu); sets the windows' effects from it.
  settings::LoadConfig();
  settings::LoadTagLines();
  int code = kExitNormal;
  if (plan.Any()) {
    const BatchOutcome outcome = RunBatchPlan(plan, ProgramBatchActions());
    if (!outcome.AllDone()) code = outcome.configurationError ? kExitFatal : kExitBatchFailed;
    if (!screen::LineOutput()) {
      FailuresOnScreen() = outcome.failures;
      SummariesOnScreen() = outcome.summaries;
    }
  } else {
    BuildMenus();
    RunMainLoop();
  }
  base::CloseMessageBase();
  return code;
}

}  // namespace

std::string TooSmallTerminalText(int columns, int rows) {
  return "zephread needs a terminal of at least 80 columns and 25 rows (this one has " +
         std::to_string(columns) + " x " + std::to_string(rows) + ").";
}

std::string NeedsTerminalText() {
  return "zephread needs a terminal to show its menus; without one it runs only the batch "
         "switches /IMPORT, /EXPORT, /PACK, /FETCH, /SEND and /SYNC.";
}

const std::vector<std::string>& BatchFailuresOnScreen() {
  return FailuresOnScreen();
}

const std::vector<std::string>& BatchSummariesOnScreen() {
  return SummariesOnScreen();
}

int RunZephread(const Arguments& arguments) {
  FailuresOnScreen().clear();
  SummariesOnScreen().clear();
  const BatchPlan plan = ReadBatchPlan(arguments);
  if (!tui::HasTerminal()) {
    if (!plan.Any()) {
      screen::WriteErrorLine(NeedsTerminalText());
      return kExitFatal;
    }
    screen::SetHeadlessOutput(true);
  } else {
    const tui::Terminal& terminal = tui::CurrentTerminal();
    if (terminal.Columns() < kMinimumColumns || terminal.Rows() < kMinimumRows) {
      screen::WriteErrorLine(TooSmallTerminalText(terminal.Columns(), terminal.Rows()));
      return kExitFatal;
    }
  }
  std::optional<NoPausesInLineMode> noPauses;
  if (!tui::HasTerminal()) noPauses.emplace();
  EndOfRun endOfRun;
  try {
    return RunBody(arguments, plan);
  } catch (const screen::ProgramExit& exit) {
    return exit.code;
  } catch (const platform::TerminationRequested& request) {
    return 128 + request.signal;
  }
}

}  // namespace zr::core
