// Whole-program tests of writing mail: the real start-up and main loop on a headless
// terminal, a message imported by /IMPORT, then Read, Reply (with a quote of a block
// marked in the reader) and Enter, checked by the records in the message base afterwards.
#include <gtest/gtest.h>

#include "base/day_number.h"
#include "base/message_base.h"
#include "base/search_example.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "prepared_import.h"
#include "program_harness.h"
#include "settings/reader_config.h"
#include "tui/keys.h"
#include "written_mail.h"

namespace zr::core::testing {
namespace {

using tui::AltKey;
using tui::CtrlKey;
using tui::KeyCode;
using Keys = std::vector<KeyCode>;

Keys Type(const std::string& text) {
  Keys keys;
  for (char c : text) keys.push_back(static_cast<KeyCode>(static_cast<uint8_t>(c)));
  return keys;
}

// The messages of the base, opened outside the program, after checking its invariants.
std::vector<base::MessageRecord> StoredMessages(const ProgramHarness& harness) {
  platform::FixedClock clock(ProgramSetup{}.now);
  platform::SetCurrentClock(&clock);
  base::MessageBase base;
  base.Init({"/BASENAME", harness.Directory() + "/MESSAGES"});
  base.Open();
  EXPECT_TRUE(base.IsOpen());
  EXPECT_EQ(base.Store()->Audit(), "");
  std::vector<base::MessageRecord> found;
  base::MessageRecord message;
  store::RecordRef ref = 0;
  const base::SearchExample all = base::ClearedExample();
  for (bool first = true; base.FindNext(first, all, message, ref); first = false) {
    found.push_back(message);
  }
  base.Close();
  platform::SetCurrentClock(nullptr);
  return found;
}

TEST(WritingMailTest, ReplyWithAQuoteIsStoredAsAnOutgoingMessage) {
  ProgramHarness harness;
  PrepareImport(harness);
  ProgramSetup setup;
  const std::string paragraph =
      "Thank you, the new port works. I had tried three cables before I found out that the "
      "card itself was dead.";
  setup.keys = Keys{'r', CtrlKey('K'), 'b',       tui::kDown,  CtrlKey('K'),
                    'k', AltKey('R'),  tui::kF10, AltKey('Q'), tui::kCtrlEnd} +
               Type(paragraph) + Keys{tui::kEsc, tui::kEnter} + kLeave;
  const ProgramRun run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);

  const std::vector<base::MessageRecord> messages = StoredMessages(harness);
  ASSERT_EQ(messages.size(), 2u);
  const base::MessageRecord* reply = Written(messages);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->Conference, "General");
  EXPECT_EQ(reply->To, "JOHN SMITH");
  EXPECT_EQ(reply->From, "DEMO USER");
  EXPECT_EQ(reply->Subject, "Cables");
  EXPECT_EQ(reply->Reference, "1205");
  EXPECT_EQ(reply->Date, base::DayNumber(2026, 12, 22));
  EXPECT_EQ(reply->Time, 10 * 3600 + 30 * 60);
  EXPECT_EQ(reply->Outgoing, 1);
  EXPECT_EQ(reply->EchoFlag, 1);
  EXPECT_EQ(reply->BbsId, "MYBBS");
  EXPECT_EQ(std::string(reply->Text.begin(), reply->Text.end()),
            "JS> Try another cable.\r\nJS> It was the port.\r\n"
            "Thank you, the new port works. I had tried three cables before I found\r\n"
            "out that the card itself was dead." +
                kTagBlock);
  EXPECT_EQ(reply->TextLength, reply->Text.size());
}

TEST(WritingMailTest, NewMessageToTheImportedBbsAndConference) {
  ProgramHarness harness;
  PrepareImport(harness);
  ProgramSetup setup;
  setup.keys = Keys{'r', AltKey('E'), tui::kEnter, tui::kEnter} + Type("ALL") + Keys{tui::kF10} +
               Type("Hello everybody.") + Keys{tui::kEsc, tui::kEnter} + kLeave;
  const ProgramRun run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  const std::vector<base::MessageRecord> messages = StoredMessages(harness);
  const base::MessageRecord* written = Written(messages);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->BbsId, "MYBBS");
  EXPECT_EQ(written->Conference, "General");
  EXPECT_EQ(written->To, "ALL");
  EXPECT_EQ(written->Reference, "0");
  EXPECT_EQ(written->Security, 0);
  EXPECT_EQ(std::string(written->Text.begin(), written->Text.end()),
            "Hello everybody." + kTagBlock);
}

// What from inside the reply shows the imported message at level 2; Esc there brings the
// composition back with its cursor (on the second line), its block (the first line, copied
// by Ctrl-K C) and its modified flag; the tag block is appended once.
TEST(WritingMailTest, WhatFromInsideAReplyAndBack) {
  ProgramHarness harness;
  PrepareImport(harness);
  ProgramSetup setup;
  const Keys before = Keys{'r', AltKey('R'), tui::kF10} + Type("one") + Keys{tui::kEnter} +
                      Type("two") +
                      Keys{tui::kUp, tui::kHome, tui::kF7, tui::kF8, tui::kDown, AltKey('W')};
  setup.keys = before + Keys{tui::kEsc, CtrlKey('K'), 'c', tui::kEsc, tui::kEnter} + kLeave;
  const ProgramRun run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  const tui::CellScreen& level2 = run.screensBeforeKey.at(before.size());
  EXPECT_EQ(level2.TextAt(61, 2, 10), "Level:   2");
  EXPECT_EQ(level2.TextAt(3, 10, 18), "Try another cable.");
  const std::vector<base::MessageRecord> messages = StoredMessages(harness);
  const base::MessageRecord* reply = Written(messages);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(std::string(reply->Text.begin(), reply->Text.end()), "one\r\none\r\ntwo" + kTagBlock);
}

// A line of 73 characters (typed with word wrap off) and then 100 lines (read from a block
// file) are refused at Esc with their texts; with a line deleted the question comes, and
// answering "N" stores nothing.
TEST(WritingMailTest, TooLongAndTooManyLinesAreRefused) {
  ProgramHarness harness;
  PrepareImport(harness);
  std::string lines;
  for (int i = 0; i < 99; ++i) lines += "line\n";
  harness.WriteFile("lines.txt", {lines.begin(), lines.end()});
  ProgramSetup setup;
  setup.keys =
      Keys{'r', AltKey('R'), tui::kF10, CtrlKey('O'), 'w'} + Type(std::string(73, 'x')) +
      Keys{tui::kEsc, CtrlKey('Y'), CtrlKey('K'), 'r'} + Type("lines.txt") +
      Keys{tui::kEnter, tui::kEsc, CtrlKey('Y'), tui::kEsc, CtrlKey('Y'), 'N', tui::kEnter} +
      kLeave;
  const ProgramRun run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_NE(FindWait(run, "Error: Some lines are longer than 72 characters!"), nullptr);
  // After the refusal the line is still there, whole.
  EXPECT_EQ(run.screensBeforeKey.at(5 + 73 + 1).TextAt(3, 10, 74), std::string(73, 'x') + " ");
  EXPECT_NE(FindWait(run, "Message has more than 99 lines!"), nullptr);
  const std::vector<base::MessageRecord> messages = StoredMessages(harness);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Written(messages), nullptr);
}

}  // namespace
}  // namespace zr::core::testing
