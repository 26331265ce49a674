#include "base/text_match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/message_record.h"
#include "fields/text.h"

namespace zr::base {
namespace {

TEST(TextMatchTest, CaseBlindForAsciiAndCodePageLetters) {
  struct Case {
    std::string needle;
    std::string haystack;
    bool found;
  };
  const Case cases[] = {
      {"word", "a WORD here", true},
      {"WoRd", "sword", true},
      {"caf\x82", "CAF\x90 AU LAIT", true},  // e acute and its capital
      {"\x84rger", "\x8ERGER", true},        // a diaeresis
      {"\x94", "\x99", true},                // o diaeresis
      {"na\x8Bve", "NA\x8BVE", true},        // i diaeresis has no capital: itself
      {"word", "wor d", false},
      {"word", "wor", false},
      {"longer than it", "short", false},
      {"end", "the end", true},
      {"the", "the end", true},
      {"x", "", false},
      {"x", "X", true},
      {"aab", "aaaB", true},  // the skip after a near miss must not step over a match
      {"abab", "abaABAB", true},
      {"ba", "aab", false},
      {"\x90t\x90", "\x82T\x82", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextMatch({c.needle}).In(c.haystack), c.found) << c.needle << " in " << c.haystack;
  }
  EXPECT_TRUE(TextMatch({"", ""}).Empty());
  EXPECT_TRUE(TextMatch({"zzz", "caf\xC3\xA9"}).In("un CAF\xC3\xA9"));  // any of the forms
}

// Needles longer than the search's window of 64 bytes are found by their first 64 bytes
// and then checked to their end.
TEST(TextMatchTest, FindsNeedlesLongerThanTheWindow) {
  std::string needle;
  for (int i = 0; needle.size() < 150; ++i) needle += "word" + std::to_string(i) + " ";
  const std::string upper = fields::UpperCase(needle);
  struct Case {
    std::string needle;
    std::string haystack;
    bool found;
  };
  std::string nearMiss = upper;
  nearMiss[100] = '#';
  const Case cases[] = {
      {needle.substr(0, 64), "x" + upper.substr(0, 64), true},
      {needle.substr(0, 65), upper.substr(0, 65), true},
      {needle.substr(0, 65), upper.substr(0, 64), false},
      {needle, "start " + upper, true},
      {needle, upper + " end", true},
      {needle, nearMiss + nearMiss.substr(0, 70) + upper, true},
      {needle, nearMiss + nearMiss, false},
      {needle, upper.substr(0, 149), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextMatch({c.needle}).In(c.haystack), c.found) << c.needle << " in " << c.haystack;
  }
}

// Texts made of few letters repeat pieces of the needle everywhere: every place a
// window can end is met. The search must say what a plain comparison at each place says.
TEST(TextMatchTest, AgreesWithAComparisonAtEveryPlace) {
  std::mt19937 random(17);
  const std::string letters = "aAbB\x82\x90@`";  // @ and ` differ in the case bit only
  auto word = [&](size_t size) {
    std::string w;
    while (w.size() < size) w += letters[random() % letters.size()];
    return w;
  };
  auto plainlyIn = [](const std::string& needle, const std::string& haystack) {
    const std::string n = fields::UpperCase(needle), h = fields::UpperCase(haystack);
    return h.find(n) != std::string::npos;
  };
  size_t found = 0;
  for (int round = 0; round < 3000; ++round) {
    const size_t size = std::array<size_t, 6>{1, 2, 3, 7, 64, 66}[round % 6];
    const std::string needle = word(size > 7 ? size / 8 : size);
    const std::string repeated = [&] {
      std::string n;
      while (n.size() < size) n += needle;
      return n.substr(0, size);
    }();
    const std::string haystack = word(random() % 200) + (round % 2 ? repeated : "") + word(5);
    ASSERT_EQ(TextMatch({repeated}).In(haystack), plainlyIn(repeated, haystack))
        << repeated << " in " << haystack;
    found += plainlyIn(repeated, haystack);
  }
  EXPECT_GT(found, 1500u);  // both answers were asked for often
  EXPECT_LT(found, 3000u);
}

TEST(TextMatchTest, LooksAtSubjectFromToAndTextUpToItsEnd) {
  MessageRecord header;
  header.Subject = "Meeting";
  header.From = "Ann Example";
  header.To = "Bob";
  std::vector<uint8_t> record(kRecordHeaderSize, 0);
  const std::string text = "The agenda\r\n\x1Ahidden after the end";
  record.insert(record.end(), text.begin(), text.end());
  const std::span<const uint8_t> bytes(record);
  EXPECT_TRUE(TextMatch({"meet"}).InMessage(header, bytes));
  EXPECT_TRUE(TextMatch({"example"}).InMessage(header, bytes));
  EXPECT_TRUE(TextMatch({"bob"}).InMessage(header, bytes));
  EXPECT_TRUE(TextMatch({"AGENDA"}).InMessage(header, bytes));
  EXPECT_FALSE(TextMatch({"hidden"}).InMessage(header, bytes));
  EXPECT_FALSE(TextMatch({"agenda"}).InMessage(header, bytes.first(kRecordHeaderSize)));
}

}  // namespace
}  // namespace zr::base
