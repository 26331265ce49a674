// Reply and new message inside the real reader (ReadMail over a message base), driven by
// key scripts: the stored record, the exit checks, the save question, blocks and quoting,
// What and Another suspending a composition, and the choice of BBS and conference.
#include <gtest/gtest.h>

#include "base/day_number.h"
#include "base/message_base.h"
#include "base_support/sample_record.h"
#include "composer/composer_hooks.h"
#include "platform/file.h"
#include "reader/reader.h"
#include "reader/reader_fixture.h"
#include "screen/editor_keys.h"
#include "settings/reader_config.h"
#include "settings/tag_lines.h"
#include "tui/key_reader.h"
#include "tui/keys.h"

namespace zr::composer {
namespace {

using reader::testing::Message;
using tui::AltKey;
using tui::CtrlKey;
using Keys = std::vector<tui::KeyCode>;

// The cast to uint8_t keeps bytes above 0x7F from turning negative where char is signed, so they
// would reach KeyOfChar as 128 to 255.
Keys Type(const std::string& text) {
  Keys keys;
  for (char c : text) keys.push_back(tui::KeyOfChar(static_cast<uint8_t>(c)));
  return keys;
}

// Takes its left side by value and appends to that copy, so the shared constants such as kAccept
// can be reused in script after script. A bare brace list can't be an operand of +, which is why
// the scripts spell out Keys{...}.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Keys kYes = {tui::kEnter};                    // the "Y" offered
const Keys kNo = {CtrlKey('Y'), 'N', tui::kEnter};  // typed over it
const Keys kAccept = {tui::kF10};                   // leaves the header screen
// Built from kNo at start-up. Constants in one file are initialized in the order they are written,
// so this one must stay below kNo.
const Keys kLeaveReader = Keys{tui::kEsc} + kNo;    // and forget the read flags

// What the stored text ends with after the composed lines when the tag line is empty: a blank
// line, the program line, the version line and the end mark 0x1A. A tag line goes between "#:" and
// the line break, as TagLinesFromInsideTheComposer shows.
const std::string kTagBlock = "\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n\x1a";

const std::string kFirst =
    "The first paragraph of this reply is long enough to be wrapped by the editor at its "
    "right margin, twice even.";
const std::string kSecond =
    "A second paragraph follows after an empty line and wraps as well when it reaches the "
    "margin of seventy-two.";

// Each test plays one or more complete key scripts through the reader, then looks at the screens
// and status lines that were seen and at what the message base holds afterwards. A script has to
// carry the reader all the way out, which is why the scripts end with kLeaveReader.
class ComposeTest : public reader::testing::ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    InstallComposer();
    // This name becomes From in the stored messages.
    settings::Config().YourName = "DEMO USER";
    // The tag lines are shared by the tests of the process, and one test sets a line of its own.
    // Resetting them here keeps kTagBlock right for the others.
    settings::TagLines() = settings::TagLineSet{};
  }
  void Read(const Keys& keys) {
    Run([] { reader::ReadMail(); }, keys);
  }
  // BBS.LST with the one BBS MYBBS, whose MYBBS.CNF lists the one conference "Chat".
  void WriteOneBbsWithChat() {
    // The name in the list must match the name of the CNF file, because the conferences are looked
    // up under the chosen BBS. An ASSERT that fails in this helper returns from the helper alone;
    // the calling test goes on.
    ASSERT_EQ(
        platform::WriteWholeFile(Path("BBS.LST"), {0, 99, 0, 5, 'M', 'Y', 'B', 'B', 'S', 0, 0, 0}),
        0);
    // One conference record of 91 bytes: the length of the name, then its letters, with zeros for
    // the rest.
    std::vector<uint8_t> conference(91, 0);
    conference[0] = 4;
    std::copy_n("Chat", 4, conference.begin() + 1);
    ASSERT_EQ(platform::WriteWholeFile(Path("MYBBS.CNF"), conference), 0);
  }
  // The messages written in the reader, in the base's order.
  std::vector<base::MessageRecord> Written() {
    // Opens the base itself, so it is called after Read has returned. The first flag starts the
    // search and is false from the second round on, which makes each later call carry on from the
    // match before it.
    base::OpenMessageBase();
    std::vector<base::MessageRecord> found;
    base::MessageRecord m;
    store::RecordRef ref = 0;
    const base::SearchExample all = base::ClearedExample();
    for (bool first = true; base::FindNextMatch(first, all, m, ref); first = false) {
      // Messages written here are told apart by the number "(NEW)" alone. A message added by a
      // test with that number would be counted too.
      if (m.Number == "(NEW)") found.push_back(m);
    }
    return found;
  }
  // The result holds the whole stored text, tag block and final 0x1A included, so expected texts
  // have to end with them.
  static std::string TextOf(const base::MessageRecord& m) {
    return std::string(m.Text.begin(), m.Text.end());
  }
  // A file written here can be named at the composer's file prompt by its bare name, without a
  // directory.
  void WriteText(const std::string& name, const std::string& text) {
    ASSERT_EQ(platform::WriteWholeFile(Path(name), {text.begin(), text.end()}), 0);
  }
};

