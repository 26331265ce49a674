// Whole-program tests of BBS, Network: the form over a BBS's <BBSID>.NET, typed into on
// the headless terminal, checked by the file's bytes and by what the screen showed.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bbs/bbs_list.h"
#include "program_harness.h"
#include "screen/colors.h"
#include "settings/color_table.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

constexpr KeyCode Key(char c) {
  return static_cast<KeyCode>(static_cast<uint8_t>(c));
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
}

// The screen row of each field, in the cursor's order from Kind to Deadline.
constexpr int kUrlRow = 6, kUserRow = 7, kPinnedKeyRow = 9, kStallRow = 14;
constexpr int kFieldColumn = 25;
constexpr size_t kFormStart = 3;

std::vector<KeyCode> Downs(int count) {
  return std::vector<KeyCode>(static_cast<size_t>(count), tui::kDown);
}

// A configured directory whose BBS.LST holds LONGNAME (eight letters, as real identifiers
// run), the BBS the tests edit, and SOMEBBS after it.
class NetEntryProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> list;
    for (const char* id : {"LONGNAME", "SOMEBBS"}) {
      std::array<uint8_t, bbs::kBbsRecordSize> record{};
      bbs::EncodeBbsRecord({0, 99, id}, record);
      list.insert(list.end(), record.begin(), record.end());
    }
    harness_.WriteFile("BBS.LST", list);
  }

  // BBS, Network, the first BBS of the list, then `form` keys; Quit at the end. The form
  // is open from key kFormStart of the run on.
  ProgramRun Edit(const std::vector<KeyCode>& form) {
    ProgramSetup setup;
    setup.keys = std::vector<KeyCode>{Key('b'), Key('n'), tui::kEnter} + form +
                 std::vector<KeyCode>{Key('q')};
    ProgramRun run = harness_.Run(setup);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.scriptExhausted);
    return run;
  }

  // Whether some status box of the run showed `text`.
  static bool StatusShowed(const ProgramRun& run, const std::string& text) {
    for (const ShownWait& wait : run.waits) {
      if (ScreenShows(wait.shown, "Status Window") && ScreenShows(wait.shown, text)) return true;
    }
    return false;
  }

  ProgramHarness harness_;
};

TEST_F(NetEntryProgramTest, ANewEntryIsWrittenFromTheKindAndUrlTyped) {
  // Kind one step back from synchronet-http, the url, the user, a netrc file in the home
  // directory; F10 saves.
  const ProgramRun run = Edit(
      std::vector<KeyCode>{Key('-'), tui::kEnter} + Typed("ftps://bbs.example.org:2121") +
      std::vector<KeyCode>{tui::kEnter} + Typed("John Doe") + std::vector<KeyCode>{tui::kEnter} +
      Typed("~/.netrc-bbs") + std::vector<KeyCode>{tui::kF10});
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (!home.empty() && home.back() != '/') home += '/';
  const std::string netrc = home.empty() ? "~/.netrc-bbs" : home + ".netrc-bbs";
  EXPECT_EQ(Text(harness_.ReadFile("LONGNAME.NET")),
            "kind = synchronet-ftp\nurl = ftps://bbs.example.org:2121\nuser = John Doe\n"
            "netrc = " +
                netrc + "\n");
  // The form as it opened: the defaults, and where the password goes instead.
  const tui::CellScreen& opened = run.screensBeforeKey.at(kFormStart);
  EXPECT_TRUE(ScreenShows(opened, "Network Entry of LONGNAME (LONGNAME.NET)"));
  EXPECT_EQ(opened.TextAt(kFieldColumn, 5, 15), "synchronet-http");
  EXPECT_EQ(opened.TextAt(kFieldColumn, 13, 5), "   30");
  EXPECT_EQ(opened.TextAt(kFieldColumn + 37, 14, 5), " 3600");
  EXPECT_TRUE(ScreenShows(opened, "No password here: it goes in ~/.netrc"));
  EXPECT_TRUE(ScreenShows(opened, "machine HOST login USER password PASS"));
  EXPECT_FALSE(ScreenShows(opened, "Password:"));
}

TEST_F(NetEntryProgramTest, AnEditKeepsTheCommentsOnTopAndWritesTheChange) {
  // Found case-blind, as a call finds it, and written back under its own name.
  harness_.WriteFile("longname.net", Bytes("# LONGNAME over Synchronet's web server\r\n"
                                           "Kind = Synchronet-HTTP\r\n"
                                           "\r\n"
                                           "; the old port was 8080\r\n"
                                           "url = http://bbs.example.org\r\n"
                                           "deadline = 7200\r\n"));
  // Down to the stall time-out, 45 replaces its 60.
  const ProgramRun run = Edit(Downs(9) + Typed("45") + std::vector<KeyCode>{tui::kCtrlEnter});
  EXPECT_EQ(Text(harness_.ReadFile("longname.net")),
            "# LONGNAME over Synchronet's web server\n"
            "; the old port was 8080\n"
            "kind = synchronet-http\n"
            "url = http://bbs.example.org\n"
            "stall_timeout = 45\n"
            "deadline = 7200\n");
  EXPECT_FALSE(harness_.ReadFile("LONGNAME.NET").has_value());
  const tui::CellScreen& opened = run.screensBeforeKey.at(kFormStart);
  EXPECT_EQ(opened.TextAt(kFieldColumn, kUrlRow, 24), "http://bbs.example.org  ");
  EXPECT_TRUE(ScreenShows(opened, "Network Entry of LONGNAME (longname.net)"));
}

