/*
 * Checks encoded mail requests byte by byte and decodes them again to see that the request comes
 * back. An entry is a 16-byte name field followed by codes of 16 or more, some with a two-byte
 * operand; since a name length is at most 15, a lower byte where a code could stand begins the
 * next entry. Damaged input is checked for the status, the error offset and the number of entries
 * finished before it.
 */
#include "door/mail_request.h"

#include <gtest/gtest.h>

#include "door_fixture.h"

namespace zr::door {
namespace {

using test::Bytes;

std::vector<uint8_t> NameField(const std::string& name) {
  return Bytes().Str(15, name);
}

std::vector<uint8_t> Entry(const std::string& name, std::vector<uint8_t> codes) {
  std::vector<uint8_t> out = NameField(name);
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

TEST(MailRequest, GeneralLast300WithPointerUpdate) {
  std::vector<ConferenceRecord> conferences = {{"General", "d", kLastMessages, 300, 1}};
  // Seven letters and eight zeros fill the name field behind its length byte; 44, 1 is 300 (256 +
  // 44), low byte first.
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
  const Case cases[] = {
      {kAllNewMail, 9, 1, {19, 18, 0, 0}},
      {kAllNewMail, 9, 0, {19}},
      {kYourNewMail, 0, 1, {20, 18, 0, 0}},
      {kYourNewMail, 0, 0, {20}},
      {kLastMessages, 0x1234, 1, {18, 0x34, 0x12, 19, 18, 0, 0}},
      {kLastMessages, 0, 0, {16, 18, 0, 0, 19, 17}},
      {kYourMailFromLast, 65535, 1, {18, 255, 255, 20, 18, 0, 0}},
      {kYourMailFromLast, 2, 0, {16, 18, 2, 0, 20, 17}},
  };
  for (const Case& c : cases) {
    std::vector<ConferenceRecord> conferences = {{"Conf", "", c.type, c.count, c.update}};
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
    // The new-mail types put no count into the codes, so the 9 given for kAllNewMail can't come
    // back and isn't compared.
    if (c.type >= kLastMessages) {
      EXPECT_EQ(request.requestCount, c.count);
    }
  }
}

TEST(MailRequest, NoMailGetsNoEntryAndFifteenCharacterNamesFillTheirField) {
  std::vector<ConferenceRecord> conferences = {
      {"Quiet", "", kNoMail, 5, 1},
      {"ABCDEFGHIJKLMNO", "", kAllNewMail, 0, 0},
      {"Odd", "", 9, 0, 1},
  };
  std::vector<uint8_t> bytes = EncodeMailRequest(conferences);
  EXPECT_EQ(bytes, Entry("ABCDEFGHIJKLMNO", {19}));
  // A pointer update alone earns no entry: the output is empty, not a bare name field.
  EXPECT_TRUE(EncodeMailRequest({{"Quiet", "", kNoMail, 0, 1}}).empty());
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
  // The good entry takes 17 bytes, so the next name starts at 17 and its codes at 33. A cut count
  // is reported at its code, 16, not where the data ends. The failing entry isn't added: code 21
  // leaves 0 entries although the 19 before it was valid.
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

// A is encoded as 18, 3, 0, 19, 18, 0, 0. The 3 and the zeros would pass for name lengths if they
// weren't read together with their 18; this way A has three codes and B follows.
TEST(MailRequest, OperandBelow16DoesNotStartANewEntry) {
  std::vector<ConferenceRecord> conferences = {{"A", "", kLastMessages, 3, 1},
                                               {"B", "", kYourNewMail, 0, 0}};
  std::vector<MailRequestEntry> entries;
  size_t errorAt = 0;
  ASSERT_EQ(DecodeMailRequest(EncodeMailRequest(conferences), entries, errorAt),
            MailRequestStatus::Ok);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].codes.size(), 3u);
  EXPECT_EQ(entries[1].name, "B");
}

}  // namespace
}  // namespace zr::door