TEST_F(ComposeTest, ReplyWithAQuoteAndTwoParagraphsIsStoredWithItsTagBlock) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // The block: both lines of the message, marked in the reader.
  const Keys keys = Keys{CtrlKey('K'), 'b', tui::kDown, CtrlKey('K'), 'k', AltKey('R')} + kAccept +
                    Keys{AltKey('Q'), tui::kCtrlEnd} + Type(kFirst) +
                    Keys{tui::kEnter, tui::kEnter} + Type(kSecond) + Keys{tui::kEsc} + kYes +
                    kLeaveReader;
  Read(keys);
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  const base::MessageRecord expected =
      zr::testing::SampleRecord()
          .Deleted(0)
          .Conference("GENERAL")
          .To("JOHN SMITH")
          .From("DEMO USER")
          .Subject("Dragons")
          .Number("(NEW)")
          .Reference("2")
          .Date(base::DayNumber(2026, 12, 22))
          .ImportDate(base::DayNumber(2026, 12, 22))
          .Time(10 * 3600 + 30 * 60)
          .Security(0)
          .ReadFlag(0)
          .EchoFlag(1)
          .Outgoing(1)
          .BbsId("MYBBS")
          .PersonalRead(1)  // New Msgs Marked as Read is on
          .Text(
              "JS> Text of 2\r\nJS> Second line\r\n"
              "The first paragraph of this reply is long enough to be wrapped by the\r\n"
              "editor at its right margin, twice even.\r\n\r\n"
              "A second paragraph follows after an empty line and wraps as well when it\r\n"
              "reaches the margin of seventy-two." +
              kTagBlock);
  EXPECT_EQ(written[0], expected);
}

// A QWK BBS (its <BBSID>.QCN is there) and a message of it with a long From and Subject
// and a Message-ID in the block at the top of its text.
base::MessageRecord LongQwkMessage() {
  const std::string from = "BARTHOLOMEW FITZGERALD-MONTGOMERY III";
  const std::string subject = "A rather long subject line that goes on well past thirty";
  base::MessageRecord m = Message("1234567", "ALL", from.substr(0, 30), subject.substr(0, 30));
  const std::string text =
      "\x01"
      "From: " +
      from + "\r\n\x01Subject: " + subject +
      "\r\n\x01Message-ID: <4711@bbs>\r\n@TZ: c418\r\nHello there\r\n\x1a";
  m.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  return m;
}

// The reply's header takes the full From and "Re: " + the full subject; a subject typed
// over it is taken up to 71 characters; the stored reply keeps the 30-byte fields and the
// full values with the Message-ID answered at the top of its text.
TEST_F(ComposeTest, AReplyToAQwkBbsKeepsItsFullValuesAndTheThread) {
  platform::WriteWholeFile("MYBBS.QCN", {});
  AddMessages({LongQwkMessage()});
  Read(Keys{AltKey('R')} + kAccept + Type("Thanks!") + Keys{tui::kEsc} + kYes + kLeaveReader);
  const std::string typed(71, 'S');
  Read(Keys{AltKey('R')} + Type(typed + "TOO LONG") + kAccept + Type("Again.") + Keys{tui::kEsc} +
       kYes + kLeaveReader);
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 2u);
  const base::MessageRecord& m = written[0];
  EXPECT_EQ(m.To, "BARTHOLOMEW FITZGERALD-MONTGOM");
  EXPECT_EQ(m.Subject, "Re: A rather long subject line");
  EXPECT_EQ(m.Reference, "1234567");
  EXPECT_EQ(TextOf(m).substr(0, TextOf(m).find("Thanks!")),
            "\x01To: BARTHOLOMEW FITZGERALD-MONTGOMERY III\r\n"
            "\x01Subject: Re: A rather long subject line that goes on well past thirty\r\n"
            "\x01In-Reply-To: <4711@bbs>\r\n");
  EXPECT_EQ(TextOf(written[1]).substr(0, TextOf(written[1]).find("Again.")),
            "\x01To: BARTHOLOMEW FITZGERALD-MONTGOMERY III\r\n\x01Subject: " + typed +
                "\r\n\x01In-Reply-To: <4711@bbs>\r\n");
  // The kludge lines were not shown: the rendered view starts with the body.
  EXPECT_TRUE(SawText("Hello there"));
  EXPECT_FALSE(SawText("@TZ"));
}

