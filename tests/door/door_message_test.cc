/*
 * Builds door messages byte by byte, reads them with DoorMessageReader and writes them back with
 * AppendDoorMessage. A header takes 143 bytes in the short form and 144 in the long form, which
 * adds an echo byte before the text. With HeaderForm::Detect the reader settles the form for each
 * message, so one file may mix them. Next moves the position on when it returns a message; the
 * tests of damaged and overlong input check that a failure leaves it where it was.
 */
#include "door/door_message.h"

#include <gtest/gtest.h>

#include "base_support/sample_record.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

using zr::testing::Bytes;

// The header fields laid down from the table, up to TextLength; the echo byte (long form)
// and the text are added by the caller.
Bytes HeaderBytes(const std::string& conference, uint16_t textLength) {
  // Each string takes a length byte plus its full width: 16 + 3 * 31 + 2 * 11 = 131 bytes. Two
  // 4-byte numbers and two single bytes bring that to 141, where the 2-byte TextLength starts, so
  // the header ends at 143.
  Bytes b;
  b.Str(15, conference).Str(30, "YOU").Str(30, "JOHN SMITH").Str(30, "Hello there");
  b.Str(10, "1234").Str(10, "1200").I32(146096).I32(3723).U8(1).U8(0).U16(textLength);
  return b;
}

// Joins messages built separately into one file, in the order given and with nothing between them.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The echo byte 1 at offset 143 makes this a long header, and the text follows at 144. Outgoing,
// ImportDate, BbsId and PersonalRead have no place in the header, so they are expected as zero or
// empty.
TEST(DoorMessage, LongHeaderFieldsAndByteExactRoundTrip) {
  std::vector<uint8_t> file = HeaderBytes("General", 4).U8(1).Raw("Hi\r\n").Get();
  ASSERT_EQ(file.size(), 144u + 4u);
  DoorMessageReader reader(file, HeaderForm::Detect);
  base::MessageRecord r;
  ASSERT_EQ(reader.Next(r), ReadStatus::Message);
  EXPECT_EQ(reader.LastForm(), HeaderForm::Long);
  EXPECT_EQ(r, (base::MessageRecord{.Deleted = 0,
                                    .Conference = "General",
                                    .To = "YOU",
                                    .From = "JOHN SMITH",
                                    .Subject = "Hello there",
                                    .Number = "1234",
                                    .Reference = "1200",
                                    .Date = 146096,
                                    .Time = 3723,
                                    .Security = 1,
                                    .ReadFlag = 0,
                                    .TextLength = 4,
                                    .EchoFlag = 1,
                                    .Outgoing = 0,
                                    .ImportDate = 0,
                                    .BbsId = "",
                                    .PersonalRead = 0,
                                    .Text = {'H', 'i', '\r', '\n'}}));
  EXPECT_TRUE(reader.AtEnd());

  std::vector<uint8_t> written;
  AppendDoorMessage(written, r, HeaderForm::Long);
  EXPECT_EQ(written, file);
}

// Offset 143 holds the "O" of the text, not an echo value of 0 or 1. It has to stay in the text,
// and EchoFlag gets kEchoNotTold because the file doesn't say.
TEST(DoorMessage, ShortHeaderTakesByte143AsTextAndEchoNotTold) {
  std::vector<uint8_t> file = HeaderBytes("General", 3).Raw("Ok").U8(26).Get();
  DoorMessageReader reader(file, HeaderForm::Detect);
  base::MessageRecord r;
  ASSERT_EQ(reader.Next(r), ReadStatus::Message);
  EXPECT_EQ(reader.LastForm(), HeaderForm::Short);
  EXPECT_EQ(r.EchoFlag, kEchoNotTold);
  EXPECT_EQ(r.TextLength, 3);
  EXPECT_EQ(std::string(r.Text.begin(), r.Text.end()), "Ok\x1a");
  EXPECT_EQ(reader.Position(), file.size());

  std::vector<uint8_t> written;
  AppendDoorMessage(written, r, HeaderForm::Short);
  EXPECT_EQ(written, file);
}

// The form found for one message must not carry over to the next: long, short, long. The 2
// expected for B is the value of kEchoNotTold. The single byte 26 left at the end counts as the
// end of the file, not as a truncated message.
TEST(DoorMessage, MixedFormsAndOneStrayByteAtTheEnd) {
  std::vector<uint8_t> file =
      Cat({HeaderBytes("A", 2).U8(0).Raw("a\x1a"), HeaderBytes("B", 2).Raw("b\x1a"),
           HeaderBytes("C", 2).U8(1).Raw("c\x1a"), Bytes().U8(26)});
  DoorMessageReader reader(file, HeaderForm::Detect);
  struct Expected {
    const char* conference;
    uint8_t echo;
    HeaderForm form;
  };
  const Expected expected[] = {
      {"A", 0, HeaderForm::Long}, {"B", 2, HeaderForm::Short}, {"C", 1, HeaderForm::Long}};
  for (const Expected& e : expected) {
    base::MessageRecord r;
    ASSERT_EQ(reader.Next(r), ReadStatus::Message) << e.conference;
    EXPECT_EQ(r.Conference, e.conference);
    EXPECT_EQ(r.EchoFlag, e.echo);
    EXPECT_EQ(reader.LastForm(), e.form);
  }
  EXPECT_TRUE(reader.AtEnd());
  base::MessageRecord r;
  EXPECT_EQ(reader.Next(r), ReadStatus::End);
}

