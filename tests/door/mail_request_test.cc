/*
 * Checks the mail request encoder against bytes written out by hand, then feeds its output to the
 * decoder to get the request back. An entry is a 16-byte name field followed by codes from 16 up,
 * and a first byte of 15 or less is what marks the next name. Damaged input must give a status,
 * the offset of the trouble and the entries completed before it.
 */
#include "door/mail_request.h"

#include <gtest/gtest.h>

#include "support/packet_fixture.h"

namespace zr::door {
namespace {

using zr::testing::Bytes;

// Gives 16 bytes: the length, the name and zeros up to 15 characters.
std::vector<uint8_t> NameField(const std::string& name) {
  return Bytes().Str(15, name);
}

std::vector<uint8_t> Entry(const std::string& name, std::vector<uint8_t> codes) {
  std::vector<uint8_t> out = NameField(name);
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

TEST(MailRequest, GeneralLast300WithPointerUpdate) {
  std::vector<bbs::ConferenceRecord> conferences = {{"General", "d", bbs::kLastMessages, 300, 1}};
  // Seven letters leave eight zeros in the name field. The count 300 follows code 18 as 44, 1, low
  // byte first.
  std::vector<uint8_t> expected = {7, 'G', 'e', 'n', 'e', 'r', 'a', 'l', 0,  0, 0, 0,
                                   0, 0,   0,   0,   18,  44,  1,   19,  18, 0, 0};
  EXPECT_EQ(EncodeMailRequest(conferences), expected);
}

TEST(MailRequest, EveryRequestTypeAndPointerUpdate) {
  struct Case {
    uint8_t type;
    uint16_t count;
    uint8_t update;
    std::vector<uint8_t> codes;
  };
  // Counts such as 0x1234 and 65535 show the byte order and the full 16-bit range. A count of 0 is
  // still written out for the types that use one.
  const Case cases[] = {
      {bbs::kAllNewMail, 9, 1, {19, 18, 0, 0}},
      {bbs::kAllNewMail, 9, 0, {19}},
      {bbs::kYourNewMail, 0, 1, {20, 18, 0, 0}},
      {bbs::kYourNewMail, 0, 0, {20}},
      {bbs::kLastMessages, 0x1234, 1, {18, 0x34, 0x12, 19, 18, 0, 0}},
      {bbs::kLastMessages, 0, 0, {16, 18, 0, 0, 19, 17}},
      {bbs::kYourMailFromLast, 65535, 1, {18, 255, 255, 20, 18, 0, 0}},
      {bbs::kYourMailFromLast, 2, 0, {16, 18, 2, 0, 20, 17}},
  };
  for (const Case& c : cases) {
    std::vector<bbs::ConferenceRecord> conferences = {{"Conf", "", c.type, c.count, c.update}};
    std::vector<uint8_t> bytes = EncodeMailRequest(conferences);
    EXPECT_EQ(bytes, Entry("Conf", c.codes)) << int(c.type) << "/" << int(c.update);

    std::vector<MailRequestEntry> entries;
    size_t errorAt = 0;
    ASSERT_EQ(DecodeMailRequest(bytes, entries, errorAt), MailRequestStatus::Ok);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Conf");
    DecodedRequest request;
    ASSERT_TRUE(RequestOfCodes(entries[0].codes, request));
    EXPECT_EQ(request.requestType, c.type);
    EXPECT_EQ(request.updatePointer, c.update);
    // The other types do not write their count, so the 9 given to kAllNewMail cannot come back
    // from the codes.
    if (c.type >= bbs::kLastMessages) {
      EXPECT_EQ(request.requestCount, c.count);
    }
  }
}

// Type 9 is treated like kNoMail and gives no entry, so the full name in the middle is the whole
// output.
TEST(MailRequest, NoMailGetsNoEntryAndFifteenCharacterNamesFillTheirField) {
  std::vector<bbs::ConferenceRecord> conferences = {
      {"Quiet", "", bbs::kNoMail, 5, 1},
      {"ABCDEFGHIJKLMNO", "", bbs::kAllNewMail, 0, 0},
      {"Odd", "", 9, 0, 1},
  };
  std::vector<uint8_t> bytes = EncodeMailRequest(conferences);
  EXPECT_EQ(bytes, Entry("ABCDEFGHIJKLMNO", {19}));
  EXPECT_TRUE(EncodeMailRequest({{"Quiet", "", bbs::kNoMail, 0, 1}}).empty());
}

TEST(MailRequest, DecodingDamagedFilesStopsWithTheOffset) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    MailRequestStatus status;
    size_t errorAt;
    size_t entries;
  };
  std::vector<uint8_t> good = Entry("A", {19});
  auto after = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> out = good;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  };
  // `good` is 17 bytes long, so a name added behind it starts at 17 and its codes would start at
  // 33. A count cut short is reported at its code 18, at offset 16, not at the missing byte. The
  // entry being read when the error occurs is not delivered, which is why "code 21" yields none.
  const Case cases[] = {
      {"name cut short", after({3, 'a'}), MailRequestStatus::TruncatedName, 17, 1},
      {"first byte is a code", Bytes().U8(16).Fill(15, 0), MailRequestStatus::BadNameLength, 0, 0},
      {"count cut short", Entry("B", {18, 1}), MailRequestStatus::TruncatedCount, 16, 0},
      {"no codes", after(NameField("C")), MailRequestStatus::NoCodes, 33, 1},
      {"code 21", Entry("D", {19, 21}), MailRequestStatus::UnknownCode, 17, 0},
  };
  for (const Case& c : cases) {
    std::vector<MailRequestEntry> entries;
    size_t errorAt = 0;
    EXPECT_EQ(DecodeMailRequest(c.bytes, entries, errorAt), c.status) << c.name;
    EXPECT_EQ(errorAt, c.errorAt) << c.name;
    EXPECT_EQ(entries.size(), c.entries) << c.name;
  }
}

// The count 3 is stored as 3, 0, and both bytes would pass for name lengths. The decoder has to
// take them together with their code 18.
TEST(MailRequest, OperandBelow16DoesNotStartANewEntry) {
  std::vector<bbs::ConferenceRecord> conferences = {{"A", "", bbs::kLastMessages, 3, 1},
                                                    {"B", "", bbs::kYourNewMail, 0, 0}};
  std::vector<MailRequestEntry> entries;
  size_t errorAt = 0;
  ASSERT_EQ(DecodeMailRequest(EncodeMailRequest(conferences), entries, errorAt),
            MailRequestStatus::Ok);
  ASSERT_EQ(entries.size(), 2u);
  // The seven bytes 18, 3, 0, 19, 18, 0, 0 make three codes, as operands are not counted on their
  // own.
  EXPECT_EQ(entries[0].codes.size(), 3u);
  EXPECT_EQ(entries[1].name, "B");
}

}  // namespace
}  // namespace zr::door