// A block marked in the raw view over the kludge lines quotes only the body's lines.
TEST_F(ComposeTest, AQuoteNeverQuotesTheKludgeLines) {
  AddMessages({LongQwkMessage()});
  Read(Keys{AltKey('V'), CtrlKey('K'), 'b', tui::kDown, tui::kDown, tui::kDown, tui::kDown,
            CtrlKey('K'), 'k', AltKey('R')} +
       kAccept + Keys{AltKey('Q')} + Keys{tui::kEsc} + kYes + kLeaveReader);
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(TextOf(written[0]).substr(0, 17), "BF> Hello there\r\n") << TextOf(written[0]);
}

TEST_F(ComposeTest, AnsweringNoStoresNothing) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  Read(Keys{AltKey('R')} + kAccept + Type("Not to be kept.") + Keys{tui::kEsc} + kNo +
       kLeaveReader);
  // Seeing the question proves that the base is empty because of the answer, not because the
  // composer was left some other way.
  EXPECT_TRUE(SawText("  Save Message ? "));
  EXPECT_TRUE(Written().empty());
}

// The first Esc opens the question and the second dismisses it. The cursor is still behind
// "first", so " more" continues the same line.
TEST_F(ComposeTest, EscAtTheSaveQuestionGoesBackToTheText) {
  settings::Config().NewMsgsMarkedRead = false;
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  Read(Keys{AltKey('R')} + kAccept + Type("first") + Keys{tui::kEsc, tui::kEsc} + Type(" more") +
       Keys{tui::kEsc} + kYes + kLeaveReader);
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(TextOf(written[0]), "first more" + kTagBlock);
  EXPECT_EQ(written[0].PersonalRead, 0) << "New Msgs Marked as Read is off";
}

// Alt-T opens the tag line screen over the composition and Esc closes just that screen. The "y"
// landing right after the "x" shows that text and cursor were kept.
TEST_F(ComposeTest, TagLinesFromInsideTheComposer) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  settings::TagLines().Lines[0] = "Written offline";
  Read(Keys{AltKey('R')} + kAccept + Type("x") + Keys{AltKey('T'), tui::kEsc} + Type("y") +
       Keys{tui::kEsc} + kYes + kLeaveReader);
  EXPECT_TRUE(SawText("Edit Tag Lines"));
  std::vector<uint8_t> tags;
  EXPECT_EQ(platform::ReadWholeFile(Path("TAGS.ZYR"), tags), 0) << "written when it closes";
  EXPECT_EQ(tags.size(), 511u);
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(TextOf(written[0]), "xy\r\n\r\n-> Zephyrin(tm) #:Written offline\r\n   1.11\r\n\x1a");
}

// The cursor is on the second line when the reformat starts, yet the line above is joined too: the
// whole paragraph is taken. "aaa bbb" has 7 characters and fits the margin of 20. The pushed key
// has to be handled before the scripted Esc, or two lines would be stored.
TEST_F(ComposeTest, ParagraphReformatFromTheMenu) {
  settings::Config().RightMargin = 20;
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // Two short lines joined into one by F1, "p" (the menu pushes Ctrl-B).
  Read(Keys{AltKey('R')} + kAccept + Type("aaa") + Keys{tui::kEnter} + Type("bbb") +
       Keys{tui::kF1, 'p', tui::kEsc} + kYes + kLeaveReader);
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(TextOf(written[0]), "aaa bbb" + kTagBlock);
}

// Accepting the header doesn't count as a change to the text, so Esc leaves at once and the script
// has no answer keys before kLeaveReader.
TEST_F(ComposeTest, EscWithoutTypingAsksNothing) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  Read(Keys{AltKey('R')} + kAccept + Keys{tui::kEsc} + kLeaveReader);
  EXPECT_FALSE(SawText("Save Message"));
  EXPECT_TRUE(Written().empty());
}

