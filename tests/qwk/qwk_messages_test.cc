/*
 * Reads MESSAGES.DAT images built by the fixture, message by message, and checks the fields, the
 * producers' variants, the deletion mark and how reading stops. The reader is called until it
 * returns something other than Message; that last status tells a proper end from damage. A second
 * group of tests settles which conference a message belongs to, since the two-byte field alone can
 * be ambiguous.
 */
#include "qwk/qwk_messages.h"

#include <gtest/gtest.h>

#include "qwk/qwk_fixture.h"

namespace zr::qwk {
namespace {

using test::QwkLines;
using test::QwkMessagesDat;
using test::QwkSpec;

// Returns the messages read before the end or the damage, and leaves in status the value that
// ended the loop. One m serves all calls, so a field that Next failed to set would show the
// previous message's value.
std::vector<QwkMessage> ReadAll(const std::vector<uint8_t>& bytes, QwkReadStatus& status) {
  QwkMessageReader reader(bytes);
  std::vector<QwkMessage> messages;
  QwkMessage m;
  while ((status = reader.Next(m)) == QwkReadStatus::Message) messages.push_back(m);
  return messages;
}

std::string Text(const QwkMessage& m) {
  return std::string(m.text.begin(), m.text.end());
}

TEST(QwkMessagesTest, HeaderFieldsAtTheirOffsets) {
  QwkSpec s;
  s.status = '*';
  s.number = "4711";
  s.to = "A PERSON WITH A LONG NAME!";  // 26 characters: the field holds 25
  s.from = "Felonius";
  s.subject = "Re: the meeting";
  s.reference = "4700";
  s.conference = 3;
  s.text = QwkLines("Line one\nLine two\n");
  QwkReadStatus status;
  std::vector<QwkMessage> got = ReadAll(QwkMessagesDat({s}), status);
  EXPECT_EQ(status, QwkReadStatus::End);
  ASSERT_EQ(got.size(), 1u);
  // The offset is that of the header block, counted from the start of the file; the first message
  // follows the 128-byte notice.
  EXPECT_EQ(got[0].offset, 128u);
  EXPECT_EQ(got[0].status, '*');
  EXPECT_EQ(got[0].number, "4711");
  EXPECT_EQ(got[0].date, "12-24-26");
  EXPECT_EQ(got[0].time, "18:05");
  EXPECT_EQ(got[0].to, "A PERSON WITH A LONG NAME");
  EXPECT_EQ(got[0].from, "Felonius");
  EXPECT_EQ(got[0].subject, "Re: the meeting");
  EXPECT_EQ(got[0].reference, "4700");
  EXPECT_EQ(got[0].conference, 3);
  EXPECT_FALSE(got[0].deleted);
  // The 0xE3 line ends come through unconverted, while the blanks that fill up the block are gone.
  EXPECT_EQ(Text(got[0]), QwkLines("Line one\nLine two\n"));
}

// The variants producers write, each read to the same values.
TEST(QwkMessagesTest, ProducerVariants) {
  struct Case {
    const char* what;
    QwkSpec spec;
    std::string number, reference, text;
    uint16_t conference;
  };
  QwkSpec right;
  right.rightAligned = true;
  right.number = "123";
  right.reference = "99";
  right.text = "Body";
  // Each variant is a copy of an earlier one with one trait changed, so a failing case points at
  // that trait. Values changed in right or left after a copy would not reach it.
  QwkSpec left = right;
  left.rightAligned = false;
  QwkSpec ff = left;
  ff.active = 0xFF;
  QwkSpec big = left;
  big.conference = 1234;
  QwkSpec oldDoor = left;
  oldDoor.conference = 7;
  // The field then reads 0x20 * 256 + 7 = 0x2007, or 8199.
  oldDoor.conferenceHigh = 0x20;
  QwkSpec nul = left;
  nul.padding = 0;
  QwkSpec exact = left;
  // 127 letters and the line end fill one block exactly. With the extra block the count field says
  // 3, and the blank block must not show up in the text.
  exact.text = std::string(127, 'x') + "\xE3";
  exact.extraBlankBlocks = 1;
  QwkSpec noRef = left;
  noRef.reference = "";
  std::vector<Case> cases = {
      {"right-aligned", right, "123", "99", "Body", 1},
      {"left-aligned", left, "123", "99", "Body", 1},
      {"active byte 0xFF", ff, "123", "99", "Body", 1},
      {"conference above 255", big, "123", "99", "Body", 1234},
      // The field as written; ResolveConference reads it as 7 where the packet says so.
      {"old door's blank high byte", oldDoor, "123", "99", "Body", 0x2007},
      {"NUL padding", nul, "123", "99", "Body", 1},
      {"exact multiple with blank block", exact, "123", "99", std::string(127, 'x') + "\xE3", 1},
      {"no reference", noRef, "123", "", "Body", 1},
  };
  for (const Case& c : cases) {
    QwkReadStatus status;
    // A second message follows each variant: if the reader got the first one's length wrong, the
    // next header would be read from the wrong place and "124" would not appear.
    QwkSpec second = left;
    second.number = "124";
    std::vector<QwkMessage> got = ReadAll(QwkMessagesDat({c.spec, second}), status);
    EXPECT_EQ(status, QwkReadStatus::End) << c.what;
    ASSERT_EQ(got.size(), 2u) << c.what;
    EXPECT_EQ(got[0].number, c.number) << c.what;
    EXPECT_EQ(got[0].reference, c.reference) << c.what;
    EXPECT_EQ(Text(got[0]), c.text) << c.what;
    EXPECT_EQ(got[0].conference, c.conference) << c.what;
    EXPECT_EQ(got[1].number, "124") << c.what;
  }
}

TEST(QwkMessagesTest, DeletedMessagesAreMarked) {
  QwkSpec s;
  s.active = 0xE2;
  s.text = "gone";
  QwkReadStatus status;
  std::vector<QwkMessage> got = ReadAll(QwkMessagesDat({s}), status);
  // A deleted message is still returned, with its mark set, so leaving it out is up to the caller.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].deleted);
}

TEST(QwkMessagesTest, DamageStopsAfterTheMessagesBeforeIt) {
  struct Case {
    const char* what;
    const char* number;
    const char* blocks;
    QwkReadStatus status;
  };
  // The count includes the header, and both 0 and 1 are refused. The bad message starts at 384 in
  // a file of 896 bytes, so 9 blocks would reach to 1536. With an empty number the block is not
  // taken for a header, although its count is fine.
  const Case cases[] = {
      {"block count 0", "2", "0", QwkReadStatus::BadBlockCount},
      {"block count 1", "2", "1", QwkReadStatus::BadBlockCount},
      {"block count not a number", "2", "two", QwkReadStatus::BadBlockCount},
      {"blocks past the end", "2", "9", QwkReadStatus::PastEnd},
      {"no number: no header", "", "2", QwkReadStatus::NotAHeader},
  };
  for (const Case& c : cases) {
    QwkSpec good;
    good.text = "fine";
    QwkSpec bad;
    bad.number = c.number;
    bad.blocks = c.blocks;
    bad.text = "bad";
    QwkReadStatus status;
    // The good message after the bad one must not be returned: reading stops at the damage and
    // does not search for the next header.
    std::vector<QwkMessage> got = ReadAll(QwkMessagesDat({good, bad, good}), status);
    EXPECT_EQ(status, c.status) << c.what;
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(Text(got[0]), "fine") << c.what;
    // 384 is where the bad message starts: 128 for the notice and 256 for the first message.
    EXPECT_FALSE(DescribeDamage(status, 384).empty()) << c.what;
  }
}

// Every prefix of a small file reads without fault: whole messages only, never more.
TEST(QwkMessagesTest, TruncationAtEveryByte) {
  // Status '-' so that no cut header looks like blank padding.
  QwkSpec a, b;
  a.status = b.status = '-';
  a.text = QwkLines("First\n");
  b.number = "2";
  b.text = std::string(200, 'y');
  std::vector<uint8_t> whole = QwkMessagesDat({a, b});
  // Runs up to and including the full size of 768, so that the uncut file is checked too.
  for (size_t size = 0; size <= whole.size(); ++size) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    QwkReadStatus status;
    std::vector<QwkMessage> got = ReadAll(cut, status);
    // The notice is bytes 0-127, the first message 128-383, the second 384-767.
    size_t expected = size >= whole.size() ? 2 : size >= 384 ? 1 : 0;
    EXPECT_EQ(got.size(), expected) << size;
    // Only 0, 128, 384 and 768 end on a boundary between the notice and the messages. A cut at 384
    // looks like a whole file with one message, so the reader reports a plain end there.
    bool damaged = size > 0 && size != 128 && size != 384 && size != whole.size();
    EXPECT_EQ(status != QwkReadStatus::End, damaged) << size;
  }
}

TEST(QwkMessagesTest, StatusLetters) {
  // The two properties are independent: "*", "`", "^" and "#" are private and read, "+" is private
  // and unread, "-" is read but not private, and a blank is neither.
  for (char c : std::string("+*~`%^!#$")) EXPECT_TRUE(IsPrivateStatus(c)) << c;
  for (char c : std::string(" -")) EXPECT_FALSE(IsPrivateStatus(c)) << c;
  for (char c : std::string("-*`^#")) EXPECT_TRUE(IsReadStatus(c)) << c;
  for (char c : std::string(" +~%!$")) EXPECT_FALSE(IsReadStatus(c)) << c;
}

}  // namespace
}  // namespace zr::qwk

