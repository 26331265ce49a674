// ReadMail over a real message base: display and read flags, leaving, Kill, What,
// Another, eXit, Zoom, the scans, the quick scan and Save, driven by key scripts.
#include <gtest/gtest.h>

#include "base/message_base.h"
#include "platform/file.h"
#include "reader/reader.h"
#include "reader_fixture.h"
#include "settings/reader_config.h"
#include "tui/key_reader.h"
#include "tui/keys.h"

namespace zr::reader {
namespace {

using testing::Message;
using tui::AltKey;
using tui::CtrlKey;
using Keys = std::vector<tui::KeyCode>;

// The question about the flags opens with Y already in its field, so Ctrl-Y comes first to empty
// it; the N then stands alone when Enter accepts.
const tui::KeyCode kAnswerNo[] = {CtrlKey('Y'), 'N', tui::kEnter};

// The answer goes behind the script, so the indices of the script's own keys, and of the screens
// before them, stay as written in the test. The script must end with the key that brings up the
// question.
Keys WithNo(Keys keys) {
  keys.insert(keys.end(), std::begin(kAnswerNo), std::end(kAnswerNo));
  return keys;
}

// The fixture keeps the screen as it stood before each key was read: index 0 is the first display,
// and index n shows what keys 0 to n-1 led to. The indices in the tests below are found by
// counting keys in their scripts.
class ReadMailTest : public testing::ReaderTest {
 protected:
  // ReadMail has to return by itself, so a script needs a key that leaves the reader and, when
  // flags are pending, an answer to the question as well.
  void Read(const Keys& keys) {
    Run([] { ReadMail(); }, keys);
  }
  // Field text on the header screen shown before key `index`.
  std::string Field(size_t index, int row, int column, int width) const {
    // Columns count from 1 as on the screen, while substr counts from 0: column 68 is index 67.
    return RowBeforeKey(index, row)
        .substr(static_cast<size_t>(column - 1), static_cast<size_t>(width));
  }
  std::string PersonalRead(size_t index) const { return Field(index, 8, 68, 1); }
  std::string Level(size_t index) const { return Field(index, 2, 68, 3); }
  // Row 10 is the first below the header frame, which ends on row 9. This does not hold in the
  // zoomed view, where the text starts on row 1.
  std::string FirstTextLine(size_t index) const { return Field(index, 10, 3, 20); }
};

TEST_F(ReadMailTest, EmptyBaseHasNoMailToRead) {
  // No keys at all: with an empty base ReadMail must come back without waiting for one.
  Read({});
  EXPECT_TRUE(StatusShown("There is no Mail in the Reader to Read!"));
}

TEST_F(ReadMailTest, HeaderFieldsAtTheirPositions) {
  base::MessageRecord m = Message("123", "YOU", "JOHN SMITH", "Hello");
  m.Reference = "77";
  m.Security = 1;
  AddMessages({m});
  // Enter takes the offered Y, so the flags are written on leaving. The checks below are not
  // touched by that, as screen 0 was taken before Esc.
  Read({tui::kEsc, tui::kEnter});
  EXPECT_EQ(Field(0, 3, 3, 13), "BBS: MYBBS   ");
  EXPECT_EQ(Field(0, 3, 24, 19), "Conference: GENERAL");
  EXPECT_EQ(Field(0, 3, 58, 10), "Imported: ");
  EXPECT_EQ(Field(0, 5, 5, 14), "To: YOU       ");
  EXPECT_EQ(Field(0, 5, 44, 11), "Number: 123");
  EXPECT_EQ(Field(0, 5, 62, 6), "Date: ");
  EXPECT_EQ(Field(0, 6, 3, 16), "From: JOHN SMITH");
  EXPECT_EQ(Field(0, 6, 41, 13), "Reference: 77");
  EXPECT_EQ(Field(0, 6, 62, 6), "Time: ");
  EXPECT_EQ(Field(0, 7, 3, 11), "Subj: Hello");
  EXPECT_EQ(Field(0, 7, 42, 17), "Security: PRIVATE");
  EXPECT_EQ(Field(0, 7, 62, 7), "Read: N");
  EXPECT_EQ(Field(0, 8, 5, 12), "Echo Flag: Y");
  EXPECT_EQ(Field(0, 2, 61, 7), "Level: ");
  EXPECT_EQ(Field(0, 8, 53, 16), "Personal Read: N");
  EXPECT_EQ(Field(0, 1, 37, 7), "F1=Help");
  EXPECT_EQ(FirstTextLine(0).substr(0, 11), "Text of 123");
  EXPECT_EQ(Field(0, 11, 3, 11), "Second line");
}

// Real BBSes number their messages to seven digits and more: the header shows the whole
// stored number and reference (ten characters), and the date and time labels stay put.
TEST_F(ReadMailTest, LongMessageNumbersAreShownWhole) {
  base::MessageRecord m = Message("1234567890", "YOU", "JOHN SMITH", "Hello");
  m.Reference = "2345678";
  AddMessages({m});
  Read({tui::kEsc, tui::kEnter});
  // "Number: " fills columns 44 to 51 and the ten digits 52 to 61, so the value runs right up to
  // "Date: " at 62.
  EXPECT_EQ(Field(0, 5, 44, 24), "Number: 1234567890Date: ");
  // A shorter value is padded to the same ten columns: seven digits and three blanks, again up to
  // column 62.
  EXPECT_EQ(Field(0, 6, 41, 27), "Reference: 2345678   Time: ");
}

TEST_F(ReadMailTest, PersonalReadShowsNFirstAndYAfterComingBack) {
  const auto refs = AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2")});
  // Screens 0 and 1 are first visits to messages 1 and 2; screen 2 is the return to message 1. Its
  // Y comes from flags held back until the reader is left, since the base still has 0 after the N.
  Read(WithNo({tui::kRight, tui::kLeft, tui::kEsc}));
  EXPECT_EQ(PersonalRead(0), "N");
  EXPECT_EQ(FirstTextLine(1).substr(0, 9), "Text of 2");
  EXPECT_EQ(PersonalRead(1), "N");
  EXPECT_EQ(FirstTextLine(2).substr(0, 9), "Text of 1");
  EXPECT_EQ(PersonalRead(2), "Y");
  EXPECT_TRUE(SawText(" Update Personal Read Flags? "));
  // "N" leaves the base as it was.
  EXPECT_EQ(Stored(refs[0]).PersonalRead, 0);
  EXPECT_EQ(Stored(refs[1]).PersonalRead, 0);
}

TEST_F(ReadMailTest, AnswerYesWritesTheFlags) {
  const auto refs = AddMessages({Message("1", "YOU", "A", "S1"), Message("2", "you", "B", "S2"),
                                 Message("3", "ALL", "C", "S3")});
  // Right shows the second message and Esc leaves from there, so the third is not reached. Enter
  // accepts the offered Y.
  Read({tui::kRight, tui::kEsc, tui::kEnter});
  const base::MessageRecord first = Stored(refs[0]);
  EXPECT_EQ(first.PersonalRead, 1);
  EXPECT_EQ(first.ReadFlag, 1);
  const base::MessageRecord second = Stored(refs[1]);
  EXPECT_EQ(second.PersonalRead, 1);
  EXPECT_EQ(second.ReadFlag, 0);               // "you" in lower case is not personal
  EXPECT_EQ(Stored(refs[2]).PersonalRead, 0);  // never shown
}

TEST_F(ReadMailTest, EscAtTheQuestionStaysInTheReader) {
  const auto refs = AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2")});
  // The second Esc only closes the question and the third brings it up again, so screen 3 lies
  // between the two. Enter then says yes.
  Read({tui::kRight, tui::kEsc, tui::kEsc, tui::kEsc, tui::kEnter});
  EXPECT_EQ(FirstTextLine(3).substr(0, 9), "Text of 2");  // still on the same message
  EXPECT_EQ(Stored(refs[0]).PersonalRead, 1);
  EXPECT_EQ(Stored(refs[1]).PersonalRead, 1);
}

TEST_F(ReadMailTest, CtrlBreakLeavesLikeEsc) {
  // The terminal delivers Ctrl-Break as Ctrl-C.
  const auto refs = AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2")});
  Read({tui::kRight, CtrlKey('C'), tui::kEnter});
  EXPECT_TRUE(SawText("Update Personal Read Flags?"));
  EXPECT_EQ(Stored(refs[0]).PersonalRead, 1);
  EXPECT_EQ(Stored(refs[1]).PersonalRead, 1);
}

TEST_F(ReadMailTest, NoQuestionWhenNothingIsPending) {
  base::MessageRecord m = Message("1", "ALL", "A", "S1");
  // Already set in the base, so showing the message changes nothing and a single Esc is the whole
  // script.
  m.PersonalRead = 1;
  AddMessages({m});
  Read({tui::kEsc});
  EXPECT_FALSE(SawText("Update Personal Read Flags?"));
}

// Esc at " Delete This Message? " takes the answer offered: the configuration's Delete
// Default.
struct KillCase {
  const char* name;
  bool deleteDefault;
  int32_t deleted;        // the first message's Deleted afterwards
  const char* shownNext;  // the text on the screen after the kill
};

class ReadMailKillTest : public ReadMailTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(ReadMailKillTest, EscTakesTheDeleteDefault) {
  const KillCase& c = GetParam();
  settings::Config().DeleteDefault = c.deleteDefault;
  const auto refs = AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2")});
  // The first Esc answers the kill question, the second leaves the reader. Screen 2 lies between
  // them and shows where the answer led: on to message 2 after a kill, still on message 1
  // otherwise.
  Read(WithNo({AltKey('K'), tui::kEsc, tui::kEsc}));
  EXPECT_TRUE(SawText("  Delete This Message? "));
  // The deletion is stored at once and does not depend on the flags question, which gets N here.
  EXPECT_EQ(Stored(refs[0]).Deleted, c.deleted);
  EXPECT_EQ(Stored(refs[1]).Deleted, 0);
  EXPECT_EQ(FirstTextLine(2).substr(0, 9), c.shownNext);
}

INSTANTIATE_TEST_SUITE_P(DeleteDefault, ReadMailKillTest,
                         ::testing::Values(KillCase{"OnKillsTheMessage", true, 1, "Text of 2"},
                                           KillCase{"OffKeepsTheMessage", false, 0, "Text of 1"}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                           // The name becomes part of the test's name, so it may hold only
                           // letters, digits and underscores and must differ from case to case.
                           return info.param.name;
                         });

TEST_F(ReadMailTest, KillingTheLastMatchKeepsItOnTheScreen) {
  const auto refs = AddMessages({Message("1", "ALL", "A", "S1")});
  // Four keys make up the kill, with Ctrl-Y clearing the offered answer before Y. Screen 4 is
  // therefore the first one after it.
  Read({AltKey('K'), CtrlKey('Y'), 'Y', tui::kEnter, tui::kEsc, tui::kEnter});
  EXPECT_EQ(Stored(refs[0]).Deleted, 1);
  EXPECT_TRUE(StatusShown("No More Messages Match Example!"));
  EXPECT_EQ(FirstTextLine(4).substr(0, 9), "Text of 1");
}

TEST_F(ReadMailTest, WhatOnReferenceZeroStaysOnTheLevel) {
  AddMessages({Message("1", "ALL", "A", "S1")});
  Read(WithNo({AltKey('W'), tui::kEsc}));
  EXPECT_TRUE(StatusShown("This message isn't in Reference to Another Message!"));
  EXPECT_EQ(Level(1), "  1");
}

TEST_F(ReadMailTest, WhatOnAnEmptyReferenceDoesNothingVisible) {
  base::MessageRecord m = Message("1", "ALL", "A", "S1");
  // Empty is not the same as zero: zero brings up a status message, an empty reference none.
  m.Reference = "";
  AddMessages({m});
  Read(WithNo({AltKey('W'), tui::kEsc}));
  EXPECT_FALSE(StatusShown("Status Window"));
  EXPECT_EQ(Level(1), "  1");
  EXPECT_EQ(FirstTextLine(1).substr(0, 9), "Text of 1");
}

TEST_F(ReadMailTest, WhatShowsTheAnsweredMessageOnLevelTwo) {
  base::MessageRecord reply = Message("101", "A", "B", "Re: S1");
  reply.Reference = "100";
  AddMessages({Message("100", "B", "A", "S1"), reply, Message("102", "C", "D", "S2")});
  // Screen 2 is level two after Alt-W, screen 3 is level one again after Esc. Leaving level two
  // asks nothing; only the last Esc leads to the flags question, so one N is enough.
  Read(WithNo({tui::kRight, AltKey('W'), tui::kEsc, tui::kRight, tui::kEsc}));
  EXPECT_EQ(FirstTextLine(2).substr(0, 11), "Text of 100");
  EXPECT_EQ(Level(2), "  2");
  // Back on level 1 with its example and position: Next goes on from the reply.
  EXPECT_EQ(FirstTextLine(3).substr(0, 11), "Text of 101");
  EXPECT_EQ(Level(3), "  1");
  EXPECT_EQ(FirstTextLine(4).substr(0, 11), "Text of 102");
}

TEST_F(ReadMailTest, WhatWithTheAnsweredMessageMissing) {
  base::MessageRecord reply = Message("101", "A", "B", "Re: S1");
  // No stored message has this number, so the search fails and level two is not entered.
  reply.Reference = "99";
  AddMessages({reply});
  Read(WithNo({AltKey('W'), tui::kEsc}));
  EXPECT_TRUE(StatusShown("Message Not in Reader!"));
  EXPECT_EQ(Level(1), "  1");
}

TEST_F(ReadMailTest, AnotherStartsLevelTwoAtTheFirstMessage) {
  AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2"),
               Message("3", "ALL", "C", "S3")});
  // Level one stands on message 3 when Alt-A is pressed, so seeing message 1 on screen 3 proves
  // that the new level does not take over the position. The first Esc returns to level one, the
  // second leaves.
  Read(WithNo({tui::kRight, tui::kRight, AltKey('A'), tui::kRight, tui::kEsc, tui::kEsc}));
  EXPECT_EQ(FirstTextLine(3).substr(0, 9), "Text of 1");
  EXPECT_EQ(Level(3), "  2");
  EXPECT_EQ(FirstTextLine(4).substr(0, 9), "Text of 2");
  EXPECT_EQ(FirstTextLine(5).substr(0, 9), "Text of 3");  // back on level 1
  EXPECT_EQ(Level(5), "  1");
}