// The header screen comes before the editor, so an abort there ends the reply before there is a
// text to save.
TEST_F(ComposeTest, EscEscInTheHeaderAbortsTheReply) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  Read(Keys{AltKey('R'), tui::kEsc} + kLeaveReader);
  EXPECT_TRUE(StatusShown("Reply Aborted."));
  EXPECT_TRUE(Written().empty());
}

// Both numbers are refused, "(NEW)" and "0". The Right key moves from the first message to the
// second, and Alt-R is tried on each.
TEST_F(ComposeTest, NoReplyToAMessageWithoutANumber) {
  for (const char* number : {"(NEW)", "0"}) {
    AddMessages({Message(number, "YOU", "JOHN SMITH", "Mine")});
  }
  Read(Keys{AltKey('R'), tui::kRight, AltKey('R')} + kLeaveReader);
  EXPECT_TRUE(StatusShown("You can't reply to (NEW) Mail!"));
  // The line a draft would show in its header. Its absence is the check that the composer wasn't
  // opened.
  EXPECT_FALSE(SawText("Number: (NEW)     Date: 12/22/2026"));
}

// The length is checked before the save question, so the refused Esc is followed by Backspace and
// not by an answer. The limit is inclusive: 73 characters are refused, the 72 that remain are
// stored.
TEST_F(ComposeTest, ALineOfSeventyThreeIsRefusedAndNothingIsLost) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // Wrap off (Ctrl-O W), so the line can grow past the margin; the refusal keeps the
  // text, one Backspace mends it.
  Read(Keys{AltKey('R')} + kAccept + Keys{CtrlKey('O'), 'w'} + Type(std::string(73, 'x')) +
       Keys{tui::kEsc, tui::kBackspace, tui::kEsc} + kYes + kLeaveReader);
  EXPECT_TRUE(StatusShown("Error: Some lines are longer than 72 characters!"));
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(TextOf(written[0]), std::string(72, 'x') + kTagBlock);
}

TEST_F(ComposeTest, OneHundredLinesAreRefusedUnderTheDefaultLimit) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  std::string file;
  for (int i = 1; i <= 99; ++i) file += "line " + std::to_string(i) + "\n";
  WriteText("lines.txt", file);
  // 99 lines from the file and the empty one after them: 100; Backspace joins it.
  Read(Keys{AltKey('R')} + kAccept + Keys{CtrlKey('K'), 'r'} + Type("lines.txt") +
       Keys{tui::kEnter, tui::kCtrlEnd, tui::kEsc, tui::kBackspace, tui::kEsc} + kYes +
       kLeaveReader);
  EXPECT_TRUE(StatusShown("Message has more than 99 lines!"));
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  std::string expected;
  for (int i = 1; i <= 99; ++i) expected += "line " + std::to_string(i) + (i < 99 ? "\r\n" : "");
  EXPECT_EQ(TextOf(written[0]), expected + kTagBlock);
}

TEST_F(ComposeTest, WhatShowsTheAnsweredMessageAndTheCompositionComesBackIntact) {
  AddMessages({Message("7", "YOU", "JOHN SMITH", "Dragons")});
  // Answer message 7, type two lines, mark the first as a block, leave the cursor on the
  // second; What shows message 7 at level 2, Esc comes back to the composition, where
  // the cursor, the block and the modified flag are as they were.
  const Keys before = Keys{AltKey('R')} + kAccept + Type("alpha") + Keys{tui::kEnter} +
                      Type("beta") + Keys{tui::kUp, tui::kHome, tui::kF7, tui::kF8, tui::kDown} +
                      Keys{AltKey('W')};
  // The first Esc leaves level 2; the later one is the composer's own and brings the save
  // question.
  const Keys keys = before + Keys{tui::kEsc} + Type("X") + Keys{CtrlKey('K'), 'c'} +
                    Keys{tui::kEsc} + kYes + kLeaveReader;
  Read(keys);
  // Keys are counted from 0, so before.size() is the index of the Esc that follows. The row is
  // seen as it stood once Alt-W had done its work and before What was left.
  EXPECT_EQ(RowBeforeKey(before.size(), 2).substr(60, 10), "Level:   2");
  EXPECT_EQ(RowBeforeKey(before.size(), 5).substr(43, 12), "Number: 7   ");
  EXPECT_EQ(RowBeforeKey(before.size(), 10).substr(2, 9), "Text of 7");
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u) << "stored once";
  // "X" typed at the cursor's place, then the block "alpha" copied there.
  EXPECT_EQ(TextOf(written[0]), "alpha\r\nXalpha\r\nbeta" + kTagBlock);
  // Suspending a composition saves its editor keys. A count above zero would mean that a level was
  // left without giving them back.
  EXPECT_EQ(screen::SavedEditorKeyCount(), 0u);
}

