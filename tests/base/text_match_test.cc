#include "base/text_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/message_record.h"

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
