// Owns the whole-program tests' reader directory with one imported message: MYBBS's
// listing (one conference, "General") and one door message from JOHN SMITH to DEMO USER,
// number 1205, imported by /NOZIP /IMPORT MYBBS.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fault_run.h"
#include "platform/directory.h"
#include "program_harness.h"
#include "settings/reader_config.h"
#include "tui/keys.h"

namespace zr::core::testing {

inline void PutString(std::vector<uint8_t>& bytes, size_t at, const std::string& value) {
  bytes[at] = static_cast<uint8_t>(value.size());
  std::copy(value.begin(), value.end(), bytes.begin() + static_cast<long>(at) + 1);
}

// A work directory holding MYBBS's listing (one conference, "General") and one door
// message from JOHN SMITH, number 1205, ready for /NOZIP /IMPORT MYBBS.
// The configuration of such a directory: the work directory `work`, downloads in the
// directory itself, the user DEMO USER.
inline void ConfigureWorkDirectory(const ProgramHarness& harness) {
  settings::ReaderConfig config;
  config.WorkDir = harness.Directory() + "/work";
  config.DownloadDir = harness.Directory();
  config.YourName = "DEMO USER";
  harness.WriteConfiguration(config);
  ASSERT_EQ(platform::MakeDirectory(config.WorkDir), 0);
}

inline void PrepareImport(const ProgramHarness& harness) {
  ConfigureWorkDirectory(harness);
  std::vector<uint8_t> listing(87, 0);
  PutString(listing, 0, "General");
  harness.WriteFile("work/MYBBS.LST", listing);
  std::vector<uint8_t> mail(144, 0);
  PutString(mail, 0, "General");
  PutString(mail, 16, "DEMO USER");
  PutString(mail, 47, "JOHN SMITH");
  PutString(mail, 78, "Cables");
  PutString(mail, 109, "1205");
  PutString(mail, 120, "0");
  const std::string text = "Try another cable.\r\nIt was the port.\r\n";
  mail[141] = static_cast<uint8_t>(text.size() + 1);
  mail.insert(mail.end(), text.begin(), text.end());
  mail.push_back(26);
  harness.WriteFile("work/MYBBS.ml", mail);
  const ProgramRun run = harness.RunWithoutTerminal({"/NOZIP", "/IMPORT", "MYBBS"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
}

// A run that answers the prepared message from the main menu: Read, Reply, to the text,
// "Ok", Esc and Enter store the reply; then `more` keys; then Esc, Enter (write the read
// flags) and Esc leave the reader and the program.
inline ProgramSetup ReplySetupAt(const platform::LocalDateTime& now, Arguments arguments,
                                 const std::vector<tui::KeyCode>& more = {}) {
  ProgramSetup setup;
  setup.now = now;
  setup.arguments = std::move(arguments);
  setup.keys = {'r', tui::AltKey('R'), tui::kF10, 'O', 'k', tui::kEsc, tui::kEnter};
  setup.keys.insert(setup.keys.end(), more.begin(), more.end());
  setup.keys.insert(setup.keys.end(), {tui::kEsc, tui::kEnter, tui::kEsc});
  return setup;
}

// Prepares the import in `harness` and runs `setup` with the store's writes failing as
// `how` from write `n` (fault_run.h).
inline FaultRun RunPreparedWithFault(const ProgramHarness& harness, int64_t n, Failure how,
                                     const ProgramSetup& setup, ProgramRun& run,
                                     int64_t count = 1) {
  PrepareImport(harness);
  return WithFaultAt(
      n, how, [&] { run = harness.Run(setup); }, count);
}

}  // namespace zr::core::testing
