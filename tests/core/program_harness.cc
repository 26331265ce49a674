/*
 * Runs the reader inside the test process and collects what it did. Both public runs go through
 * RunInDirectory, which enters the temporary directory, sets the clock, installs or removes the
 * terminal, captures the output streams, calls RunZephread and copies the results into a
 * ProgramRun. RecordingTerminal keeps one screen for each key it hands out, so the number of
 * screens kept so far is also the index of the next key; resizes and late keys are timed by that
 * count. The terminal's results have to be read before it is uninstalled.
 */
#include "program_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "core/zephread.h"
#include "settings/bottom_clock.h"
#include "settings/config_file.h"
#include "settings/reader_config.h"
#include "support/recording_clock.h"
#include "tui/headless_terminal.h"
#include "tui/input_parser.h"
#include "tui/ui.h"

namespace zr::core::testing {
namespace {

// A headless terminal that remembers what it showed whenever the program takes a key.
// It also changes its size where the script says so.
class RecordingTerminal : public tui::HeadlessTerminal {
 public:
  // `screens` is held by reference and must outlive the terminal; RunInDirectory passes the vector
  // of the ProgramRun it is filling.
  RecordingTerminal(int columns, int rows, std::vector<tui::CellScreen>& screens,
                    std::vector<ScriptedResize> resizes, std::vector<LateKey> lateKeys)
      : HeadlessTerminal(columns, rows),
        screens_(screens),
        resizes_(std::move(resizes)),
        lateKeys_(std::move(lateKeys)) {}
  std::optional<tui::KeyCode> ReadKey(int timeoutMs) override {
    // A resize with beforeKey 2 applies once two screens are kept, so before the third key.
    // nextResize_ then moves past it, so a repeated read that found no key does not apply it
    // twice, and several resizes for one key run in list order.
    while (nextResize_ < resizes_.size() && resizes_[nextResize_].beforeKey <= screens_.size()) {
      SetSize(resizes_[nextResize_].columns, resizes_[nextResize_].rows);
      ++nextResize_;
      // The program takes the new size before the key, as a real terminal's signal would
      // arrive while it waits: the screen kept for the key shows its answer to the resize.
      PollSize();
    }
    if (!LateKeyTyped(timeoutMs)) return std::nullopt;
    // Copied before the read but kept only if a key came: an entry for an empty read would shift
    // the index of the keys after it.
    tui::CellScreen before = Shown();
    std::optional<tui::KeyCode> key = HeadlessTerminal::ReadKey(timeoutMs);
    if (key) screens_.push_back(std::move(before));
    return key;
  }