namespace zr::qwk {
namespace {

// Bytes 123-124 against the number the message also names as text (a REP's bytes 1-7,
// HEADERS.DAT's Conference) and the conferences CONTROL.DAT lists.
TEST(ResolveConferenceTest, BothFormsOfTheField) {
  // The field is the two header bytes as one number, ascii is the number given as text if there is
  // one, and listed holds the conferences CONTROL.DAT names.
  struct Case {
    const char* what;
    uint16_t field;
    std::optional<uint16_t> ascii;
    std::vector<uint16_t> listed;
    uint16_t expected;
  };
  // From 8192 to 8447 the high byte is 0x20, a blank, so the field may be a real number or just
  // its low byte. 0x2007 becomes 7 only if the text says so, or if 7 is listed and 8199 is not.
  // Without such a sign the full number stays.
  const Case cases[] = {
      {"low number, no text", 7, std::nullopt, {}, 7},
      {"above 255, no text", 1234, std::nullopt, {}, 1234},
      {"8192, no text", 8192, std::nullopt, {}, 8192},
      {"8447, no text", 8447, std::nullopt, {}, 8447},
      {"8200, text agrees", 8200, 8200, {}, 8200},
      {"8447, text agrees", 8447, 8447, {}, 8447},
      {"old door's blank high byte, text names the low byte", 0x2007, 7, {}, 7},
      {"old door's blank high byte, CONTROL.DAT lists only the low byte",
       0x2007,
       std::nullopt,
       {1, 7},
       7},
      {"8199 listed itself stays", 0x2007, std::nullopt, {7, 8199}, 8199},
      {"8199 with nothing listed stays", 0x2007, std::nullopt, {1, 2}, 8199},
      {"text disagrees: the text wins", 300, 301, {}, 301},
      {"private mail", 0, 0, {}, 0},
      {"65535", 65535, 65535, {}, 65535},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveConference(c.field, c.ascii, c.listed), c.expected) << c.what;
  }
}

TEST(ResolveConferenceTest, ConferenceNumbersAsText) {
  EXPECT_EQ(ParseConferenceNumber("300"), std::optional<uint16_t>(300));
  EXPECT_EQ(ParseConferenceNumber("65535"), std::optional<uint16_t>(65535));
  // Cut to 16 bits this would be 0, which is itself a valid conference number, so it has to be
  // refused.
  EXPECT_EQ(ParseConferenceNumber("65536"), std::nullopt);
  EXPECT_EQ(ParseConferenceNumber("1000000"), std::nullopt);
  EXPECT_EQ(ParseConferenceNumber("general"), std::nullopt);
  EXPECT_EQ(ParseConferenceNumber(""), std::nullopt);
}

}  // namespace
}  // namespace zr::qwk
