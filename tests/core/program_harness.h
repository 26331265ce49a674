// Owns the whole-program test harness: runs the real reader (RunZephread) in this
// process on a headless terminal of a chosen size, with a fixed clock and a scripted key
// list, in a fresh temporary directory (entered for the run and left afterwards), and
// gives back the exit code, the final screen, the screens the user saw before each key,
// and what went to standard error. Reusable by every whole-program test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "platform/clock.h"
#include "settings/reader_config.h"
#include "support/temp_directory.h"
#include "tui/cell_screen.h"
#include "tui/keys.h"

namespace zr::core::testing {

// A pause the program made (the status box's 850 ms, the one-second notices) and what the
// terminal showed while it lasted.
struct ShownWait {
  int milliseconds = 0;
  tui::CellScreen shown;
};

struct ProgramRun {
  int exitCode = -1;
  // The grid as the program left it, and what the terminal showed last.
  tui::CellScreen finalScreen;
  tui::CellScreen shownScreen;
  // screensBeforeKey[i]: what the terminal showed when key i of the script was read.
  std::vector<tui::CellScreen> screensBeforeKey;
  // Every pause, in order (they return at once under the harness's fixed clock).
  std::vector<ShownWait> waits;
  std::string standardError;
  std::string standardOutput;
  // True when the program wanted more keys than the script held (a test failure: the
  // program did not end where the test expected).
  bool scriptExhausted = false;
  bool mouseEnabled = true;
  int bells = 0;
  // How often the terminal was handed to a child program (the DOS shell).
  int suspends = 0;
};

// The terminal changes size just before key `beforeKey` of the script is read.
struct ScriptedResize {
  size_t beforeKey = 0;
  int columns = 80;
  int rows = 25;
};

// Key `key` of the script is typed late: only once `typed()` holds, or, without `typed`,
// only once the program waits for a key. Until then a look for a key (a read that does not
// wait, as a running transfer makes) finds nothing, and a read that waits waits for it
// (at most 20 seconds, then the key is typed anyway).
struct LateKey {
  size_t key = 0;
  std::function<bool()> typed;
};

struct ProgramSetup {
  Arguments arguments;
  std::vector<tui::KeyCode> keys;
  std::vector<ScriptedResize> resizes;
  std::vector<LateKey> lateKeys;
  int columns = 80;
  int rows = 25;
  platform::LocalDateTime now{2026, 12, 22, 10, 30, 0};
};

// How the run's directory starts: as the directory of a reader that was set up before
// (a CONFIG.ZYR of the default settings, so that the main menu comes first), or empty,
// as on the very first start (which creates the configuration and opens its dialog).
enum class StartIn { kConfiguredDirectory, kEmptyDirectory };

// The bottom row as the program shows it: `text` from column 1, blanks up to the clock,
// the clock of `now` from column 72 and a blank.
std::string BottomRowWithClock(std::string_view text, const platform::LocalDateTime& now);

// Whether some row of `screen` holds `text` (code page 437 bytes, or UTF-8 as the
// terminal shows the row).
bool ScreenShows(const tui::CellScreen& screen, std::string_view text);

// The keys that type `text`, one character each.
std::vector<tui::KeyCode> Typed(std::string_view text);
// Two key scripts one after the other.
inline std::vector<tui::KeyCode> operator+(std::vector<tui::KeyCode> a,
                                           const std::vector<tui::KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The keys a terminal's UTF-8 input `utf8` gives, through the real input parser.
std::vector<tui::KeyCode> TypedUtf8(std::string_view utf8);

class ProgramHarness {
 public:
  // Makes a fresh temporary directory; the destructor removes it with its files.
  explicit ProgramHarness(StartIn start = StartIn::kConfiguredDirectory);
  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  const std::string& Directory() const { return directory_.Path(); }
  // Writes CONFIG.ZYR with `config`.
  void WriteConfiguration(const settings::ReaderConfig& config) const;
  // Files of the run's directory (names relative to it).
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::optional<std::vector<uint8_t>> ReadFile(const std::string& name) const;

  // Runs the program on a headless terminal of setup's size.
  ProgramRun Run(const ProgramSetup& setup) const;
  // Runs the program with no terminal at all, as from a script or cron.
  ProgramRun RunWithoutTerminal(const Arguments& arguments) const;

 private:
  ProgramRun RunInDirectory(const ProgramSetup& setup, bool withTerminal) const;
  zr::testing::TempDirectory directory_{"zr-program"};
};

}  // namespace zr::core::testing
