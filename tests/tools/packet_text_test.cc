/*
 * Checks the conversions between readable packet text and the door's binary formats. Parsed text
 * is encoded by the door code and compared with bytes laid down by hand, so a parser and an
 * encoder that are wrong in the same way do not hide each other. Other tests dump bytes back to
 * text, feed in damaged input and compare the exact error messages.
 */
#include "packet_text.h"

#include <gtest/gtest.h>

#include "base/day_number.h"
#include "door/conference_listing.h"

namespace zr::tools {
namespace {

// One length byte, then the text padded with zeros to width, so the field is width + 1 bytes long.
// A longer text would be cut by the resize while its length byte kept the full size.
std::vector<uint8_t> Str(size_t width, const std::string& text) {
  std::vector<uint8_t> out{static_cast<uint8_t>(text.size())};
  out.insert(out.end(), text.begin(), text.end());
  out.resize(width + 1, 0);
  return out;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

TEST(PacketText, ConferenceListBecomesTheListingBytes) {
  std::vector<bbs::ConferenceRecord> conferences;
  // The comment and the blank line must yield no record, and the spaces around the second name and
  // description must be trimmed.
  ASSERT_EQ(
      ParseConferenceList("# comment\nGeneral|Talk\n\n C_Echo | The C language \n", conferences),
      "");
  door::ConferenceListing listing{door::ListingHeader{16, 99}, conferences};
  // Three header bytes, then one entry of 16 + 71 = 87 bytes for each conference.
  std::vector<uint8_t> expected = {16, 99, 0};
  Append(expected, Str(15, "General"));
  Append(expected, Str(70, "Talk"));
  Append(expected, Str(15, "C_Echo"));
  Append(expected, Str(70, "The C language"));
  EXPECT_EQ(door::EncodeConferenceListing(listing), expected);
}

TEST(PacketText, BadLinesAreNamed) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The name in the second case has 16 characters, one more than its field holds. It stands on the
  // second line to show that the line number is counted.
  const Case conferenceCases[] = {
      {"General\n", "line 1: expected Name|Description"},
      {"A|a\nSIXTEEN_CHARS_XX|x\n", "line 2: longer than 15 characters"},
  };
  for (const Case& c : conferenceCases) {
    std::vector<bbs::ConferenceRecord> conferences;
    EXPECT_EQ(ParseConferenceList(c.text, conferences), c.error);
  }
  const Case messageCases[] = {
      {"To YOU\n\nx\n.\n", "line 1: expected Field: value"},
      {"Colour: red\n\n.\n", "line 1: unknown field \"Colour\""},
      {"Date: 2026-02-30\n\n.\n", "line 1: not a date YYYY-MM-DD"},
      {"Echo: maybe\n\n.\n", "line 1: not yes, no or none"},
      {"To: YOU\n\nno end\n", "line 3: message text not closed by a line \".\""},
  };
  for (const Case& c : messageCases) {
    std::vector<PacketMessage> messages;
    EXPECT_EQ(ParseMessages(c.text, messages), c.error);
  }
}

TEST(PacketText, MessageBecomesTheDoorHeaderAndText) {
  std::vector<PacketMessage> messages;
  // A line that holds a single dot ends the text, so a text line that begins with a dot is written
  // with one more: "..dot" stands for ".dot".
  ASSERT_EQ(ParseMessages("Conference: General\nTo: YOU\nFrom: ANN\nSubject: Hi\nNumber: 7\n"
                          "Date: 1999-12-31\nTime: 01:02:03\nPrivate: yes\nEcho: none\n\n"
                          "Hello\n..dot\n.\n",
                          messages),
            "");
  ASSERT_EQ(messages.size(), 1u);
  std::vector<uint8_t> bytes;
  door::AppendDoorMessage(bytes, messages[0].record, messages[0].form);

  std::vector<uint8_t> expected;
  Append(expected, Str(15, "General"));
  Append(expected, Str(30, "YOU"));
  Append(expected, Str(30, "ANN"));
  Append(expected, Str(30, "Hi"));
  Append(expected, Str(10, "7"));
  Append(expected, Str(10, "0"));
  // Numbers are little-endian: 0x00023AB0 is 146096, and 0x00000E8B is 3723, from 1 * 3600 + 2 *
  // 60 + 3.
  Append(expected, {0xB0, 0x3A, 0x02, 0x00});  // day 146096
  Append(expected, {0x8B, 0x0E, 0x00, 0x00});  // 3723 seconds
  // The length counts the line ends and the closing 0x1A: 7 for "Hello", 6 for ".dot" and 1 make
  // 14.
  Append(expected, {1, 0, 14, 0});             // private, unread, TextLength 14
  const std::string text = "Hello\r\n.dot\r\n\x1a";
  expected.insert(expected.end(), text.begin(), text.end());
  EXPECT_EQ(bytes, expected);
}

TEST(PacketText, DumpedMailParsesBackToTheSameMessages) {
  std::vector<PacketMessage> messages;
  // The three messages say Echo: no, nothing and none, and the header forms are compared one by
  // one below, so detection has to recover each form from the bytes.
  ASSERT_EQ(ParseMessages("To: YOU\nDate: 2026-12-01\nEcho: no\n\nline one\n..two\n.\n"
                          "# between\nSubject: empty\nDate: 2026-12-02\n\n.\n"
                          "From: OLD DOOR\nDate: 2026-12-03\nEcho: none\n\nx\n.\n",
                          messages),
            "");
  std::vector<uint8_t> bytes;
  for (const auto& m : messages) door::AppendDoorMessage(bytes, m.record, m.form);
  bool ok = false;
  std::string dump = DumpMessages(bytes, door::HeaderForm::Detect, ok);
  EXPECT_TRUE(ok);
  std::vector<PacketMessage> again;
  ASSERT_EQ(ParseMessages(dump, again), "") << dump;
  ASSERT_EQ(again.size(), messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(again[i].record, messages[i].record) << i;
    EXPECT_EQ(again[i].form, messages[i].form) << i;
  }
  EXPECT_NE(dump.find("(empty: skipped on import)"), std::string::npos);
}

TEST(PacketText, DumpsSayWhereDamagedFilesStop) {
  // Starts as true so that the check below proves that the dump itself set it to false.
  bool ok = true;
  EXPECT_EQ(DumpListing({16}, ok),
            "# damaged listing of 1 bytes: the header or the last 87-byte entry is cut short\n");
  EXPECT_FALSE(ok);
  // Even the 143-byte header built in the message test above would not fit into 100 bytes.
  std::string mail = DumpMessages(std::vector<uint8_t>(100, 3), door::HeaderForm::Detect, ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(mail.find("# offset 0: the file ends inside a message"), std::string::npos);
  std::vector<uint8_t> request = Str(15, "General");
  // 44 and 1 are the low and high byte of N: 44 + 1 * 256 = 300.
  Append(request, {18, 44, 1, 19, 18, 0, 0});
  EXPECT_EQ(DumpMailRequest(request, ok),
            "General: 18 300 19 18 0  = Last N Messages, N = 300, reset read pointer\n"
            "# 1 requests\n");
  EXPECT_TRUE(ok);
}

TEST(PacketText, ReportLineFeedsBecomeReturnLineFeed) {
  // The line feed that already follows a return must not get a second one.
  EXPECT_EQ(ReportBytes("a\nb\r\nc"), (std::vector<uint8_t>{'a', 13, 10, 'b', 13, 10, 'c'}));
}

}  // namespace
}  // namespace zr::tools
