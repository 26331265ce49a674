// Reading a door mail file from disk through a window of two messages gives exactly what
// reading the whole file at once gives: the same messages, then the same end or damage.
#include "door/mail_stream.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base_support/sample_record.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

// textLength counts the closing byte 26, which replaces the last letter, so it must be at least 1:
// back() of an empty string is undefined. The letter follows number modulo 26, so neighbouring
// messages differ in text as well as in number.
base::MessageRecord Sized(size_t textLength, int number) {
  std::string text(textLength, static_cast<char>('a' + number % 26));
  text.back() = 26;
  return testing::SampleRecord().Number(std::to_string(number)).Text(text);
}

// Every message a reader gives, and the status that ended them.
template <typename Reader>
std::pair<std::vector<base::MessageRecord>, ReadStatus> Drain(Reader& reader) {
  std::vector<base::MessageRecord> messages;
  for (;;) {
    // A fresh record for each call, so no field of the message before can pass for one this call
    // read.
    base::MessageRecord record;
    ReadStatus status = reader.Next(record);
    if (status != ReadStatus::Message) return {messages, status};
    messages.push_back(record);
  }
}

std::pair<std::vector<base::MessageRecord>, ReadStatus> WholeFile(std::span<const uint8_t> bytes) {
  DoorMessageReader reader(bytes, HeaderForm::Detect);
  return Drain(reader);
}

std::pair<std::vector<base::MessageRecord>, ReadStatus> Streamed(const std::string& path) {
  DoorMailStream stream;
  EXPECT_EQ(stream.Open(path), 0);
  return Drain(stream);
}

TEST(DoorMailStream, ReadsAsTheWholeFileReaderDoes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> largest, mixed, strayByte, cut, tooLong;
  for (int n = 0; n < 9; ++n) AppendDoorMessage(largest, Sized(40000, n), HeaderForm::Long);
  for (int n = 0; n < 300; ++n) {
    // The lengths spread over 1 to 40000: n = 0 gives 1, and n = 6 gives 47514 % 40000 + 1 = 7515.
    // Every third message has the short header, so the form changes within one file.
    AppendDoorMessage(mixed, Sized(1 + (n * 7919) % 40000, n),
                      n % 3 ? HeaderForm::Long : HeaderForm::Short);
  }
  strayByte = mixed;
  strayByte.push_back(26);
  cut = largest;
  cut.resize(cut.size() - 100);
  tooLong = mixed;
  std::vector<uint8_t> bad;
  AppendDoorMessage(bad, Sized(10, 1), HeaderForm::Long);
  // The length is stored low byte first: 0x9C41 is 40001, one more than the largest texts above.
  bad[141] = 0x41;  // TextLength 40001
  bad[142] = 0x9C;
  tooLong.insert(tooLong.end(), bad.begin(), bad.end());
  const Case cases[] = {{"empty", {}},          {"largest messages", largest},
                        {"mixed forms", mixed}, {"stray end byte", strayByte},
                        {"cut in a text", cut}, {"too long", tooLong}};
  zr::testing::TempDir dir;
  for (const Case& c : cases) {
    zr::testing::WriteBytes(dir.File("MAIL.ml"), c.bytes);
    auto expected = WholeFile(c.bytes);
    auto got = Streamed(dir.File("MAIL.ml"));
    EXPECT_EQ(got.second, expected.second) << c.name;
    // Stops on a different count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(got.first.size(), expected.first.size()) << c.name;
    for (size_t i = 0; i < got.first.size(); ++i) {
      EXPECT_EQ(got.first[i].Text, expected.first[i].Text) << c.name << " " << i;
      EXPECT_EQ(got.first[i].Number, expected.first[i].Number) << c.name << " " << i;
      EXPECT_EQ(got.first[i].EchoFlag, expected.first[i].EchoFlag) << c.name << " " << i;
    }
  }
}

TEST(DoorMailStream, NeverOpensThroughALink) {
  zr::testing::TempDir dir;
  zr::testing::WriteBytes(dir.File("real.ml"), {1, 2});
  std::filesystem::create_symlink(dir.File("real.ml"), dir.File("MYBBS.ml"));
  DoorMailStream stream;
  // The link's target exists, so ELOOP comes from the link itself. After the failed Open, Next
  // reports Truncated, so a caller that goes on reading is told of damage and gets no message.
  EXPECT_EQ(stream.Open(dir.File("MYBBS.ml")), ELOOP);
  base::MessageRecord record;
  EXPECT_EQ(stream.Next(record), ReadStatus::Truncated);
}

}  // namespace
}  // namespace zr::door