TEST_F(ReadMailTest, ExitWritesFlagsWithoutAskingAndLeavesOneEscForTheMenu) {
  const auto refs = AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2")});
  // No answer follows Alt-X: the flags must be written without a question.
  Read({tui::kRight, AltKey('X')});
  EXPECT_FALSE(SawText("Update Personal Read Flags?"));
  EXPECT_EQ(Stored(refs[0]).PersonalRead, 1);
  EXPECT_EQ(Stored(refs[1]).PersonalRead, 1);
  // ASSERT ends the test here if no key is waiting, so ReadKey is not called with nothing to read.
  ASSERT_TRUE(tui::KeyPressed());
  EXPECT_EQ(tui::ReadKey(), tui::kEsc);
}

TEST_F(ReadMailTest, ZoomTwiceReturnsToTheSameLayout) {
  AddMessages({Message("1", "ALL", "A", "S1")});
  Read(WithNo({AltKey('Z'), AltKey('Z'), tui::kEsc}));
  EXPECT_EQ(Field(1, 1, 3, 9), "Text of 1");
  EXPECT_EQ(Field(2, 3, 3, 5), "BBS: ");
  EXPECT_EQ(FirstTextLine(2).substr(0, 9), "Text of 1");
  // Whole rows are compared with the screen before the first zoom, so leftovers of the zoomed text
  // beside the fields would show up too.
  EXPECT_EQ(RowBeforeKey(2, 10), RowBeforeKey(0, 10));
  EXPECT_EQ(RowBeforeKey(2, 3), RowBeforeKey(0, 3));
}