TEST_F(ComposeTest, WhatWithoutAReferenceGoesOnEditing) {
  // A new message has Reference "0": What tells so and the composition goes on at once.
  AddMessages({Message("7", "YOU", "JOHN SMITH", "Dragons")});
  // Alt-E needs a BBS and a conference to choose from; the two Enters in the script pick the
  // single entry of each list.
  WriteOneBbsWithChat();
  Read(Keys{AltKey('E'), tui::kEnter, tui::kEnter} + Type("ALL") + kAccept + Type("one") +
       Keys{AltKey('W')} + Type("two") + Keys{tui::kEsc} + kYes + kLeaveReader);
  EXPECT_TRUE(StatusShown("This message isn't in Reference to Another Message!"));
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  // The words join without a gap or a lost letter, so What took no key after Alt-W for itself.
  EXPECT_EQ(TextOf(written[0]), "onetwo" + kTagBlock);
}

// Alt-A opens the reader at level 2. The first Esc leaves that level and the second is read by the
// composer again.
TEST_F(ComposeTest, AnotherSuspendsTheCompositionUntilItsLevelIsLeft) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // Nothing is typed after coming back: the save question shows the modified flag kept.
  Read(Keys{AltKey('R')} + kAccept + Type("kept") + Keys{AltKey('A'), tui::kEsc, tui::kEsc} + kYes +
       kLeaveReader);
  EXPECT_TRUE(SawText("Level:   2"));
  EXPECT_TRUE(SawText("  Save Message ? "));
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(TextOf(written[0]), "kept" + kTagBlock);
}

TEST_F(ComposeTest, TheReadersKeysAreBackAfterTheComposer) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // Alt-R in the reader again starts a second reply (in the composer it edits the header).
  Read(Keys{AltKey('R')} + kAccept + Type("one") + Keys{tui::kEsc} + kYes + Keys{AltKey('R')} +
       kAccept + Type("two") + Keys{tui::kEsc} + kYes + kLeaveReader);
  // Two stored replies also show that the reader still stood on message 2 after the first one,
  // since a (NEW) message can't be answered.
  EXPECT_EQ(Written().size(), 2u);
}

// Both lists have two entries and End goes to the last one, so a choice that was ignored in favour
// of the first entry would show up as FIRST or General.
TEST_F(ComposeTest, NewMessageToAChosenBbsAndConference) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  ASSERT_EQ(
      platform::WriteWholeFile(Path("BBS.LST"), {0, 99, 0, 5, 'F', 'I', 'R', 'S', 'T', 0, 0, 0,  //
                                                 0, 20, 0, 5, 'O', 'T', 'H', 'E', 'R', 0, 0, 0}),
      0);
  // Two conference records of 91 bytes: name (16), description (71), request bytes.
  std::vector<uint8_t> conferences(2 * 91, 0);
  // Here at is the byte offset of the record: "Chat" has its length 4 at byte 91 and its letters
  // at 92 to 95.
  for (auto [at, name] : {std::pair<size_t, std::string>{0, "General"}, {91, "Chat"}}) {
    conferences[at] = static_cast<uint8_t>(name.size());
    std::copy(name.begin(), name.end(), conferences.begin() + static_cast<long>(at) + 1);
  }
  // Conferences are given for OTHER alone, so the conference list can be shown just when the
  // second BBS was really chosen.
  ASSERT_EQ(platform::WriteWholeFile(Path("OTHER.CNF"), conferences), 0);
  Read(Keys{AltKey('E'), tui::kEnd, tui::kEnter, tui::kEnd, tui::kEnter} + Type("ALL") + kAccept +
       Type("Hello all.") + Keys{tui::kEsc} + kYes + kLeaveReader);
  EXPECT_TRUE(SawText("Select BBS For Message"));
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].BbsId, "OTHER");
  EXPECT_EQ(written[0].Conference, "Chat");
  EXPECT_EQ(written[0].To, "ALL");
  EXPECT_EQ(written[0].Reference, "0");
  // The header is accepted with Subject left empty.
  EXPECT_EQ(written[0].Subject, "");
  EXPECT_EQ(TextOf(written[0]), "Hello all." + kTagBlock);
}

