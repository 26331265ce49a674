// Door packet, BBS list and conference files laid down byte by byte from their layouts
// the way a door or another tool writes them, with non-zero junk behind every string's
// length, and read through the program's readers; and the program's own door files
// checked byte by byte against the same layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/message_record.h"
#include "base_support/sample_record.h"
#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "door/conference_listing.h"
#include "door/door_message.h"
#include "door/mail_request.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

using zr::testing::Bytes;
using ByteVector = std::vector<uint8_t>;

// A length-prefixed string of at most `width` with junk (never 0) behind the length.
Bytes& JunkStr(Bytes& b, size_t width, const std::string& text) {
  // The caller keeps `text` within `width`: a longer one gets no filler and pushes the fields
  // behind it out of place.
  b.U8(static_cast<uint8_t>(text.size())).Raw(text);
  // The filler follows the position in the field and runs from 0xA1 to 0xFA at most (0xA1 + 89).
  // "MYBBS" in 8 bytes is followed by A6, A7, A8, so a reader that ignored the length would return
  // a visibly wrong string.
  for (size_t i = text.size(); i < width; ++i) b.U8(static_cast<uint8_t>(0xA1 + i % 90));
  return b;
}

// One message as a test states it; the same values serve for writing the bytes and for the record
// expected back.
struct DoorHeader {
  std::string conference, to, from, subject, number, reference;
  int32_t date, time;
  uint8_t security, readFlag;
  std::string text;
  std::optional<uint8_t> echo;  // present in the 144-byte form only
};

// The strings take 131 bytes (16 + 3 * 31 + 2 * 11) and the numbers 12, which makes 143, or 144
// with the echo byte. The text length is a parameter of its own so that a test can announce a
// length without holding that text in `h`.
void AppendHeader(Bytes& b, const DoorHeader& h, uint16_t textLength) {
  JunkStr(b, 15, h.conference);
  JunkStr(b, 30, h.to);
  JunkStr(b, 30, h.from);
  JunkStr(b, 30, h.subject);
  JunkStr(b, 10, h.number);
  JunkStr(b, 10, h.reference);
  b.I32(h.date).I32(h.time).U8(h.security).U8(h.readFlag).U16(textLength);
  // This asks whether the optional is set, not what it holds, so an echo of 0 is still written as
  // a byte.
  if (h.echo) b.U8(*h.echo);
}

// The length written counts the closing byte 26 too, which the tests put into `text` themselves.
void AppendDoor(Bytes& b, const DoorHeader& h) {
  AppendHeader(b, h, static_cast<uint16_t>(h.text.size()));
  b.Raw(h.text);
}

TEST(IndependentListingTest, HeaderThenEntriesWithJunkBehindTheStrings) {
  Bytes b;
  // 20 cannot be the length of a 15-character name, so the decoder takes these three bytes as the
  // header and not as the start of an entry.
  b.U8(20).U16(150);
  JunkStr(JunkStr(b, 15, "General"), 70, "General chatter");
  // Both strings fill their fields, so there is no junk and the next entry starts right behind the
  // last 'd'. An entry takes 16 + 71 = 87 bytes.
  JunkStr(JunkStr(b, 15, "FIFTEEN_CHARS_X"), 70, std::string(70, 'd'));
  JunkStr(JunkStr(b, 15, ""), 70, "no name");
  ConferenceListing listing;
  ASSERT_EQ(DecodeConferenceListing(b.Get(), listing), ListingStatus::Ok);
  ASSERT_TRUE(listing.header.has_value());
  EXPECT_EQ(listing.header->DoorFormat, 20);
  EXPECT_EQ(listing.header->MaxMessageLines, 150);
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(listing.entries[0].Name, "General");
  EXPECT_EQ(listing.entries[0].Description, "General chatter");
  EXPECT_EQ(listing.entries[1].Name, "FIFTEEN_CHARS_X");
  EXPECT_EQ(listing.entries[1].Description, std::string(70, 'd'));
  EXPECT_EQ(listing.entries[2].Name, "");
  EXPECT_EQ(listing.entries[2].Description, "no name");
}

