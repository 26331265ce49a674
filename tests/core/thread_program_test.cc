// Whole-program test of the thread commands through the real reader: Alt-H shows the
// conversation of the message read, Enter goes to the message picked, Alt-N and Alt-P
// walk the thread across conferences whatever the example, and What finds the message a
// reply of another conference answers by its In-Reply-To.
#include <gtest/gtest.h>

#include "base/day_number.h"
#include "base/kludge_lines.h"
#include "base_outside.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::AltKey;
using tui::KeyCode;

base::MessageRecord Mail(const std::string& subject, const std::string& from,
                         const std::string& conference, const std::string& number,
                         const std::string& reference, int32_t date, const std::string& kludges) {
  base::MessageRecord message = Message(subject, base::Today());
  message.From = from;
  message.Conference = conference;
  message.Number = number;
  message.Reference = reference;
  message.Date = date;
  const std::string text = kludges + "Hello\r\n\x1a";
  message.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  return message;
}

bool AnyScreenShows(const ProgramRun& run, std::string_view text) {
  for (const tui::CellScreen& screen : run.screensBeforeKey) {
    if (ScreenShows(screen, text)) return true;
  }
  for (const ShownWait& wait : run.waits) {
    if (ScreenShows(wait.shown, text)) return true;
  }
  return false;
}

TEST(ThreadProgramTest, AltHEnterAltNAltPAndWhatWalkTheThread) {
  ProgramHarness harness;
  const ProgramSetup setup;
  {
    BaseOutside outside(harness, setup.now);
    base::MessageBase& b = outside.Base();
    const int32_t day = base::Today() - 10;
    const std::string rootId = base::MakeKludgeLine("Message-ID", "<1000001.general@mybbs>");
    ASSERT_NE(b.Add(Mail("Root topic", "ANNE", "General", "1000001", "0", day, rootId)), 0);
    ASSERT_NE(b.Add(Mail("Unrelated", "BOB", "General", "1000002", "0", day, "")), 0);
    ASSERT_NE(b.Add(Mail("Re: Root first", "CARL", "General", "1000003", "1000001", day + 1, "")),
              0);
    ASSERT_NE(b.Add(Mail("Re: Root elsewhere", "DORA", "Tech", "55", "0", day + 2,
                         base::MakeKludgeLine("In-Reply-To", "<1000001.general@mybbs>"))),
              0);
    ASSERT_NE(b.Add(Mail("Deeper", "EMIL", "General", "1000004", "1000003", day + 3, "")), 0);
  }
  ProgramSetup run;
  run.keys = {'r',         AltKey('H'), tui::kDown,  tui::kDown,  tui::kEnter, AltKey('N'),
              AltKey('N'), AltKey('P'), AltKey('N'), AltKey('W'), tui::kEsc,   AltKey('X')};
  const ProgramRun result = harness.Run(run);
  ASSERT_EQ(result.exitCode, 0);
  ASSERT_FALSE(result.scriptExhausted);
  ASSERT_EQ(result.screensBeforeKey.size(), run.keys.size());

  // The window: the root, then the replies under what they answer, in date order, the
  // bar on the message read, the unread mark on each.
  const tui::CellScreen& window = result.screensBeforeKey[2];
  EXPECT_TRUE(ScreenShows(window, "Thread"));
  EXPECT_TRUE(ScreenShows(window, "*  ANNE                 Root topic"));
  EXPECT_TRUE(ScreenShows(window, "*    CARL                 Re: Root first"));
  EXPECT_TRUE(ScreenShows(window, "*      EMIL                 Deeper"));
  EXPECT_TRUE(ScreenShows(window, "*    DORA                 Re: Root elsewhere"));
  EXPECT_FALSE(ScreenShows(window, "Unrelated"));
  int rootRow = 0, carlRow = 0, emilRow = 0, doraRow = 0;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = window.RowText(row);
    if (text.find("ANNE") != std::string::npos) rootRow = row;
    if (text.find("CARL") != std::string::npos) carlRow = row;
    if (text.find("EMIL") != std::string::npos) emilRow = row;
    if (text.find("DORA") != std::string::npos) doraRow = row;
  }
  EXPECT_TRUE(rootRow < carlRow && carlRow < emilRow && emilRow < doraRow)
      << rootRow << " " << carlRow << " " << emilRow << " " << doraRow;

  // Enter on the third line: Deeper; Alt-N goes on to the reply in Tech, then the end.
  EXPECT_TRUE(ScreenShows(result.screensBeforeKey[5], "Deeper"));
  EXPECT_TRUE(ScreenShows(result.screensBeforeKey[6], "Re: Root elsewhere"));
  EXPECT_TRUE(AnyScreenShows(result, "Last Message of This Thread!"));
  EXPECT_TRUE(ScreenShows(result.screensBeforeKey[8], "Deeper"));
  EXPECT_TRUE(ScreenShows(result.screensBeforeKey[9], "Re: Root elsewhere"));
  // What from the reply in Tech (Reference 0): the root, found by its In-Reply-To.
  EXPECT_TRUE(ScreenShows(result.screensBeforeKey[10], "Root topic"));
  EXPECT_TRUE(ScreenShows(result.screensBeforeKey[10], "Level:"));
}

// A reply written here goes into the thread index as it is saved: Alt-H on the message
// answered shows it under it, marked as (NEW) mail.
TEST(ThreadProgramTest, AReplyWrittenHereJoinsTheThread) {
  ProgramHarness harness;
  const ProgramSetup setup;
  {
    BaseOutside outside(harness, setup.now);
    ASSERT_NE(
        outside.Base().Add(Mail("Root topic", "ANNE", "General", "1000001", "0", base::Today() - 1,
                                base::MakeKludgeLine("Message-ID", "<r@mybbs>"))),
        0);
  }
  ProgramSetup run;
  run.keys = {'r', AltKey('R'), tui::kF10};
  for (KeyCode key : Typed("Thanks")) run.keys.push_back(key);
  run.keys.insert(run.keys.end(), {tui::kEsc, tui::kEnter, AltKey('H'), tui::kEsc, AltKey('X')});
  const ProgramRun result = harness.Run(run);
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  ASSERT_FALSE(result.scriptExhausted);
  const tui::CellScreen& window = result.screensBeforeKey.at(run.keys.size() - 2);
  EXPECT_TRUE(ScreenShows(window, "*  ANNE                 Root topic"));
  bool replyShown = false;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = window.RowText(row);
    if (text.find("N    ") != std::string::npos && text.find("Root topic") != std::string::npos)
      replyShown = true;
  }
  EXPECT_TRUE(replyShown);
}

TEST(ThreadProgramTest, AltPOnTheRootSaysItIsTheFirst) {
  ProgramHarness harness;
  const ProgramSetup setup;
  {
    BaseOutside outside(harness, setup.now);
    ASSERT_NE(outside.Base().Add(Message("alone", base::Today())), 0);
  }
  ProgramSetup run;
  run.keys = {'r', AltKey('P'), AltKey('H'), tui::kEsc, AltKey('X'), tui::kEsc};
  const ProgramRun result = harness.Run(run);
  ASSERT_EQ(result.exitCode, 0);
  ASSERT_FALSE(result.scriptExhausted);
  EXPECT_TRUE(AnyScreenShows(result, "First Message of This Thread!"));
  EXPECT_TRUE(ScreenShows(result.screensBeforeKey[3], "alone"));
}

}  // namespace
}  // namespace zr::core::testing
