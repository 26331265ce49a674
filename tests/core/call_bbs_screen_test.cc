// Whole-program tests of BBS, Call BBS against a fake BBS on 127.0.0.1 (tests/call's
// fake_bbs.py): the real program on the headless terminal picks the BBS and calls it,
// with keys typed while the call runs (Esc, a key after a resize) and the screens and
// files read afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base_outside.h"
#include "bbs/bbs_list.h"
#include "call/fake_bbs_server.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

constexpr const char* kTitle = " Calling MYBBS ";
// The BBS's conferences are not known yet, so the export has no replies to pack.
constexpr const char* kFetched = "MYBBS: no replies to send; fetched 3 new messages; imported";

// The size of the one file in the call's private folder below `dl`, -1 when there is none.
int64_t PrivateFileSize(const std::string& dl) {
  for (const auto& entry : std::filesystem::directory_iterator(dl)) {
    if (!entry.is_directory()) continue;
    for (const auto& file : std::filesystem::directory_iterator(entry.path())) {
      return static_cast<int64_t>(std::filesystem::file_size(file.path()));
    }
  }
  return -1;
}

// The row of `screen` that holds `text`, 0 when none does.
int RowHolding(const tui::CellScreen& screen, const std::string& text) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

class CallBbsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    call::SetUpCallingReader(dir_);
    ASSERT_EQ(bbs::AddBbsRecord("MYBBS", dir_), bbs::AddBbsResult::Added);
    const char* home = ::getenv("HOME");
    if (home) home_ = home;
    ::setenv("HOME", (dir_ + "/home").c_str(), 1);
  }
  void TearDown() override {
    if (home_) {
      ::setenv("HOME", home_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

  void WriteEntry(const call::FakeBbs& bbs) {
    const std::string entry = "kind = synchronet-http\nurl = http://127.0.0.1:" + bbs.Port() +
                              "\nstall_timeout = 10\ndeadline = 20\n";
    harness_.WriteFile("MYBBS.NET", {entry.begin(), entry.end()});
  }

  // BBS, Call BBS, MYBBS picked; then `during` (typed while the call runs, each once
  // `typed` holds) and two Esc keys that leave the menu once the call is over.
  ProgramSetup CallKeys(const std::vector<tui::KeyCode>& during,
                        const std::function<bool()>& typed) {
    ProgramSetup setup;
    setup.keys = {tui::kEnter, tui::KeyOfChar('c'), tui::kEnter};
    for (tui::KeyCode key : during) {
      setup.lateKeys.push_back({setup.keys.size(), typed});
      setup.keys.push_back(key);
    }
    for (int i = 0; i < 2; ++i) {
      setup.lateKeys.push_back({setup.keys.size(), nullptr});
      setup.keys.push_back(tui::kEsc);
    }
    return setup;
  }

  // The message shown in a status box after the call, "" when none was.
  static std::string StatusShown(const ProgramRun& run, const std::string& start) {
    for (const ShownWait& wait : run.waits) {
      const int row = RowHolding(wait.shown, start);
      if (row == 0) continue;
      EXPECT_EQ(RowHolding(wait.shown, kTitle), 0) << "shown over the progress window";
      return wait.shown.RowText(row);
    }
    return "";
  }

  size_t MessagesInBase() {
    BaseOutside outside(harness_, ProgramSetup{}.now);
    return outside.Messages().size();
  }

  ProgramHarness harness_;
  std::string dir_ = harness_.Directory();
  std::optional<std::string> home_;
};

TEST_F(CallBbsScreenTest, ACallShowsItsSummaryOnceTheWindowIsGoneAndImports) {
  call::FakeBbs bbs(dir_, "synchronet-http", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  WriteEntry(bbs);
  const ProgramRun run = harness_.Run(CallKeys({}, nullptr));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_NE(StatusShown(run, kFetched), "");
  EXPECT_EQ(MessagesInBase(), 3u);
  EXPECT_TRUE(call::FilesIn(dir_ + "/dl").empty());
  EXPECT_EQ(bbs.Log().substr(0, 12), "GET\nCONFIRM ") << bbs.Log();
}

// Esc while the reply packet left waiting waits for the server's answer keeps it waiting;
// Esc in the middle of the download (its part received in the private folder) throws that
// away. Either way the download directory stays empty, nothing is imported nor confirmed.
TEST_F(CallBbsScreenTest, EscCancelsTheTransferUnderWayAndChangesNothing) {
  const struct {
    const char* mode;
    bool inDownload;  // else while the reply packet is being taken
  } cases[] = {{"slowrep", false}, {"stall", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    call::FakeBbs bbs(dir_, "synchronet-http", c.mode);
    ASSERT_FALSE(bbs.Port().empty());
    WriteEntry(bbs);
    const std::string rep = call::ReplyPacket(dir_, "reply bytes");
    harness_.WriteFile("ul/MYBBS.REP", {rep.begin(), rep.end()});
    const std::string dl = dir_ + "/dl";
    auto underWay = [&] {
      if (c.inDownload) return PrivateFileSize(dl) == 100;  // the fake sends 100 bytes
      return bbs.Log().find("REP ") != std::string::npos;
    };
    const ProgramRun run = harness_.Run(CallKeys({tui::kEsc}, underWay));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.scriptExhausted);
    ASSERT_EQ(run.screensBeforeKey.size(), 6u);
    EXPECT_NE(RowHolding(run.screensBeforeKey[3], kTitle), 0);
    const std::string said = StatusShown(run, "MYBBS: the ");
    EXPECT_NE(said.find("stopped on request"), std::string::npos) << said;
    EXPECT_TRUE(call::FilesIn(dl).empty());
    EXPECT_EQ(bbs.Log().find("CONFIRM"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/MESSAGES.DAT") && MessagesInBase() > 0);
    const std::vector<std::string> ul = call::FilesIn(dir_ + "/ul");
    if (c.inDownload) {
      // The reply packet went before the download began.
      EXPECT_EQ(std::count(ul.begin(), ul.end(), "MYBBS.REP"), 0);
      const std::vector<std::string> sent = call::FilesIn(dir_ + "/ul/sent");
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(harness_.ReadFile("ul/sent/" + sent[0]),
                std::vector<uint8_t>(rep.begin(), rep.end()));
    } else {
      EXPECT_EQ(ul, std::vector<std::string>{"MYBBS.REP"});  // it waits for the next call
      EXPECT_EQ(harness_.ReadFile("ul/MYBBS.REP"), std::vector<uint8_t>(rep.begin(), rep.end()));
      EXPECT_EQ(bbs.Log().find("GET"), std::string::npos);
    }
    std::filesystem::remove_all(dir_ + "/ul");
    ASSERT_EQ(::mkdir((dir_ + "/ul").c_str(), 0700), 0);
  }
}

// A resize in the middle of a call lays the screen out for the new rows: the window
// centred and drawn whole, the help line and the clock on the new bottom row, nothing
// left where the window or the bottom row stood before.
TEST_F(CallBbsScreenTest, AResizeDuringTheCallDrawsTheWholeScreenAtTheNewSize) {
  call::FakeBbs bbs(dir_, "synchronet-http", "slow");
  ASSERT_FALSE(bbs.Port().empty());
  WriteEntry(bbs);
  ProgramSetup setup =
      CallKeys({tui::KeyOfChar('x')}, [&] { return bbs.Log().find("GET") != std::string::npos; });
  setup.resizes = {{3, 100, 40}};
  const ProgramRun run = harness_.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.screensBeforeKey.size(), 6u);
  const tui::CellScreen& during = run.screensBeforeKey[3];
  ASSERT_EQ(during.Rows(), 40);
  const int top = RowHolding(during, kTitle);
  EXPECT_EQ(top, (40 - 7) / 2 + 1);
  EXPECT_NE(during.RowText(top + 1).find("Waiting for the BBS..."), std::string::npos)
      << during.RowText(top + 1);
  EXPECT_NE(during.RowText(top + 5).find("Esc cancels"), std::string::npos);
  EXPECT_EQ(during.RowText(40),
            BottomRowWithClock("BBS Operations (ie, IMPORT, EXPORT, ADD)", setup.now));
  for (int row = 4; row < 40; ++row) {
    if (row >= top && row < top + 7) continue;
    EXPECT_EQ(during.RowText(row).find_first_not_of(' '), std::string::npos) << row;
  }
  // The call went on and ended as it should.
  EXPECT_NE(StatusShown(run, kFetched), "");
}

}  // namespace
}  // namespace zr::core::testing