TEST_F(ComposeTest, EscInTheNewMessagesHeaderAbortsIt) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  WriteOneBbsWithChat();
  Read(Keys{AltKey('E'), tui::kEnter, tui::kEnter, tui::kEsc} + kLeaveReader);
  // A new message has its own wording here; an aborted reply says "Reply Aborted."
  EXPECT_TRUE(StatusShown("Message Aborted."));
  EXPECT_TRUE(Written().empty());
}

// Alt-E fails at two stages. The first run has no BBS.LST and stops before any list; the second
// has a BBS to choose but no FIRST.CNF for it.
TEST_F(ComposeTest, NewMessageWithoutBbsListOrConferences) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  Read(Keys{AltKey('E')} + kLeaveReader);
  EXPECT_TRUE(StatusShown("No BBS's in Reader!!!"));
  ASSERT_EQ(
      platform::WriteWholeFile(Path("BBS.LST"), {0, 99, 0, 5, 'F', 'I', 'R', 'S', 'T', 0, 0, 0}),
      0);
  Read(Keys{AltKey('E'), tui::kEnter} + kLeaveReader);
  EXPECT_TRUE(StatusShown("No Conference Information Available!"));
  EXPECT_TRUE(Written().empty());
}

TEST_F(ComposeTest, BlocksAreCopiedMovedAndDeletedInTheComposition) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // "a", "b", "c": mark "a", copy it to the end, move "b" to the front, delete "c".
  const Keys keys =
      Keys{AltKey('R')} + kAccept + Type("a") + Keys{tui::kEnter} + Type("b") + Keys{tui::kEnter} +
      Type("c") + Keys{tui::kEnter} +
      Keys{tui::kCtrlHome, CtrlKey('K'), 'b', CtrlKey('K'), 'k', tui::kCtrlEnd, CtrlKey('K'), 'c'} +
      Keys{tui::kCtrlHome, tui::kDown, tui::kF7, tui::kF8, tui::kCtrlHome, CtrlKey('K'), 'v'} +
      Keys{tui::kDown, tui::kDown, tui::kF7, tui::kF8, CtrlKey('K'), 'y'} + Keys{tui::kEsc} + kYes +
      kLeaveReader;
  Read(keys);
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  // Step by step, with the empty last line left out: a b c, then a b c a after the copy, b a c a
  // after the move, b a a after the delete. The empty last line stays, so a CR LF stands before
  // the tag block.
  EXPECT_EQ(TextOf(written[0]), "b\r\na\r\na\r\n" + kTagBlock);
}

// The two failed reads differ: the directory of "nowhere/in.txt" doesn't exist, while
// "missing.txt" lacks just the file. Neither error waits for a key, so the next command follows
// directly in the script.
TEST_F(ComposeTest, BlockFilesAreWrittenAndTheirErrorsTold) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  const Keys keys = Keys{AltKey('R')} + kAccept + Type("line one") + Keys{tui::kEnter} +
                    Keys{tui::kCtrlHome, tui::kF7, tui::kF8, CtrlKey('K'), 'w'} + Type("out.txt") +
                    Keys{tui::kEnter, CtrlKey('K'), 'r'} + Type("nowhere/in.txt") +
                    Keys{tui::kEnter, CtrlKey('K'), 'r'} + Type("missing.txt") +
                    Keys{tui::kEnter, tui::kEsc} + kNo + kLeaveReader;
  Read(keys);
  std::vector<uint8_t> out;
  ASSERT_EQ(platform::ReadWholeFile(Path("out.txt"), out), 0);
  // Compares the typed letters and leaves open what the block file holds after them.
  EXPECT_EQ(std::string(out.begin(), out.end()).substr(0, 8), "line one");
  EXPECT_TRUE(SawText("File Name to Write"));
  EXPECT_TRUE(SawText("File Name to Read"));
  EXPECT_TRUE(StatusShown("Invalid pathname"));
  EXPECT_TRUE(StatusShown("Block file not found"));
}