// What is typed goes into the file as UTF-8; a value written by hand in another encoding
// keeps its bytes when another field is changed.
TEST_F(NetEntryProgramTest, ValuesKeepTheirBytes) {
  harness_.WriteFile("LONGNAME.NET", Bytes("kind = synchronet-http\n"
                                           "url = http://bbs.example.org\n"
                                           "user = J\xF6rg\n"));
  Edit(Downs(3) + TypedUtf8("/home/jörg/.netrc-bbs") + std::vector<KeyCode>{tui::kF10});
  EXPECT_EQ(Text(harness_.ReadFile("LONGNAME.NET")),
            "kind = synchronet-http\nurl = http://bbs.example.org\nuser = J\xF6rg\n"
            "netrc = /home/j\xC3\xB6rg/.netrc-bbs\n");
}

struct RefusalCase {
  const char* name;
  std::vector<KeyCode> keys;  // from Kind on, up to the F10
  const char* message;
  int fieldRow;  // where the cursor stands again after the refusal
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class NetEntryRefusalProgramTest : public NetEntryProgramTest,
                                   public ::testing::WithParamInterface<RefusalCase> {};

// What the entry's parser refuses is shown, the form stays open on the field at fault, and
// the file stays as it was; Esc then leaves.
TEST_P(NetEntryRefusalProgramTest, ShowsTheRefusalKeepsTheFormAndTheFile) {
  const std::string before = "# mine\nkind = synchronet-http\nurl = http://bbs.example.org\n";
  harness_.WriteFile("LONGNAME.NET", Bytes(before));
  const RefusalCase& c = GetParam();
  const std::vector<KeyCode> keys = c.keys + std::vector<KeyCode>{tui::kF10, tui::kEsc};
  const ProgramRun run = Edit(keys);
  EXPECT_EQ(Text(harness_.ReadFile("LONGNAME.NET")), before);
  EXPECT_TRUE(StatusShowed(run, c.message));
  const tui::CellScreen& refused = run.screensBeforeKey.at(kFormStart + keys.size() - 1);
  EXPECT_TRUE(ScreenShows(refused, c.message));
  EXPECT_TRUE(ScreenShows(refused, "Network Entry of LONGNAME"));
  EXPECT_EQ(refused.Get(kFieldColumn, c.fieldRow).attr,
            settings::kColorDefaults.Attr(screen::color::kInputField));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NetEntryRefusalProgramTest,
    ::testing::Values(
        RefusalCase{"noScheme", Downs(1) + Typed("bbs.example.org"),
                    "the url has no scheme (ftp://, https://, ...)", kUrlRow},
        RefusalCase{"passwordInTheUrl", Downs(1) + Typed("http://john:pw@bbs.example.org"),
                    "the url holds a user name or password; use \"user =\" and a netrc file",
                    kUrlRow},
        // One step on from synchronet-http is vision3-api, which the http:// url does not fit.
        RefusalCase{"schemeOfAnotherKind",
                    {tui::kSpace},
                    "a vision3-api server is reached only by https://",
                    kUrlRow},
        RefusalCase{"pinnedKeyOfAnotherHash", Downs(4) + Typed("md5//abc"),
                    "the pinned key must be of the form sha256//<base64>", kPinnedKeyRow}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(NetEntryProgramTest, EscLeavesWithoutAChange) {
  const std::string before = "kind = binkterm-http\nurl = https://bbs.example.org\n";
  harness_.WriteFile("LONGNAME.NET", Bytes(before));
  Edit(std::vector<KeyCode>{tui::kSpace, tui::kDown} + Typed("https://elsewhere.example.org") +
       std::vector<KeyCode>{tui::kEsc});
  EXPECT_EQ(Text(harness_.ReadFile("LONGNAME.NET")), before);
  // Nor is an entry made for a BBS without one.
  ASSERT_TRUE(std::filesystem::remove(harness_.Directory() + "/LONGNAME.NET"));
  Edit(std::vector<KeyCode>{tui::kDown} + Typed("https://bbs.example.org") +
       std::vector<KeyCode>{tui::kEsc});
  EXPECT_FALSE(harness_.ReadFile("LONGNAME.NET").has_value());
}

// A file that does not read as an entry is shown with its fault and what it held; saving
// writes what the form holds, without the password line.
TEST_F(NetEntryProgramTest, AFaultyFileIsShownAsFarAsItReads) {
  harness_.WriteFile("LONGNAME.NET", Bytes("# by hand\n"
                                           "kind = synchronet-ftp\n"
                                           "url = ftp://bbs.example.org\n"
                                           "password = hunter2\n"
                                           "user = john\n"));
  const ProgramRun run = Edit({tui::kF10});
  const tui::CellScreen& opened = run.screensBeforeKey.at(kFormStart);
  EXPECT_TRUE(ScreenShows(opened, "LONGNAME.NET: line 4: a password never goes in the network"));
  EXPECT_EQ(opened.TextAt(kFieldColumn, 5, 15), "synchronet-ftp ");
  EXPECT_EQ(opened.TextAt(kFieldColumn, kUrlRow, 22), "ftp://bbs.example.org ");
  EXPECT_EQ(opened.TextAt(kFieldColumn, kUserRow, 5), "john ");
  EXPECT_FALSE(ScreenShows(opened, "hunter2"));
  EXPECT_TRUE(StatusShowed(run, "LONGNAME.NET: line 4: a password never goes"));
  EXPECT_EQ(Text(harness_.ReadFile("LONGNAME.NET")),
            "# by hand\nkind = synchronet-ftp\nurl = ftp://bbs.example.org\nuser = john\n");
}

}  // namespace
}  // namespace zr::core::testing