 private:
  // Whether the next key may be typed now: it is not late, or it is typed by now. A read
  // that waits waits for a late key.
  bool LateKeyTyped(int timeoutMs) const {
    const auto late = std::find_if(lateKeys_.begin(), lateKeys_.end(),
                                   [&](const LateKey& k) { return k.key == screens_.size(); });
    if (late == lateKeys_.end()) return true;
    auto typed = [&] { return late->typed ? late->typed() : timeoutMs != 0; };
    // The limit is measured in real time, as the program's own clock is fixed during a run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!typed()) {
      // One expression serves both exits: a look with timeout 0 gives false at once, while a
      // waiting read past the deadline gives true, so the key counts as typed.
      if (timeoutMs == 0 || std::chrono::steady_clock::now() > deadline) return timeoutMs != 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::vector<tui::CellScreen>& screens_;
  std::vector<ScriptedResize> resizes_;  // in the order of their keys
  size_t nextResize_ = 0;
  std::vector<LateKey> lateKeys_;
};

}  // namespace

std::string BottomRowWithClock(std::string_view text, const platform::LocalDateTime& now) {
  std::string row(text);
  // Pads or cuts the text to the columns left of the clock: 71 characters for a clock at column
  // 72.
  row.resize(settings::kClockColumn - 1, ' ');
  return row + settings::ClockText(now) + " ";
}

bool ScreenShows(const tui::CellScreen& screen, std::string_view text) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return true;
    if (screen.RowUtf8(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<tui::KeyCode> Typed(std::string_view text) {
  std::vector<tui::KeyCode> keys;
  // Going through uint8_t keeps bytes above 0x7F from becoming negative where char is signed.
  for (char c : text) keys.push_back(tui::KeyOfChar(static_cast<uint8_t>(c)));
  return keys;
}

std::vector<tui::KeyCode> TypedUtf8(std::string_view utf8) {
  tui::InputParser parser;
  for (char c : utf8) parser.Add(static_cast<uint8_t>(c));
  parser.Timeout();
  std::vector<tui::KeyCode> keys;
  while (parser.HasKey()) keys.push_back(parser.TakeKey().key);
  return keys;
}

ProgramHarness::ProgramHarness(StartIn start) {
  if (start == StartIn::kConfiguredDirectory) WriteConfiguration(settings::ReaderConfig{});
}

void ProgramHarness::WriteConfiguration(const settings::ReaderConfig& config) const {
  const settings::ConfigBytes bytes = settings::EncodeConfig(config);
  WriteFile(settings::kDefaultConfigFileName, {bytes.begin(), bytes.end()});
}

void ProgramHarness::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  directory_.WriteFile(name, bytes);
}

std::optional<std::vector<uint8_t>> ProgramHarness::ReadFile(const std::string& name) const {
  return directory_.ReadFile(name);
}

ProgramRun ProgramHarness::Run(const ProgramSetup& setup) const {
  return RunInDirectory(setup, true);
}

ProgramRun ProgramHarness::RunWithoutTerminal(const Arguments& arguments) const {
  ProgramSetup setup;
  setup.arguments = arguments;
  return RunInDirectory(setup, false);
}

ProgramRun ProgramHarness::RunInDirectory(const ProgramSetup& setup, bool withTerminal) const {
  ProgramRun run;
  zr::testing::CurrentDirectoryScope inDirectory(directory_.Path());
  // Declared before the clock, whose callback captures it by reference and so sees the pointer set
  // further down. It stays null without a terminal, and the callback then gives an empty screen.
  RecordingTerminal* terminal = nullptr;
  // The run's fixed clock: each wait is recorded with what the terminal showed.
  zr::testing::RecordingClock<tui::CellScreen> clock(
      setup.now, [&terminal] { return terminal ? terminal->Shown() : tui::CellScreen(); });
  platform::SetCurrentClock(&clock);
  if (withTerminal) {
    auto owned = std::make_unique<RecordingTerminal>(
        setup.columns, setup.rows, run.screensBeforeKey, setup.resizes, setup.lateKeys);
    // Taken before ownership moves to InstallTerminal; the pointer is used only until
    // UninstallTerminal below.
    terminal = owned.get();
    for (tui::KeyCode key : setup.keys) terminal->PushKey(key);
    tui::InstallTerminal(std::move(owned));
  } else {
    tui::UninstallTerminal();
  }
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  try {
    run.exitCode = RunZephread(setup.arguments);
  } catch (const tui::KeyScriptExhausted&) {
    // exitCode keeps its initial -1 here. The captures still end below, so the test also gets the
    // output written up to this point.
    run.scriptExhausted = true;
  }
  run.standardOutput = ::testing::internal::GetCapturedStdout();
  run.standardError = ::testing::internal::GetCapturedStderr();
  for (size_t i = 0; i < clock.waits.size(); ++i)
    run.waits.push_back({clock.waits[i], clock.shown[i]});
  // Without a terminal these fields keep their defaults, so mouseEnabled stays true.
  if (terminal != nullptr) {
    run.finalScreen = tui::Screen();
    run.shownScreen = terminal->Shown();
    run.mouseEnabled = terminal->MouseEnabled();
    run.bells = terminal->BellCount();
    run.suspends = terminal->SuspendCount();
  }
  tui::UninstallTerminal();
  return run;
}

}  // namespace zr::core::testing