// 40000 bytes is the longest text accepted. The length doesn't fit a signed 16-bit number, so it
// has to be read as unsigned.
TEST(DoorMessage, TextLengthLimit) {
  std::vector<uint8_t> text(40000, 'x');
  text.back() = 26;
  std::vector<uint8_t> ok = Cat({HeaderBytes("A", 40000).U8(1), text});
  DoorMessageReader reader(ok, HeaderForm::Detect);
  base::MessageRecord r;
  ASSERT_EQ(reader.Next(r), ReadStatus::Message);
  EXPECT_EQ(r.Text.size(), 40000u);

  // The second message declares 40001 bytes and 40002 follow it, so it is refused for its length
  // and not because the file ends early.
  std::vector<uint8_t> bad = Cat({HeaderBytes("A", 2).U8(1).Raw("a\x1a"),
                                  HeaderBytes("B", 40001).U8(1), text, Bytes().Raw("xx")});
  DoorMessageReader second(bad, HeaderForm::Detect);
  ASSERT_EQ(second.Next(r), ReadStatus::Message);
  size_t before = second.Position();
  EXPECT_EQ(second.Next(r), ReadStatus::TooLong);
  EXPECT_EQ(second.Position(), before);
}

TEST(DoorMessage, ShortHeaderWithoutTextLeavesByte143ToTheNextMessage) {
  // A 143-byte header with TextLength 0, directly followed by a long message whose
  // conference name ("Next", length byte 4) starts at offset 143.
  std::vector<uint8_t> file =
      Cat({HeaderBytes("Empty", 0), HeaderBytes("Next", 2).U8(1).Raw("n\x1a")});
  DoorMessageReader reader(file, HeaderForm::Detect);
  base::MessageRecord r;
  ASSERT_EQ(reader.Next(r), ReadStatus::Message);
  EXPECT_EQ(r.Conference, "Empty");
  EXPECT_TRUE(r.HasEmptyText());
  // The byte at 143 is 4, the length of "Next". Had it been consumed as an echo byte, the next
  // header would be read one byte too late and every field in it would be shifted.
  EXPECT_EQ(reader.Position(), 143u);
  ASSERT_EQ(reader.Next(r), ReadStatus::Message);
  EXPECT_EQ(r.Conference, "Next");
  EXPECT_EQ(r.EchoFlag, 1);
}

TEST(DoorMessage, DamagedEndsAreReportedWithoutReadingPastTheBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ReadStatus status;
  };
  // A whole message of 144 + 10 = 154 bytes, from which the damaged cases are cut: at 100 inside
  // the header, at 151 inside the text, and at 143 where the header is complete but its 10 bytes
  // of text are missing.
  std::vector<uint8_t> whole = HeaderBytes("A", 10).U8(1).Raw("0123456789").Get();
  const Case cases[] = {
      {"empty file", {}, ReadStatus::End},
      {"one byte", {26}, ReadStatus::End},
      {"half a header", std::vector<uint8_t>(whole.begin(), whole.begin() + 100),
       ReadStatus::Truncated},
      {"text cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 3),
       ReadStatus::Truncated},
      {"143 bytes, text expected", std::vector<uint8_t>(whole.begin(), whole.begin() + 143),
       ReadStatus::Truncated},
  };
  for (const Case& c : cases) {
    DoorMessageReader reader(c.bytes, HeaderForm::Detect);
    base::MessageRecord r;
    EXPECT_EQ(reader.Next(r), c.status) << c.name;
    // The position stays at the start, also when the header could be read and just the text was
    // short.
    EXPECT_EQ(reader.Position(), 0u) << c.name;
  }
}

// Here the reader is told the form instead of detecting it, and it must be the form used for
// writing.
TEST(DoorMessage, FixedFormsForTheUploadFile) {
  const base::MessageRecord r = zr::testing::SampleRecord()
                                    .Conference("General")
                                    .To("SYSOP")
                                    .From("ME")
                                    .Subject("Reply")
                                    .Number("(NEW)")
                                    .Reference("0")
                                    .EchoFlag(1)
                                    .Text("x\r\n\x1a");
  for (HeaderForm form : {HeaderForm::Short, HeaderForm::Long}) {
    std::vector<uint8_t> file;
    AppendDoorMessage(file, r, form);
    // The second copy shows that appending keeps what is already in the file and that the reader
    // stops exactly where the next message starts. Two messages with 4 bytes of text make 294
    // bytes in the short form and 296 in the long form.
    AppendDoorMessage(file, r, form);
    size_t header = form == HeaderForm::Short ? 143 : 144;
    ASSERT_EQ(file.size(), 2 * (header + 4));
    EXPECT_EQ(file[141], 4);  // TextLength, low byte
    // The door header holds Conference up to EchoFlag, the short one not even EchoFlag.
    base::MessageRecord expected = r;
    // Fields that the header doesn't carry are lost on the way through the file, so they are reset
    // before the comparison.
    expected.EchoFlag = form == HeaderForm::Short ? kEchoNotTold : 1;
    expected.Outgoing = 0;
    expected.ImportDate = 0;
    expected.BbsId = "";
    expected.PersonalRead = 0;
    DoorMessageReader reader(file, form);
    for (int i = 0; i < 2; ++i) {
      base::MessageRecord back;
      ASSERT_EQ(reader.Next(back), ReadStatus::Message);
      EXPECT_EQ(back, expected);
    }
    base::MessageRecord none;
    EXPECT_EQ(reader.Next(none), ReadStatus::End);
  }
}

}  // namespace
}  // namespace zr::door
