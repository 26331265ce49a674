// The streamed mail file (DoorMailStream) gives exactly the messages and the final status that the
// reader over the whole file's bytes gives, for small, damaged and cut files and for files many
// windows long cut at the window's edges.
#include <gtest/gtest.h>

#include <random>

#include "door/mail_stream.h"
#include "platform/file.h"
#include "support/packet_fixture.h"
#include "support/temp_directory.h"

namespace zr::door {
namespace {

using zr::testing::Bytes;
using zr::testing::TempDirectory;

std::vector<uint8_t> Message(const std::string& conference, size_t textLength, bool longForm,
                             uint8_t fill) {
  Bytes b;
  b.Str(15, conference).Str(30, "YOU").Str(30, "JOHN SMITH").Str(30, "Hello there");
  b.Str(10, "1234").Str(10, "1200").I32(146096).I32(3723).U8(1).U8(0);
  b.U16(static_cast<uint16_t>(textLength));
  if (longForm) b.U8(1);
  b.Fill(textLength, fill);
  return b;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Messages of random lengths (up to the largest) and forms until `size` bytes are reached.
std::vector<uint8_t> ManyMessages(size_t size, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<uint8_t> out;
  for (int i = 0; out.size() < size; ++i) {
    size_t length = random() % 8 == 0 ? base::kMaxTextLength : random() % 3000;
    // A short header's text begins with a byte of 2 or more: the form is then told apart.
    std::vector<uint8_t> m =
        Message("C" + std::to_string(i % 40), length, random() % 3 != 0, 'a' + i % 26);
    out.insert(out.end(), m.begin(), m.end());
  }
  return out;
}

struct Outcome {
  std::vector<base::MessageRecord> messages;
  ReadStatus last = ReadStatus::End;
  bool operator==(const Outcome&) const = default;
};

Outcome FromBytes(const std::vector<uint8_t>& bytes) {
  Outcome o;
  DoorMessageReader reader(bytes, HeaderForm::Detect);
  base::MessageRecord r;
  while ((o.last = reader.Next(r)) == ReadStatus::Message) o.messages.push_back(r);
  return o;
}

Outcome FromFile(const std::string& path) {
  Outcome o;
  DoorMailStream file;
  EXPECT_EQ(file.Open(path), 0);
  base::MessageRecord r;
  while ((o.last = file.Next(r)) == ReadStatus::Message) o.messages.push_back(r);
  return o;
}

std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<long>(std::min(size, bytes.size()))};
}

TEST(DoorMailStreamPackets, GivesWhatTheWholeFileReaderGives) {
  const std::vector<uint8_t> one = Message("A", 10, true, 'x');
  const std::vector<uint8_t> many =
      ManyMessages(10 * (kLongHeaderSize + base::kMaxTextLength + 1), 7);
  // The longest message and the byte behind it; the window holds a few of them.
  const size_t ahead = kLongHeaderSize + base::kMaxTextLength + 1, window = 2 * ahead;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty file", {}},
      {"one byte", {26}},
      {"half a header", Cut(one, 100)},
      {"text cut short", Cut(one, one.size() - 3)},
      {"143 bytes, text expected", Cut(one, 143)},
      {"mixed forms and a stray byte", Cat({Message("A", 2, true, 'a'),
                                            Message("B", 2, false, 'b'),
                                            Message("C", 2, true, 'c'),
                                            {26}})},
      {"short header without text",
       Cat({Message("Empty", 0, false, 0), Message("Next", 2, true, 'n')})},
      {"largest text", Message("A", base::kMaxTextLength, true, 'x')},
      {"text too long", Cat({Message("A", 2, true, 'a'), Message("B", 40001, true, 'b')})},
      {"many windows", many},
      {"many windows and a stray byte", Cat({many, {26}})},
  };
  for (size_t cut : {window - 1, window, window + 1, window + ahead, 2 * window + 143,
                     3 * window - 7, many.size() - 1, many.size() - 150})
    cases.push_back({"many windows cut", Cut(many, cut)});
  std::vector<uint8_t> tooLongLate = many;
  tooLongLate[2 * window + 5] = 0xFF;  // lands in a header or a text: damage either way
  cases.push_back({"many windows damaged", tooLongLate});

  TempDirectory dir;
  const std::string path = dir.Path() + "/TEST.ml";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes.size()) + " bytes");
    ASSERT_EQ(platform::WriteWholeFile(path, c.bytes), 0);
    Outcome whole = FromBytes(c.bytes);
    Outcome streamed = FromFile(path);
    EXPECT_EQ(streamed.last, whole.last);
    EXPECT_EQ(streamed.messages.size(), whole.messages.size());
    EXPECT_TRUE(streamed == whole);
  }
}

}  // namespace
}  // namespace zr::door