// A full name is used because 15 is the highest first byte that still means a name length. A
// decoder that drew the line one lower would take three bytes of this name for a header.
TEST(IndependentListingTest, FirstByteOfFifteenOrLessStartsTheFirstEntry) {
  Bytes b;
  JunkStr(JunkStr(b, 15, "FIFTEEN_CHARS_X"), 70, "first");
  JunkStr(JunkStr(b, 15, "Chat"), 70, "second");
  ConferenceListing listing;
  ASSERT_EQ(DecodeConferenceListing(b.Get(), listing), ListingStatus::Ok);
  EXPECT_FALSE(listing.header.has_value());
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[0].Name, "FIFTEEN_CHARS_X");
  EXPECT_EQ(listing.entries[1].Description, "second");
}

TEST(IndependentMailFileTest, MixedHeaderFormsEmptyMessagesAndAStrayEndByte) {
  const DoorHeader base{"General", "YOU", "ALICE", "Hello", "11", "0", 142455, 7200, 0, 0, "", 1};
  std::vector<DoorHeader> messages(6, base);
  messages[0].text = "First\r\n\x1a";
  messages[1] = {
      "Programming",          "YOU",       "BOB", "Old form", "12", "11", 142456, 60, 1, 1,
      "Short header\r\n\x1a", std::nullopt};
  messages[2].text = "\x1a";  // empty: first byte 26
  messages[2].echo = 0;
  // The next message follows the header directly, so detection has just the echo byte 1 at offset
  // 143 to go by.
  messages[3].text = "";  // empty: no text at all
  messages[4].text = "Echo zero\r\n\x1a";
  messages[4].echo = 0;
  messages[5].text = "Zed\r\n\x1a";
  // Offset 143 now holds the 'Z' of the text, which is neither 0 nor 1, so the header is taken as
  // the short form.
  messages[5].echo = std::nullopt;
  Bytes b;
  for (const DoorHeader& m : messages) AppendDoor(b, m);
  // One byte is too little for a header, yet it must count as the end of the file and not as a
  // message cut short.
  b.U8(26);

  DoorMessageReader reader(b.Get(), HeaderForm::Detect);
  // 2 is what the reader reports for a header without an echo byte, here messages 1 and 5; the
  // others give back their stored 0 or 1.
  const uint8_t expectedEcho[] = {1, 2, 0, 1, 0, 2};
  for (size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    base::MessageRecord r;
    ASSERT_EQ(reader.Next(r), ReadStatus::Message);
    const DoorHeader& m = messages[i];
    // The whole record is compared, so fields that have no place in a door header, such as
    // ImportDate and BbsId, must come back zero or empty.
    EXPECT_EQ(r, (base::MessageRecord{.Deleted = 0,
                                      .Conference = m.conference,
                                      .To = m.to,
                                      .From = m.from,
                                      .Subject = m.subject,
                                      .Number = m.number,
                                      .Reference = m.reference,
                                      .Date = m.date,
                                      .Time = m.time,
                                      .Security = m.security,
                                      .ReadFlag = m.readFlag,
                                      .TextLength = static_cast<uint16_t>(m.text.size()),
                                      .EchoFlag = expectedEcho[i],
                                      .Outgoing = 0,
                                      .ImportDate = 0,
                                      .BbsId = "",
                                      .PersonalRead = 0,
                                      .Text = {m.text.begin(), m.text.end()}}));
    EXPECT_EQ(r.HasEmptyText(), i == 2 || i == 3);
  }
  base::MessageRecord r;
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.Next(r), ReadStatus::End);
}

TEST(IndependentMailFileTest, TextLengthOfFortyThousandIsReadAndOneMoreIsRefused) {
  // Both lengths fit the 16-bit field, so the refusal of 40001 comes from the reader's limit and
  // not from a wrapped number.
  for (uint16_t length : {uint16_t{40000}, uint16_t{40001}}) {
    SCOPED_TRACE(length);
    DoorHeader h{"General", "YOU", "ME", "Big", "1", "0", 1, 2, 0, 0, "", 1};
    Bytes b;
    AppendHeader(b, h, length);
    // The filler and the 26 together are exactly `length` bytes. Neither file is cut short, so the
    // limit alone decides the status.
    b.Fill(length - 1u, 'x').U8(26);
    DoorMessageReader reader(b.Get(), HeaderForm::Detect);
    base::MessageRecord r;
    EXPECT_EQ(reader.Next(r), length == 40000 ? ReadStatus::Message : ReadStatus::TooLong);
  }
}

