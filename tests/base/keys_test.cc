/*
 * Checks how the fields of a message become the sort keys of the base's indexes. The first tests
 * fix the helpers that pad, parse and pack; the golden table then changes a few fields of one
 * sample record and compares BuildKey and BuildKeys with keys written out byte by byte. A bitwise
 * reference packer checks the packing on random strings, and the last tests require encoded
 * records to give the same keys as the decoded ones.
 */
#include "base/keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "base_support/sample_record.h"
#include "fields/text.h"

namespace zr::base {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string Zeros(size_t n) {
  return std::string(n, '\0');
}

TEST(Keys, PadExactAndPadRight) {
  EXPECT_EQ(PadExact("AB", 4), "AB  ");
  EXPECT_EQ(PadExact("ABCDEF", 4), "ABCD");
  EXPECT_EQ(PadExact("", 2), "  ");
  EXPECT_EQ(PadRight("AB", 4), "AB  ");
  EXPECT_EQ(PadRight("ABCDEF", 4), "ABCDEF");
}

// Trailing blanks are accepted, a leading blank is not, and a number must fit 32 bits: 2147483647
// parses, 2147483648 does not. ParseNumber turns each refusal into 0, so its result cannot tell
// "(NEW)" from "0".
TEST(Keys, ParseNumberCases) {
  struct Case {
    const char* text;
    bool valid;
    int32_t value;
  };
  const Case cases[] = {
      {"123", true, 123},
      {"123   ", true, 123},
      {"-5", true, -5},
      {"+7", true, 7},
      {"0", true, 0},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"99999999999", false, 0},
      {"(NEW)", false, 0},
      {"", false, 0},
      {" 12", false, 0},
      {"12a", false, 0},
      {"-", false, 0},
      {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    // A value that no row expects, so a parser that returns true without storing a result fails
    // the check below.
    int32_t value = 4711;
    EXPECT_EQ(fields::TryParseNumber(c.text, value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
  }
}

// The sign bit is flipped and the high byte comes first, so comparing bytes gives numeric order:
// -1 is 7F FF FF FF and sorts below 0, which is 80 00 00 00.
TEST(Keys, LongToKeySortsLikeTheSignedValue) {
  EXPECT_EQ(LongToKey(0), Bytes({128, 0, 0, 0}));
  EXPECT_EQ(LongToKey(-1), Bytes({127, 255, 255, 255}));
  EXPECT_EQ(LongToKey(258), Bytes({128, 0, 1, 2}));
  EXPECT_EQ(LongToKey(INT32_MIN), Bytes({0, 0, 0, 0}));
  EXPECT_EQ(LongToKey(INT32_MAX), Bytes({255, 255, 255, 255}));
  EXPECT_LT(LongToKey(-2), LongToKey(-1));
  EXPECT_LT(LongToKey(-1), LongToKey(1));
}

TEST(Keys, PackLettersCases) {
  // A=00001 B=00010 ... H=01000: eight letters fill exactly five bytes.
  EXPECT_EQ(PackLetters("ABCDEFGH", 5), Bytes({0x08, 0x86, 0x42, 0x98, 0xE8}));
  // Lower case packs like upper case, and the ninth letter is dropped because eight times five
  // bits already fill the five bytes.
  EXPECT_EQ(PackLetters("abcdefghi", 5), Bytes({0x08, 0x86, 0x42, 0x98, 0xE8}));
  EXPECT_EQ(PackLetters("AB", 5), Bytes({0x08, 0x80, 0, 0, 0}));
  // Digits pack as code 0, so identifiers differing only in digits are equal.
  EXPECT_EQ(PackLetters("A1B", 5), Bytes({0x08, 0x04, 0, 0, 0}));
  EXPECT_EQ(PackLetters("A1B", 5), PackLetters("A7B", 5));
  EXPECT_EQ(PackLetters("", 5), Zeros(5));
}

TEST(Keys, PackTextCases) {
  // H=40 (101000), i as I=41 (101001), !=1 (000001).
  EXPECT_EQ(PackText("Hi!", 12), Bytes({0xA2, 0x90, 0x40}) + Zeros(9));
  // A blank packs as code 0.
  EXPECT_EQ(PackText("A B", 23), Bytes({0x84, 0x08, 0x80}) + Zeros(20));
  // Bytes outside 33 to 95 and a-z (here '~' and an accented letter) pack as 0.
  EXPECT_EQ(PackText("~\x82", 2), Zeros(2));
  // 30 characters are 180 bits: 22 full bytes and the high four bits of the 23rd.
  const std::string thirty(30, '_');  // code 63, all ones
  EXPECT_EQ(PackText(thirty, 23), std::string(22, '\xFF') + "\xF0");
  EXPECT_EQ(PackText(thirty, 12), std::string(12, '\xFF'));
}

MessageRecord KeyRecord() {
  return testing::SampleRecord()
      .BbsId("ABC")
      .Conference("General")
      .Number("1234567")
      .To("YOU")
      .Subject("A B")
      .PersonalRead(0);
}

TEST(Keys, BuildKeyGoldenCases) {
  struct Case {
    const char* name;
    void (*change)(MessageRecord&);
    int index;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"index 1, long number cut to four", [](MessageRecord&) {}, 1, "ABC GENERAL1234"},
      {"index 1, short number padded", [](MessageRecord& r) { r.Number = " 12 "; }, 1,
       "ABC GENERAL12  "},
      {"index 1, long id and short conference",
       [](MessageRecord& r) {
         // Key 1 is four characters of id, seven of conference and four of number: MYBB, GEN with
         // four blanks, 1234.
         r.BbsId = "MYBBSX";
         r.Conference = "Gen";
       },
       1, "MYBBGEN    1234"},
      {"index 1, new message", [](MessageRecord& r) { r.Number = "(NEW)"; }, 1, "ABC GENERAL(NEW"},
      {"index 2, short", [](MessageRecord&) {}, 2, "YOU            "},
      {"index 2, long cut", [](MessageRecord& r) { r.To = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }, 2,
       "ABCDEFGHIJKLMNO"},
      {"index 3, short", [](MessageRecord&) {}, 3, "GENERAL        "},
      {"index 3, fifteen characters", [](MessageRecord& r) { r.Conference = "abcdefghijklmno"; }, 3,
       "ABCDEFGHIJKLMNO"},
      {"index 3, accented folded",
       [](MessageRecord& r) {
         // The literal is split because a hex escape takes in each hex digit that follows: written
         // in one piece, the b and e of "ber" would become part of the escape.
         r.Conference =
             "\x81"
             "ber";
       },
       3,
       "\x9A"
       "BER           "},
      {"index 4, short", [](MessageRecord&) {}, 4, "ABC     "},
      {"index 4, eight", [](MessageRecord& r) { r.BbsId = "ABCDEFGH"; }, 4, "ABCDEFGH"},
      {"index 5, unread", [](MessageRecord&) {}, 5, "0"},
      {"index 5, read", [](MessageRecord& r) { r.PersonalRead = 1; }, 5, "1"},
      {"index 6, new message",
       [](MessageRecord& r) {
         // Key 6 joins 5 bytes of packed id, 12 of conference, 23 of subject and 4 of number, 44
         // in total. The subject stays "A B" from KeyRecord, and "(NEW)" does not parse, so the
         // number part is that of 0.
         r.BbsId = "AB";
         r.Conference = "Hi!";
         r.Number = "(NEW)";
       },
       6,
       Bytes({0x08, 0x80, 0, 0, 0}) + Bytes({0xA2, 0x90, 0x40}) + Zeros(9) +
           Bytes({0x84, 0x08, 0x80}) + Zeros(20) + Bytes({128, 0, 0, 0})},
      {"index 6, digits in id",
       [](MessageRecord& r) {
         r.BbsId = "A1B";
         r.Conference = "";
         r.Subject = "";
         r.Number = "-1";
       },
       6, Bytes({0x08, 0x04, 0, 0, 0}) + Zeros(12) + Zeros(23) + Bytes({127, 255, 255, 255})},
      {"index 7, unread",
       [](MessageRecord& r) {
         // Key 7 is key 6 plus a final N or Y for PersonalRead; 258 is 1 * 256 + 2, hence the
         // number bytes 1 and 2.
         r.BbsId = "AB";
         r.Conference = "Hi!";
         r.Number = "258";
       },
       7,
       Bytes({0x08, 0x80, 0, 0, 0}) + Bytes({0xA2, 0x90, 0x40}) + Zeros(9) +
           Bytes({0x84, 0x08, 0x80}) + Zeros(20) + Bytes({128, 0, 1, 2}) + "N"},
      {"index 7, read",
       [](MessageRecord& r) {
         r.BbsId = "";
         r.Conference = "";
         r.Subject = "";
         r.Number = "";
         r.PersonalRead = 1;
       },
       7, Zeros(40) + Bytes({128, 0, 0, 0}) + "Y"},
      {"index 0", [](MessageRecord&) {}, 0, ""},
      {"index 8", [](MessageRecord&) {}, 8, ""},
  };
  // BuildKeys gives the same keys, into strings that held another record's keys before.
  KeySet keys;
  // Longer than the longest key, which has 45 bytes, so text left over from an earlier record
  // would show.
  keys.fill(std::string(50, '#'));
  for (const Case& c : cases) {
    MessageRecord r = KeyRecord();
    c.change(r);
    EXPECT_EQ(BuildKey(r, c.index), c.expected) << c.name;
    BuildKeys(r, keys);
    // Key i sits in slot i - 1. Indexes 0 and 8 have no slot, so only BuildKey is asked for them.
    if (c.index >= 1 && c.index <= kIndexCount) {
      EXPECT_EQ(keys[static_cast<size_t>(c.index - 1)], c.expected) << c.name;
    }
  }
}

// The packing of keys 6 and 7 against the plain definition: each character's code (what
// one character packs to, whose cases the tests above fix), bit by bit, most significant
// first, cut at n bytes.
TEST(Keys, PackingMatchesBitByBitPacking) {
  using Pack = std::string (*)(const std::string&, size_t);
  const auto bitByBit = [](Pack pack, int bits, const std::string& s, size_t n) {
    std::string out(n, '\0');
    size_t bit = 0;
    for (char c : s) {
      // A single character packed into one byte leaves its code in the top bits, and the shift
      // brings it down: 'H' gives A0 in PackText, and A0 >> 2 is 40.
      const unsigned code = static_cast<uint8_t>(pack(std::string(1, c), 1)[0]) >> (8 - bits);
      for (int b = bits - 1; b >= 0 && bit < n * 8; --b, ++bit)
        if ((code >> b) & 1u) out[bit / 8] = static_cast<char>(out[bit / 8] | (0x80 >> (bit % 8)));
    }
    return out;
  };
  std::mt19937 random(3);
  for (int round = 0; round < 2000; ++round) {
    std::string s(random() % 40, ' ');
    for (char& c : s) c = static_cast<char>(random() % 256);
    // Up to 39 characters against 1 to 24 bytes gives both strings that are cut and strings that
    // leave zero bits at the end.
    const size_t n = 1 + random() % 24;
    ASSERT_EQ(PackText(s, n), bitByBit(PackText, 6, s, n)) << round;
    ASSERT_EQ(PackLetters(s, n), bitByBit(PackLetters, 5, s, n)) << round;
  }
}

TEST(Keys, AccentedLowerCaseAndUpperCaseConferenceGiveTheSameKeys) {
  MessageRecord lower = KeyRecord();
  lower.Conference = "caf\x82 \x84t\x82";  // café ät é in code page 437 lower case
  MessageRecord upper = KeyRecord();
  upper.Conference = "CAF\x90 \x8ET\x90";
  EXPECT_EQ(BuildKey(lower, 1), BuildKey(upper, 1));
  EXPECT_EQ(BuildKey(lower, 3), BuildKey(upper, 3));
}

TEST(Keys, StoredRecordKeysAreTheKeysOfTheDecodedHeader) {
  MessageRecord r = KeyRecord();
  r.SetText({'h', 'i', kEndOfText});
  const std::vector<uint8_t> bytes = EncodeRecord(r);
  for (int index = 0; index <= 8; ++index) {
    EXPECT_EQ(BuildKeyOfStoredRecord(bytes, index), BuildKey(r, index)) << index;
  }
  // One byte less than a header gives the empty key, even for a valid index.
  EXPECT_EQ(BuildKeyOfStoredRecord(std::span(bytes.data(), kRecordHeaderSize - 1), 1), "");
}

// The keys of a stored record are kept from one index to the next; one buffer that holds
// one record after another, and a header changed in a single byte, still get their own.
TEST(Keys, StoredRecordKeysFollowTheBytesOfOneReusedBuffer) {
  MessageRecord first = KeyRecord();
  MessageRecord second = KeyRecord();
  second.From = "ANOTHER WRITER";
  // Both numbers begin with 1234, so key 1 is the same as for the first record; only keys 6 and 7
  // differ.
  second.Number = "1234568";
  MessageRecord third = second;
  // Only keys 5 and 7 depend on this field.
  third.PersonalRead = 1;
  std::vector<uint8_t> buffer;
  for (const MessageRecord* r : {&first, &second, &first, &third, &second}) {
    const std::vector<uint8_t> bytes = EncodeRecord(*r);
    // The encoded records have equal length, so the buffer keeps its address and size and only the
    // bytes tell one record from another.
    buffer.assign(bytes.begin(), bytes.end());
    for (int index : {1, 7, 2, 6, 3, 5, 4, 1})
      EXPECT_EQ(BuildKeyOfStoredRecord(buffer, index), BuildKey(*r, index)) << index;
  }
}

// The declared lengths of keys 6 and 7 are below the 44 and 45 bytes that BuildKey returns;
// indexes outside 1 to 7 give 0.
TEST(Keys, DeclaredLengths) {
  const size_t expected[] = {0, 15, 15, 15, 8, 1, 33, 34, 0};
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(DeclaredKeyLength(i), expected[i]) << i;
}

}  // namespace
}  // namespace zr::base