// Inside the composer Alt-R edits the header of the current message instead of starting a reply.
// Ctrl-Y clears the old name and F10 returns to the text.
TEST_F(ComposeTest, GlobalReformatFromTheMenuOpensTheHeader) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // F1, "g": Alt-R is pushed, the header screen opens on To; typing there changes it.
  Read(Keys{AltKey('R')} + kAccept + Keys{tui::kF1, 'g', CtrlKey('Y')} + Type("SYSOP") + kAccept +
       Type("x") + Keys{tui::kEsc} + kYes + kLeaveReader);
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].To, "SYSOP");
}

TEST_F(ComposeTest, ZoomSetsTheEditorUpAfreshOverTheWholeScreen) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // After Zoom the text starts on row 1 and the cursor at the text's start; the text
  // typed before still counts as changed, so Esc offers to save it.
  const Keys zoomed = Keys{AltKey('R')} + kAccept + Type("abc") + Keys{AltKey('Z')};
  Read(zoomed + Type("X") + Keys{AltKey('Z'), tui::kEsc} + kYes + kLeaveReader);
  // Row 1 as it stood after Alt-Z and before the X was typed; the text begins in the third column.
  EXPECT_EQ(RowBeforeKey(zoomed.size(), 1).substr(0, 8), "  abc   ");
  EXPECT_TRUE(SawText("  Save Message ? "));
  const std::vector<base::MessageRecord> written = Written();
  ASSERT_EQ(written.size(), 1u);
  // The X in front of the text confirms that Zoom moved the cursor from the end to the start.
  EXPECT_EQ(TextOf(written[0]), "Xabc" + kTagBlock);
}

// Nothing is typed after Zoom here, so the question can come only from the changed state carried
// over the editor's new set-up.
TEST_F(ComposeTest, ZoomedTextIsNotDroppedWithoutTheQuestion) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  Read(Keys{AltKey('R')} + kAccept + Type("abc") + Keys{AltKey('Z'), tui::kEsc} + kYes +
       kLeaveReader);
  EXPECT_TRUE(SawText("  Save Message ? "));
  EXPECT_EQ(Written().size(), 1u);
}

TEST_F(ComposeTest, AMessageTheBaseRefusesStaysInTheEditor) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // The base goes away while the text is typed: the save fails with the base's message
  // and the text is still there; Ctrl-K W writes it to a file.
  int keysRead = 0;
  // Passes each key on unchanged and closes the base while the fourth is being fetched: Alt-R,
  // F10, "s", then "a". The composer is open by then and the save still lies ahead.
  tui::SetKeyReader([&keysRead] {
    if (++keysRead == 4) base::CloseMessageBase();
    return tui::ReadRawKey();
  });
  // The first yes fails and leaves the editor open, so the same script can mark the line and write
  // it out. The text still counts as unsaved, and the last Esc has to be answered with No.
  Read(Keys{AltKey('R')} + kAccept + Type("safe") + Keys{tui::kEsc} + kYes +
       Keys{tui::kCtrlHome, tui::kF7, tui::kF8, CtrlKey('K'), 'w'} + Type("rescue.txt") +
       Keys{tui::kEnter, tui::kEsc, CtrlKey('Y'), 'N', tui::kEnter} + kLeaveReader);
  // The key reader refers to the local keysRead, so it must be removed before the test returns.
  tui::SetKeyReader({});
  EXPECT_TRUE(StatusShown("Unable to add message to base!"));
  std::vector<uint8_t> rescued;
  ASSERT_EQ(platform::ReadWholeFile(Path("rescue.txt"), rescued), 0);
  EXPECT_EQ(std::string(rescued.begin(), rescued.end()).substr(0, 4), "safe");
}

TEST_F(ComposeTest, MoveAfterReplyShowsTheNextMessage) {
  settings::Config().MoveAfterReply = true;
  AddMessages({Message("1", "YOU", "JOHN SMITH", "One"), Message("2", "YOU", "SYSOP", "Two")});
  const Keys reply = Keys{AltKey('R')} + kAccept + Type("x") + Keys{tui::kEsc} + kYes;
  Read(reply + kLeaveReader);
  EXPECT_EQ(RowBeforeKey(0, 7).substr(2, 9), "Subj: One");
  // The first key after the reply has the index reply.size(), so this is the screen the reader
  // shows on its return. The check is that message One has left it.
  EXPECT_NE(RowBeforeKey(reply.size(), 7).substr(2, 9), "Subj: One");
  EXPECT_EQ(Written().size(), 1u);
}

}  // namespace
}  // namespace zr::composer