TEST(IndependentMailFileTest, UploadHeadersAreRecordBytesFourToOneHundredFortySeven) {
  const base::MessageRecord record = zr::testing::SampleRecord()
                                         .Conference("General")
                                         .To("ALICE")
                                         .From("JOHN DOE")
                                         .Subject("Re: Hello")
                                         .Number("(NEW)")
                                         .Reference("11")
                                         .Date(146096)
                                         .Time(86399)
                                         .Security(1)
                                         .ReadFlag(0)
                                         .EchoFlag(1)
                                         .Text("Hi\r\n\x1a");
  for (HeaderForm form : {HeaderForm::Long, HeaderForm::Short}) {
    SCOPED_TRACE(form == HeaderForm::Long ? "144 bytes" : "143 bytes");
    ByteVector out;
    AppendDoorMessage(out, record, form);
    const size_t header = form == HeaderForm::Long ? 144 : 143;
    ASSERT_EQ(out.size(), header + 5);
    // Takes the length from the byte at `at` and returns that many characters behind it, so the
    // padding is not compared.
    auto text = [&](size_t at) {
      return std::string(out.begin() + at + 1, out.begin() + at + 1 + out[at]);
    };
    // An offset is the one before it plus the field's width and its length byte: 0 + 16 = 16, then
    // 47, 78 and 109 in steps of 31, then 120 in a step of 11.
    EXPECT_EQ(text(0), "General");
    EXPECT_EQ(text(16), "ALICE");
    EXPECT_EQ(text(47), "JOHN DOE");
    EXPECT_EQ(text(78), "Re: Hello");
    EXPECT_EQ(text(109), "(NEW)");
    EXPECT_EQ(text(120), "11");
    // Numbers are stored low byte first: 146096 is 0x00023AB0 and 86399 is 0x0001517F. Security 1,
    // read flag 0 and the text length 5 follow and end the 143 bytes both forms share.
    EXPECT_EQ(ByteVector(out.begin() + 131, out.begin() + 143),
              (ByteVector{0xB0, 0x3A, 0x02, 0x00, 0x7F, 0x51, 0x01, 0x00, 1, 0, 5, 0}));
    if (form == HeaderForm::Long) {
      EXPECT_EQ(out[143], 1);
    }
    EXPECT_EQ(ByteVector(out.begin() + static_cast<std::ptrdiff_t>(header), out.end()),
              (ByteVector{'H', 'i', '\r', '\n', 26}));
  }
}

// Compares everything but the 15 bytes behind each name's length, which carry nothing.
void ExpectEntry(const ByteVector& out, size_t at, const std::string& name,
                 const ByteVector& codes) {
  // Keeps the ranges below inside `out`; a fatal assertion returns from this helper, not from the
  // test that calls it.
  ASSERT_GE(out.size(), at + 16 + codes.size());
  EXPECT_EQ(out[at], name.size());
  EXPECT_EQ(std::string(out.begin() + at + 1, out.begin() + at + 1 + name.size()), name);
  EXPECT_EQ(ByteVector(out.begin() + at + 16, out.begin() + at + 16 + codes.size()), codes);
}