TEST_F(ReadMailTest, WindowsInTheirColours) {
  // Gives the colour items their own numbers as attributes, so an attribute read off the screen
  // tells which item was used. It has to exist before Read, as the windows are drawn during the
  // run.
  testing::NumberedColors colors;
  AddMessages({Message("1", "ALL", "A", "S1")});
  Read(WithNo({AltKey('Q'), tui::kEsc, tui::kEsc}));
  const tui::CellScreen& reading = screens_[0];
  EXPECT_EQ(reading.Get(1, 1).attr, 79);   // header frame
  EXPECT_EQ(reading.Get(37, 1).attr, 80);  // its title "F1=Help"
  EXPECT_EQ(reading.Get(40, 4).attr, 78);  // header background
  EXPECT_EQ(reading.Get(3, 10).attr, 4);   // message text
  EXPECT_EQ(reading.Get(1, 12).attr, 4);   // the unframed text window
  EXPECT_EQ(reading.Get(79, 24).attr, 4);
  const tui::CellScreen& scan = screens_[1];
  EXPECT_EQ(scan.Get(2, 3).attr, 21);  // quick scan frame
  EXPECT_EQ(scan.Get(78, 22).attr, 21);
  // The title's place is searched for, not fixed. The find result counts from 0 and screen columns
  // from 1, hence the + 1 below; the check for npos must come before that sum.
  const size_t title = scan.RowText(3).find("Quick Scan");
  ASSERT_NE(title, std::string::npos);
  EXPECT_EQ(scan.Get(static_cast<int>(title) + 1, 3).attr, 22);
  EXPECT_EQ(scan.Get(3, 4).attr, 20);   // the cursor's line
  EXPECT_EQ(scan.Get(10, 12).attr, 0);  // below the last line: black on black
}

