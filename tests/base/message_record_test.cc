/*
 * Pins down the byte layout of a message record: a header with fields at fixed offsets, strings as
 * a length byte and then the characters, numbers low byte first, and the text behind it all. One
 * sample message goes through encoding, decoding and the shorter door header, and its bytes are
 * also compared with a header built without the encoder. Altered bytes are then decoded to see
 * which are refused and which tolerated.
 */
#include "base/message_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "base_support/sample_record.h"
#include "fields/byte_fields.h"

namespace zr::base {
namespace {

// The text is five bytes long with its end mark, which gives the TextLength of 5 in the checks.
// The dates and the time need more than one byte, so a wrong byte order would show.
MessageRecord Sample() {
  return testing::SampleRecord()
      .Conference("General")
      .To("YOU")
      .From("Sysop")
      .Subject("Welcome")
      .Number("1234")
      .Reference("0")
      .Date(142445)
      .Time(3600)
      .Security(1)
      .ReadFlag(0)
      .EchoFlag(1)
      .Outgoing(0)
      .ImportDate(150000)
      .BbsId("MYBBS")
      .PersonalRead(1)
      .Text("Hi\r\n\x1a");
}

TEST(MessageRecord, HeaderBytesAtTheirOffsets) {
  auto bytes = EncodeRecord(Sample());
  ASSERT_EQ(bytes.size(), kRecordHeaderSize + 5);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[4], 7);
  EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 12), "General");
  EXPECT_EQ(bytes[12], 0);  // behind the length: zero
  EXPECT_EQ(bytes[20], 3);
  EXPECT_EQ(bytes[113], 4);
  EXPECT_EQ(bytes[135], 142445 & 0xFF);
  EXPECT_EQ(bytes[136], (142445 >> 8) & 0xFF);
  EXPECT_EQ(bytes[137], (142445 >> 16) & 0xFF);
  EXPECT_EQ(bytes[139], 0x10);
  EXPECT_EQ(bytes[140], 0x0E);
  EXPECT_EQ(bytes[143], 1);
  EXPECT_EQ(bytes[145], 5);
  EXPECT_EQ(bytes[146], 0);
  EXPECT_EQ(bytes[147], 1);
  EXPECT_EQ(bytes[153], 5);
  EXPECT_EQ(std::string(bytes.begin() + 154, bytes.begin() + 159), "MYBBS");
  EXPECT_EQ(bytes[162], 1);
  EXPECT_EQ(bytes[163], 0);
  EXPECT_EQ(bytes[164], 0);
  EXPECT_EQ(bytes[165], 'H');
  EXPECT_EQ(bytes.back(), kEndOfText);
}

// The whole header, byte for byte, as laid out field by field in the record's table.
std::vector<uint8_t> HandBuiltSampleHeader() {
  // Everything starts as zero, so the text helper writes only a string's length and characters;
  // the rest of the field stays zero, as the encoder is expected to leave it.
  std::vector<uint8_t> h(kRecordHeaderSize, 0);
  const auto put = [&h](size_t at, std::initializer_list<int> values) {
    for (int v : values) h[at++] = static_cast<uint8_t>(v);
  };
  const auto text = [&h](size_t at, const std::string& s) {
    h[at] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), h.begin() + static_cast<ptrdiff_t>(at) + 1);
  };
  text(4, "General");
  text(20, "YOU");
  text(51, "Sysop");
  text(82, "Welcome");
  text(113, "1234");
  text(124, "0");
  put(135, {0x6D, 0x2C, 0x02, 0x00});  // 142445 = 0x022C6D
  put(139, {0x10, 0x0E, 0x00, 0x00});  // 3600
  put(143, {1, 0, 5, 0, 1, 0});        // Security, ReadFlag, TextLength 5, EchoFlag, Outgoing
  put(149, {0xF0, 0x49, 0x02, 0x00});  // 150000 = 0x0249F0
  text(153, "MYBBS");
  put(162, {1, 0, 0});  // PersonalRead, reserved
  return h;
}