TEST(IndependentMailRequestTest, EntriesFollowTheRequestTable) {
  auto conf = [](std::string name, uint8_t type, uint16_t count, uint8_t update) {
    bbs::ConferenceRecord c;
    c.Name = std::move(name);
    c.RequestType = type;
    c.RequestCount = count;
    c.UpdatePointer = update;
    return c;
  };
  // "Quiet" has type 0 and must leave no bytes, although its count and pointer update are set.
  const ByteVector out = EncodeMailRequest({conf("General", 3, 300, 1), conf("Quiet", 0, 5, 1),
                                            conf("FIFTEEN_CHARS_X", 3, 0, 0), conf("A", 1, 9, 1),
                                            conf("B", 2, 0, 0), conf("C", 4, 2, 1)});
  size_t at = 0;
  // 300 is written as 44, 1 (1 * 256 + 44). With a pointer update the codes end in 18, 0, 0; a
  // request by count without one is put between 16 and 17 instead. The count 9 of "A" is not
  // written, as type 1 has no use for it.
  const std::vector<std::pair<std::string, ByteVector>> expected = {
      {"General", {18, 44, 1, 19, 18, 0, 0}},
      {"FIFTEEN_CHARS_X", {16, 18, 0, 0, 19, 17}},
      {"A", {19, 18, 0, 0}},
      {"B", {20}},
      {"C", {18, 2, 0, 20, 18, 0, 0}},
  };
  for (const auto& [name, codes] : expected) {
    SCOPED_TRACE(name);
    ExpectEntry(out, at, name, codes);
    at += 16 + codes.size();
  }
  // The entries must account for the whole output, so an extra one for "Quiet" at the end would
  // show here.
  EXPECT_EQ(out.size(), at);
}

TEST(IndependentBbsListTest, RecordsWithJunkBehindTheIdentifierAreFoundAndUpdatedInPlace) {
  zr::testing::TempDir dir;
  Bytes b;
  // A record is 12 bytes: format, 16-bit line count, and the identifier's length with 8
  // characters. "MYBBS" is also the beginning of "MYBBS2", so a match by prefix could hit the
  // wrong record.
  JunkStr(b.U8(0).U16(99), 8, "MYBBS");
  JunkStr(b.U8(20).U16(150), 8, "ABC1");
  JunkStr(b.U8(0).U16(99), 8, "MYBBS2");
  zr::testing::WriteBytes(dir.File("BBS.LST"), b.Get());

  EXPECT_EQ(bbs::FindBbsDoorFormat("ABC1", dir.Path()), 20);
  EXPECT_EQ(bbs::FindBbsMaxLines("ABC1", dir.Path()), 150);
  EXPECT_EQ(bbs::FindBbsMaxLines("MYBBS", dir.Path()), 99);
  // "ABC" is just the beginning of "ABC1" and counts as not found, which gives the defaults 0 and
  // 99.
  EXPECT_EQ(bbs::FindBbsDoorFormat("ABC", dir.Path()), 0);
  EXPECT_EQ(bbs::FindBbsMaxLines("ABC", dir.Path()), 99);

  bbs::UpdateBbs("MYBBS", 17, 300, dir.Path());
  ByteVector expected = b.Get();
  // The update may touch the first three bytes of the record: the format 17 and 300 as 0x2C, 0x01.
  // The junk behind the identifier has to survive.
  expected[0] = 17;
  expected[1] = 0x2C;
  expected[2] = 0x01;
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")), expected);
  // Repeating the same update must neither change the record nor append a second one.
  bbs::UpdateBbs("MYBBS", 17, 300, dir.Path());
  EXPECT_EQ(zr::testing::ReadBytes(dir.File("BBS.LST")), expected);
}

TEST(IndependentConferenceFileTest, RecordsWithJunkBehindTheStringsKeepTheirRequests) {
  Bytes b;
  // The request settings sit right behind the 70-byte description, so a wrong string width would
  // read junk as type and count. A record takes 16 + 71 + 4 = 91 bytes.
  JunkStr(JunkStr(b, 15, "General"), 70, "Gen").U8(3).U16(300).U8(1);
  JunkStr(JunkStr(b, 15, "FIFTEEN_CHARS_X"), 70, "").U8(4).U16(0).U8(0);
  JunkStr(JunkStr(b, 15, "Quiet"), 70, std::string(70, 'q')).U8(0).U16(5).U8(1);
  const std::vector<bbs::ConferenceRecord> records = bbs::DecodeConferenceList(b.Get());
  ASSERT_EQ(records.size(), 3u);
  // "Quiet" keeps its count of 5 and its pointer update even though its type is 0.
  const bbs::ConferenceRecord expected[] = {{"General", "Gen", 3, 300, 1},
                                            {"FIFTEEN_CHARS_X", "", 4, 0, 0},
                                            {"Quiet", std::string(70, 'q'), 0, 5, 1}};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(records[i], expected[i]) << i;
}

}  // namespace
}  // namespace zr::door