TEST_F(ReadMailTest, MarkedBlockInTheBlockColour) {
  testing::NumberedColors colors;
  AddMessages({Message("1", "ALL", "A", "S1")});
  // With no cursor movement between F7 and F8, the block is just the line the cursor is on, here
  // the first. Screen 2 is the one after both keys.
  Read(WithNo({tui::kF7, tui::kF8, tui::kEsc}));
  const tui::CellScreen& marked = screens_[2];
  EXPECT_EQ(marked.Get(3, 10).attr, 8);  // the first line, marked
  // "Text of 1" covers columns 3 to 11, so this is its last character.
  EXPECT_EQ(marked.Get(11, 10).attr, 8);
  EXPECT_EQ(marked.Get(3, 11).attr, 4);  // the line after it is not
}

struct WindowCase {
  const char* name;
  Keys keys;      // ReadMail's whole script, the final answer "N" to the flags included
  size_t screen;  // the screen shown before this key shows the window
  int left, top, right, bottom;  // the frame
  int textRow, textColumn;
  const char* text;
};

class ReaderWindowTest : public ReadMailTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ReaderWindowTest, FramedWhereItBelongsWithItsText) {
  const WindowCase& c = GetParam();
  AddMessages({Message("1", "ALL", "A", "S1")});
  Read(c.keys);
  // Ends the test before a wrong index in the table could read past the recorded screens.
  ASSERT_LT(c.screen, screens_.size());
  const tui::CellScreen& shown = screens_[c.screen];
  // The four corners of a single-line frame in code page 437: upper left, upper right, lower left,
  // lower right. Together they fix both the place and the size of the window.
  EXPECT_EQ(shown.Get(c.left, c.top).ch, 0xDA);
  EXPECT_EQ(shown.Get(c.right, c.top).ch, 0xBF);
  EXPECT_EQ(shown.Get(c.left, c.bottom).ch, 0xC0);
  EXPECT_EQ(shown.Get(c.right, c.bottom).ch, 0xD9);
  const std::string text = c.text;
  EXPECT_EQ(shown.TextAt(c.textColumn, c.textRow, static_cast<int>(text.size())), text);
}

