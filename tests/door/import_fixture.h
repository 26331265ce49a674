// The import tests' fixture: a recording ImportHost (keeps what the import shows and
// stores, throws FatalStop for a fatal error, runs the archiver for real unless told an
// answer) and a test base with a fixed clock, a headless terminal and the download,
// upload, work and list directories in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base_support/record_printer.h"
#include "door/import.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "screen/fatal_error.h"
#include "support/packet_fixture.h"
#include "tui/ui.h"

namespace zr::door::test {

struct FatalStop {
  std::string text;
};

// Records what the import shows and stores; runs the archiver for real.
class FakeHost : public ImportHost {
 public:
  std::vector<std::string> statuses;
  std::vector<std::string> busy;
  int busyDepth = 0;
  int baseOpen = 0, baseFlush = 0, groups = 0;
  bool openWorks = true;
  bool flushWorks = true;
  int addsThatWork = -1;  // after this many adds every add fails; -1: all work
  bool safeMode = true;   // the base groups adds
  std::vector<base::MessageRecord> added;
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> offered;
  int pickAnswer = 0;
  bool showWorks = true;
  std::vector<std::vector<uint8_t>> shown;
  std::optional<ArchiverRun> runAnswer;  // instead of running the archiver

  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowBusy(const std::string& text) override {
    busy.push_back(text);
    ++busyDepth;
  }
  void CloseBusy() override { --busyDepth; }
  [[noreturn]] void FatalError(const std::string& text) override { throw FatalStop{text}; }
  bool OpenBase() override {
    ++baseOpen;
    return openWorks;
  }
  bool FlushBase() override {
    ++baseFlush;
    return flushWorks;
  }
  bool AddMessage(const base::MessageRecord& record) override {
    if (addsThatWork >= 0 && added.size() >= static_cast<size_t>(addsThatWork)) return false;
    added.push_back(record);
    return true;
  }
  bool GroupAdds() override {
    ++groups;
    return safeMode;
  }
  // The same rule as the base's, over what was added.
  bool HasMessage(const base::MessageRecord& r, base::MessageIdentity identity) override {
    for (const base::MessageRecord& a : added) {
      bool same = a.BbsId == r.BbsId && a.Conference == r.Conference && a.Number == r.Number &&
                  a.Date == r.Date && a.From == r.From && a.To == r.To && a.Subject == r.Subject &&
                  a.Text == r.Text;
      if (same && (identity == base::MessageIdentity::DoorReport || a.Time == r.Time)) {
        return true;
      }
    }
    return false;
  }
  ArchiverRun RunArchiver(std::string_view title,
                          const std::vector<std::string>& arguments) override {
    EXPECT_EQ(title, "PKUNZIP.EXE");
    runs.push_back(arguments);
    if (runAnswer) return *runAnswer;
    return door::RunArchiver(title, arguments);
  }
  int PickPacket(const std::vector<std::string>& ids) override {
    offered = ids;
    return pickAnswer;
  }
  bool ShowDoorText(const std::vector<uint8_t>& text) override {
    if (showWorks) shown.push_back(text);
    return showWorks;
  }
};

// What an import that kept its damaged packet reported: `status` among its statuses, and
// last the count of the messages added from `packet`, which must be `added`.
inline void ExpectKeptAfterDamage(const FakeHost& host, const std::string& packet, size_t added,
                                  const std::string& status) {
  EXPECT_EQ(host.added.size(), added);
  EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(), status), host.statuses.end())
      << ::testing::PrintToString(host.statuses);
  ASSERT_FALSE(host.statuses.empty());
  EXPECT_EQ(host.statuses.back(), packet + " is kept; " + std::to_string(added) +
                                      " message(s) read before the damage were added.");
}

class ImportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrentClock(&clock_);
    screen::SetHeadlessOutput(false);
    tui::InstallHeadless(25);
    for (const char* d : {"dl", "ul", "work", "lists"}) platform::MakeDirectory(dir_.File(d));
    settings_.downloadDir = dir_.File("dl");
    settings_.uploadDir = dir_.File("ul");
    settings_.workDir = dir_.File("work");
    settings_.listDirectory = dir_.File("lists");
    settings_.pkunzipPath = platform::FindProgramOnPath("unzip");
  }
  void TearDown() override {
    tui::UninstallTerminal();
    platform::SetCurrentClock(nullptr);
    EXPECT_EQ(host_.busyDepth, 0);
  }

  std::string Work(const std::string& name) { return dir_.File("work/" + name); }
  std::string Lists(const std::string& name) { return dir_.File("lists/" + name); }
  PacketImport Import() { return PacketImport(settings_, host_); }

  platform::FixedClock clock_{platform::LocalDateTime{2026, 12, 22, 10, 30, 0}};
  zr::testing::TempDir dir_;
  ImportSettings settings_;
  FakeHost host_;
};

}  // namespace zr::door::test