TEST(MessageRecord, HeaderMatchesAHandBuiltFixture) {
  const std::vector<uint8_t> expected = HandBuiltSampleHeader();
  const std::vector<uint8_t> bytes = EncodeRecord(Sample());
  ASSERT_EQ(bytes.size(), kRecordHeaderSize + 5);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + kRecordHeaderSize), expected);

  std::vector<uint8_t> stored = expected;
  const std::vector<uint8_t> textBytes = {'H', 'i', 13, 10, kEndOfText};
  stored.insert(stored.end(), textBytes.begin(), textBytes.end());
  // Bytes behind a string's length and the reserved bytes are not significant on reading.
  stored[4 + 1 + 7] = 'x';
  stored[163] = 0xEE;
  MessageRecord decoded;
  ASSERT_TRUE(DecodeRecord(stored, decoded));
  EXPECT_EQ(decoded, Sample());

  uint8_t door[kDoorHeaderSize];
  EncodeDoorHeader(Sample(), door);
  EXPECT_TRUE(std::equal(door, door + kDoorHeaderSize, expected.begin() + 4));
}

TEST(MessageRecord, RoundTrip) {
  MessageRecord r = Sample();
  MessageRecord back;
  ASSERT_TRUE(DecodeRecord(EncodeRecord(r), back));
  EXPECT_EQ(back, r);
}

TEST(MessageRecord, DecodeRejectsBadLengths) {
  auto bytes = EncodeRecord(Sample());
  MessageRecord r;
  // 100 bytes are fewer than a header. The next check is one byte short: the length field says 5
  // while only 4 bytes of text are there.
  EXPECT_FALSE(DecodeRecord(std::span(bytes).first(100), r));
  EXPECT_FALSE(DecodeRecord(std::span(bytes).first(bytes.size() - 1), r));
  fields::PutInt16(bytes.data() + field::kTextLength, 40001);
  // Grows the record to the length it claims, so that the limit on the text length makes it fail
  // and not a mismatch with the stored size.
  bytes.resize(kRecordHeaderSize + 40001);
  EXPECT_FALSE(DecodeRecord(bytes, r));
}

TEST(MessageRecord, OverlongStringLengthIsCut) {
  auto bytes = EncodeRecord(Sample());
  bytes[field::kBbsId] = 200;
  MessageRecord r;
  ASSERT_TRUE(DecodeRecord(bytes, r));
  // The name fills its whole field instead of the 5 letters stored, since the zero bytes behind
  // them now count too. PersonalRead, which follows the field, must not be drawn in.
  EXPECT_EQ(r.BbsId.size(), field::kBbsIdWidth);
}

TEST(MessageRecord, DoorHeaderIsBytesFourTo147) {
  MessageRecord r = Sample();
  auto bytes = EncodeRecord(r);
  uint8_t door[kDoorHeaderSize];
  EncodeDoorHeader(r, door);
  EXPECT_TRUE(std::equal(door, door + kDoorHeaderSize, bytes.begin() + 4));
  MessageRecord fromDoor;
  DecodeDoorHeader(door, fromDoor);
  EXPECT_EQ(fromDoor.Subject, r.Subject);
  // EchoFlag, at byte 147, is still part of the door header; BbsId, at 153, lies past it and stays
  // empty in a new record.
  EXPECT_EQ(fromDoor.EchoFlag, r.EchoFlag);
  EXPECT_EQ(fromDoor.BbsId, "");
}

TEST(MessageRecord, PrintsEveryFieldByName) {
  MessageRecord r;
  r.Conference = "Gen\"eral";
  r.To = "YOU";
  r.Date = 146096;
  r.ReadFlag = 1;
  r.BbsId = "MYBBS";
  // SetText also sets TextLength, printed as 5 below. Control characters come out as two hex
  // digits, so 26 becomes \x1A, and a quote gets a backslash.
  r.SetText({'H', 'i', '\r', '\n', 26});
  std::ostringstream out;
  out << r;
  EXPECT_EQ(out.str(),
            "{Deleted=0 Conference=\"Gen\\\"eral\" To=\"YOU\" From=\"\" Subject=\"\" Number=\"\" "
            "Reference=\"\" Date=146096 Time=0 Security=0 ReadFlag=1 TextLength=5 EchoFlag=0 "
            "Outgoing=0 ImportDate=0 BbsId=\"MYBBS\" PersonalRead=0 Text=\"Hi\\x0D\\x0A\\x1A\"}");
}

}  // namespace
}  // namespace zr::base