// A case's screen index is the number of keys that open its window: 0 for the header, which is
// there from the start, and 2 for BlockWrite, as Ctrl-K and w are two keys. Where the text row
// equals the top row, the text is a title set into the frame; the other texts lie inside it.
INSTANTIATE_TEST_SUITE_P(
    Windows, ReaderWindowTest,
    ::testing::Values(WindowCase{"Header", WithNo({tui::kEsc}), 0, 1, 1, 79, 9, 1, 37, "F1=Help"},
                      WindowCase{"Flags", WithNo({tui::kEsc}), 1, 23, 12, 57, 14, 13, 24,
                                 " Update Personal Read Flags? Y"},
                      WindowCase{"Kill", WithNo({AltKey('K'), tui::kEsc, tui::kEsc}), 1, 25, 15, 55,
                                 17, 16, 26, "  Delete This Message? N"},
                      WindowCase{"Save", WithNo({AltKey('S'), tui::kEsc, tui::kEsc}), 1, 10, 12, 70,
                                 14, 13, 11, "  File Name to write To : PRN"},
                      WindowCase{"BlockWrite", WithNo({CtrlKey('K'), 'w', tui::kEsc, tui::kEsc}), 2,
                                 10, 10, 70, 12, 10, 31, "File Name to Write"},
                      WindowCase{"QuickScan", WithNo({AltKey('Q'), tui::kEsc, tui::kEsc}), 1, 2, 3,
                                 78, 22, 4, 3, "MYBBS    GENERAL    S1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadMailTest, BeeperRingsForPersonalMail) {
  settings::Config().PersonalBeeper = true;
  AddMessages({Message("1", "YOU", "A", "S1"), Message("2", "ALL", "B", "S2")});
  // Right moves on to a message for ALL, which adds no bell.
  Read(WithNo({tui::kRight, tui::kEsc}));
  // The first display and the outermost level's first pass, which shows it again.
  EXPECT_EQ(bells_, 2);
}

TEST_F(ReadMailTest, BlockMarkingSetsInitialsAndWritesTheBlock) {
  AddMessages({Message("1", "ALL", "JOHN SMITH", "S1")});
  Keys keys = {tui::kF7, tui::kF8, CtrlKey('K'), 'w'};
  // The cast to uint8_t keeps a character above 0x7F from turning into a negative key code where
  // char is signed.
  for (char c : std::string("BLOCK.TXT")) keys.push_back(tui::KeyOfChar(static_cast<uint8_t>(c)));
  keys.push_back(tui::kEnter);
  keys.push_back(tui::kEsc);
  Read(WithNo(keys));
  std::vector<uint8_t> written;
  ASSERT_EQ(platform::ReadWholeFile(Path("BLOCK.TXT"), written), 0);
  // Only the marked line is written, without "Second line" below it.
  EXPECT_EQ(std::string(written.begin(), written.end()), "Text of 1\n");  // a Linux text file
  EXPECT_TRUE(SawText("File Name to Write"));
}

}  // namespace
}  // namespace zr::reader
