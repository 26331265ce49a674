// Find (the example screen), Clear, Unread and Yours inside ReadMail, and the quick scan.
#include <gtest/gtest.h>

#include "reader/header_screen.h"
#include "reader/reader.h"
#include "reader_fixture.h"
#include "settings/reader_config.h"
#include "tui/keys.h"

namespace zr::reader {
namespace {

using testing::Message;
using tui::AltKey;
using tui::CtrlKey;
using Keys = std::vector<tui::KeyCode>;

class ScanTest : public testing::ReaderTest {
 protected:
  void Read(Keys keys) {
    keys.insert(keys.end(), {tui::kEsc, CtrlKey('Y'), 'N', tui::kEnter});
    Run([] { ReadMail(); }, keys);
  }
  std::string TextLine(size_t index) const { return RowBeforeKey(index, 10).substr(2, 12); }
  static void Type(Keys& keys, const std::string& text) {
    for (char c : text) keys.push_back(tui::KeyOfChar(static_cast<uint8_t>(c)));
  }
  // Alt-F, "(Blank)" from the BBS pick list the BBS field opens, then Enter to `field`.
  static Keys FindTo(int field) {
    Keys keys = {AltKey('F'), tui::kEnter};
    for (int i = 0; i < field; ++i) keys.push_back(tui::kEnter);
    return keys;
  }
};

TEST_F(ScanTest, FindBySubjectInAnotherCase) {
  AddMessages({Message("1", "ALL", "A", "Other"), Message("2", "ALL", "B", "Hello World Again"),
               Message("3", "ALL", "C", "Hello World")});
  Keys keys = FindTo(header_field::kSubject);
  Type(keys, "hello world");
  keys.push_back(tui::kF10);
  Read(keys);
  const size_t afterFind = keys.size();
  EXPECT_EQ(TextLine(afterFind), "Text of 3   ");
  EXPECT_TRUE(SawText("Enter the Subject to Search on (if any)"));
  EXPECT_TRUE(SawText("(Blank)"));
  EXPECT_EQ(RowBeforeKey(1, 25).substr(0, 44), "Select the BBS ID Code to Search on (if any)");
  // The help line is gone; the viewer's status line holds the bottom row again.
  EXPECT_EQ(RowBeforeKey(afterFind, 25).substr(0, 32), " Line: 1      Column: 1    100% ");
  EXPECT_EQ(RowBeforeKey(afterFind, 25).substr(32, 39), std::string(39, ' '));
}

// F1 on the example screen: the pick list's keys while the BBS list is open, the entry
// screen's keys and the example's own (the pick lists) once in a field; each help window
// takes one key and the search goes on as typed.
TEST_F(ScanTest, F1OnTheExampleScreenShowsItsKeys) {
  AddMessages({Message("1", "ALL", "A", "Other"), Message("2", "ALL", "B", "Wanted")});
  Keys keys = {AltKey('F'), tui::kF1, tui::kEsc, tui::kEnter};
  for (int i = 0; i < header_field::kSubject; ++i) keys.push_back(tui::kEnter);
  keys.insert(keys.end(), {tui::kF1, 'x'});
  const size_t entryHelp = keys.size() - 1;
  Type(keys, "wanted");
  keys.push_back(tui::kF10);
  Read(keys);
  auto shows = [&](size_t index, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
      if (RowBeforeKey(index, row).find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(shows(2, "leave without picking"));
  EXPECT_TRUE(shows(entryHelp, "accept the screen"));
  EXPECT_TRUE(shows(entryHelp, "clear the field"));
  EXPECT_TRUE(shows(entryHelp, "a pick list opens on entering the field"));
  EXPECT_EQ(TextLine(keys.size()), "Text of 2   ");
}

TEST_F(ScanTest, FindWithReadNThenReadBlank) {
  base::MessageRecord read = Message("1", "ALL", "A", "S1");
  read.ReadFlag = 1;
  AddMessages({read, Message("2", "ALL", "B", "S2")});
  Keys keys = FindTo(header_field::kRead);
  keys.insert(keys.end(), {' ', tui::kF10});
  const size_t afterFirst = keys.size();
  const Keys again = FindTo(header_field::kRead);
  keys.insert(keys.end(), again.begin(), again.end());
  keys.insert(keys.end(), {' ', ' ', tui::kF10});
  const size_t afterSecond = keys.size();
  Read(keys);
  EXPECT_EQ(TextLine(afterFirst), "Text of 2   ");
  // Read stepped N -> Y -> blank: every message matches again, the first comes back.
  EXPECT_EQ(TextLine(afterSecond), "Text of 1   ");
}

TEST_F(ScanTest, FindCancelledKeepsTheExample) {
  AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2")});
  Keys keys = FindTo(header_field::kSubject);
  Type(keys, "S2");
  keys.push_back(tui::kEsc);
  keys.push_back(tui::kRight);
  Read(keys);
  EXPECT_EQ(TextLine(keys.size()), "Text of 2   ");  // Next with the cleared example
}

TEST_F(ScanTest, FindWithoutMatchKeepsTheMessage) {
  AddMessages({Message("1", "ALL", "A", "S1")});
  Keys keys = FindTo(header_field::kSubject);
  Type(keys, "NOTHING");
  keys.push_back(tui::kF10);
  // The failed search drops the keys typed ahead, so the script ends in the reader.
  RunUntilKeysRunOut([] { ReadMail(); }, keys);
  EXPECT_TRUE(StatusShown("No Messages Match Current Example!"));
}

// Messages 1 and 2 were shown before Unread: they count as read, although their flags
// are only written when the reader is left.
TEST_F(ScanTest, UnreadThenYours) {
  base::MessageRecord readOne = Message("2", "YOU", "B", "S2");
  readOne.PersonalRead = 1;
  AddMessages({Message("1", "ALL", "A", "S1"), readOne, Message("3", "YOU", "C", "S3"),
               Message("4", "ALL", "D", "S4"), Message("5", "YOU", "E", "S5")});
  Read({tui::kRight, AltKey('U'), AltKey('Y')});
  EXPECT_TRUE(StatusShown("UnRead Mail Only Scan."));
  EXPECT_EQ(TextLine(2), "Text of 3   ");
  EXPECT_TRUE(StatusShown("Your Mail Only Scan."));
  EXPECT_EQ(TextLine(3), "Text of 5   ");
}

// Unread, then Next eight times and Prev: Prev finds no unread message behind (those were
// just read) and stays where it is, never showing one again as read. The failed search
// drops the keys typed ahead, so the script ends in the reader.
TEST_F(ScanTest, MessagesReadMeanwhileAreNotUnreadAnyMore) {
  std::vector<base::MessageRecord> messages;
  for (int i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    messages.push_back(Message(n, "YOU", "F" + n, "S" + n));
  }
  AddMessages(messages);
  Keys keys = {AltKey('U')};
  keys.insert(keys.end(), 8, tui::kRight);
  keys.push_back(tui::kLeft);
  RunUntilKeysRunOut([] { ReadMail(); }, keys);
  EXPECT_EQ(TextLine(1), "Text of 2   ");  // message 1 was shown on entering
  EXPECT_EQ(TextLine(9), "Text of 10  ");
  EXPECT_TRUE(StatusShown("No More Messages Match Current Example!"));
  for (size_t key = 0; key < keys.size(); ++key) {
    for (int row = 1; row <= 9; ++row)
      EXPECT_EQ(RowBeforeKey(key, row).find("Personal Read: Y"), std::string::npos) << key;
  }
}

// An example with Read = N leaves out the messages to YOU read since the reader opened.
TEST_F(ScanTest, ReadNLeavesOutPersonalMessagesReadMeanwhile) {
  AddMessages({Message("1", "YOU", "A", "S1"), Message("2", "YOU", "B", "S2"),
               Message("3", "ALL", "C", "S3")});
  Keys keys = FindTo(header_field::kRead);
  keys.insert(keys.end(), {' ', tui::kF10});
  Read(keys);
  EXPECT_EQ(TextLine(keys.size()), "Text of 2   ");
}

TEST_F(ScanTest, YoursThenUnreadTakesAllUnreadMail) {
  AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "YOU", "B", "S2"),
               Message("3", "ALL", "C", "S3")});
  Read({AltKey('Y'), AltKey('U')});
  EXPECT_EQ(TextLine(1), "Text of 2   ");
  // Unread clears the example first; 1 and 2 were read here.
  EXPECT_EQ(TextLine(2), "Text of 3   ");
}

TEST_F(ScanTest, ClearShowsTheFirstMessage) {
  AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2")});
  Read({tui::kRight, AltKey('C')});
  EXPECT_TRUE(StatusShown("Search Example Cleared."));
  EXPECT_EQ(TextLine(2), "Text of 1   ");
}

TEST_F(ScanTest, AutomaticUnreadScanStartsOnUnreadMail) {
  settings::Config().AutoUnreadScan = true;
  base::MessageRecord readOne = Message("1", "ALL", "A", "S1");
  readOne.PersonalRead = 1;
  AddMessages({readOne, Message("2", "ALL", "B", "S2")});
  Read({});
  EXPECT_FALSE(StatusShown("UnRead Mail Only Scan."));
  EXPECT_EQ(TextLine(0), "Text of 2   ");
}

TEST_F(ScanTest, QuickScanListsIndexOrderAndPicksWithEnter) {
  base::MessageRecord written = Message("(NEW)", "SYSOP", "ME", "My own");
  AddMessages({Message("200", "ALL", "A", "Two hundred"), written,
               Message("1000", "ALL", "C", "One thousand")});
  Read({AltKey('Q'), tui::kUp, tui::kEnter});
  EXPECT_EQ(RowBeforeKey(1, 4).substr(2, 9), "MYBBS    ");
  EXPECT_EQ(RowBeforeKey(1, 4).substr(22, 17), "My own           ");
  EXPECT_EQ(RowBeforeKey(1, 5).substr(22, 17), "One thousand     ");
  EXPECT_EQ(RowBeforeKey(1, 6).substr(22, 17), "Two hundred      ");
  EXPECT_TRUE(SawText("Quick Scan"));
  // The cursor starts on the message shown (row 6), Up and Enter pick "1000".
  EXPECT_EQ(TextLine(3), "Text of 1000");
}

TEST_F(ScanTest, NextAfterAQuickScanPickGoesOnFromTheOldPosition) {
  AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2"),
               Message("3", "ALL", "C", "S3")});
  Read({tui::kRight, AltKey('Q'), tui::kUp, tui::kEnter, tui::kRight});
  EXPECT_EQ(TextLine(4), "Text of 1   ");
  EXPECT_EQ(TextLine(5), "Text of 3   ");
}

TEST_F(ScanTest, QuickScanEscReturnsToTheMessageShownBefore) {
  AddMessages({Message("200", "ALL", "A", "Two hundred"), Message("1000", "ALL", "C", "Other")});
  Read({AltKey('Q'), tui::kUp, tui::kEsc});
  EXPECT_EQ(TextLine(3), "Text of 200 ");
}

TEST_F(ScanTest, QuickScanListsAndShowsKilledMessages) {
  base::MessageRecord killed = Message("1", "ALL", "A", "Killed one");
  killed.Deleted = 1;
  AddMessages({killed, Message("2", "ALL", "B", "S2")});
  Read({AltKey('Q'), tui::kUp, tui::kEnter});
  EXPECT_EQ(TextLine(0), "Text of 2   ");  // searches skip it
  EXPECT_EQ(RowBeforeKey(1, 4).substr(22, 17), "Killed one       ");
  EXPECT_EQ(TextLine(3), "Text of 1   ");
}

}  // namespace
}  // namespace zr::reader
