/*
 * Checks the fixed 511-byte form of ten tag lines with their selection, and the block that puts
 * one of these lines at the end of a message text. The layout tests compare raw bytes, so an error
 * shared by encoder and decoder would still show. The append tests build a record with WithText,
 * run AppendTagLine on it and compare the text. Where the outcome needs no draw they pass
 * NeverAsked, which fails the test if called; the others pass a seeded or scripted generator.
 */
#include "settings/tag_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zr::settings {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

base::MessageRecord WithText(const std::string& text) {
  base::MessageRecord r;
  r.SetText(Bytes(text));
  return r;
}

// A generator that must not be asked: selection 1 to 10 never draws.
size_t NeverAsked(size_t) {
  ADD_FAILURE() << "the random generator was used";
  return 0;
}

const std::string kEnd(1, '\x1a');

TEST(TagLinesTest, FileLayoutByHand) {
  TagLineSet set;
  set.Selection = 7;
  set.Lines[0] = "One";
  set.Lines[9] = "Ten!";
  // 511 is the selection byte plus ten places of 51 bytes, a length byte and 50 of text. Unused
  // bytes must be zero, since the whole array is compared.
  std::vector<uint8_t> expected(511, 0);
  expected[0] = 7;
  expected[1] = 3;
  expected[2] = 'O', expected[3] = 'n', expected[4] = 'e';
  expected[460] = 4;  // line 10 at 1 + 51 * 9
  expected[461] = 'T', expected[462] = 'e', expected[463] = 'n', expected[464] = '!';
  TagBytes b = EncodeTagLines(set);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), expected);
  EXPECT_EQ(DecodeTagLines(b), set);
}

TEST(TagLinesTest, DefaultsAreSelectionOneAndEmptyLines) {
  TagBytes b = EncodeTagLines(TagLineSet{});
  std::vector<uint8_t> expected(511, 0);
  expected[0] = 1;
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), expected);
}

TEST(TagLinesTest, DecodingCutsAnOverlongLengthByte) {
  TagBytes b{};
  b[1] = 99;
  for (size_t i = 2; i <= 51; ++i) b[i] = 'z';
  b[52] = 2;  // line 2 follows at its own offset
  b[53] = 'h', b[54] = 'i';
  TagLineSet set = DecodeTagLines(b);
  EXPECT_EQ(set.Lines[0], std::string(50, 'z'));
  EXPECT_EQ(set.Lines[1], "hi");
}

struct AppendCase {
  // Becomes part of the test's name, so it must suit an identifier and differ from case to case.
  const char* name;
  std::string text;
  uint8_t selection;
  std::string line3;
  std::string expected;
};

class AppendTagLineTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendTagLineTest, WritesTheBlockAtTheFirstEndByte) {
  const AppendCase& c = GetParam();
  TagLineSet set;
  set.Selection = c.selection;
  set.Lines[2] = c.line3;
  base::MessageRecord r = WithText(c.text);
  EXPECT_TRUE(AppendTagLine(r, set, NeverAsked));
  EXPECT_EQ(std::string(r.Text.begin(), r.Text.end()), c.expected);
  EXPECT_EQ(r.TextLength, c.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendTagLineTest,
    ::testing::Values(AppendCase{"DefaultBlock", "Hi\r\n" + kEnd, 1, "",
                                 "Hi\r\n\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n" + kEnd},
                      AppendCase{"EmptyLineThree", "Hi" + kEnd, 3, "",
                                 "Hi\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n" + kEnd},
                      AppendCase{"LineThreeUntrimmed", "Hi" + kEnd, 3, " Tag ",
                                 "Hi\r\n\r\n-> Zephyrin(tm) #: Tag \r\n   1.11\r\n" + kEnd},
                      AppendCase{"BytesAfterAnEarlierEndAreDropped", "Ab" + kEnd + "junk" + kEnd, 1,
                                 "", "Ab\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n" + kEnd},
                      AppendCase{"EmptyTextBecomesTheBlock", kEnd, 1, "",
                                 "\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n" + kEnd},
                      AppendCase{"TextWithoutEndByteIsTakenWhole", "Ab", 1, "",
                                 "Ab\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n" + kEnd}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagLinesTest, BlockWithAFullTagLineIsEightyFourBytes) {
  // 22 bytes stand before the tag, 50 are the tag and 12 follow it, the end byte included: 22 + 50
  // + 12 = 84.
  EXPECT_EQ(BuildTagBlock(std::string(50, 'x')).size(), 84u);
}

TEST(TagLinesTest, RandomChoiceTakesOnlyNonBlankLines) {
  TagLineSet set;
  set.Selection = 0;
  set.Lines[1] = "Second";
  set.Lines[6] = "Seventh";
  set.Lines[3] = " \t ";  // blanks and control bytes only: never a candidate
  std::mt19937 generator(12345);
  RandomIndex random = [&](size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
  };
  std::map<std::string, int> seen;
  for (int i = 0; i < 200; ++i) {
    base::MessageRecord r = WithText(kEnd);
    ASSERT_TRUE(AppendTagLine(r, set, random));
    std::string text(r.Text.begin(), r.Text.end());
    // The text was empty, so the block starts at 0 and its tag at 22. Searching from 0 would find
    // the block's own leading line end.
    std::string tag = text.substr(22, text.find("\r\n", 22) - 22);
    ++seen[tag];
  }
  ASSERT_EQ(seen.size(), 2u);
  // Two candidates share 200 draws, about 100 each, so 60 leaves wide room for chance.
  EXPECT_GT(seen["Second"], 60);
  EXPECT_GT(seen["Seventh"], 60);
}

TEST(TagLinesTest, RandomIndexPicksFromTheCandidateList) {
  TagLineSet set;
  set.Selection = 0;
  set.Lines[1] = "b";
  set.Lines[6] = "g";
  std::vector<size_t> counts;
  auto record = [&](size_t count) {
    counts.push_back(count);
    return size_t{1};
  };
  EXPECT_EQ(ChooseTagLine(set, record), 7u);
  EXPECT_EQ(counts, std::vector<size_t>{2});
}

TEST(TagLinesTest, RandomSelectionWithEveryLineBlankGivesAnEmptyTag) {
  TagLineSet set;
  set.Selection = 0;
  // Without a candidate the choice must end before the generator is asked: a range of 0 to count -
  // 1 would wrap round for a count of 0.
  set.Lines[4] = "   ";
  base::MessageRecord r = WithText("x" + kEnd);
  EXPECT_TRUE(AppendTagLine(r, set, NeverAsked));
  EXPECT_EQ(std::string(r.Text.begin(), r.Text.end()),
            "x\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n" + kEnd);
}

TEST(TagLinesTest, SelectionOverTenCountsAsRandom) {
  TagLineSet set;
  set.Selection = 200;
  set.Lines[8] = "nine";
  EXPECT_EQ(ChooseTagLine(set, [](size_t) { return size_t{0}; }), 9u);
}

TEST(TagLinesTest, NoRoomForTheBlockKeepsTheTextWhole) {
  const size_t blockSize = BuildTagBlock("").size();
  // With an empty tag the block is 34 bytes, so this text has 39967 and would grow to 40001.
  std::string text(40000 - blockSize + 1, 'a');  // one byte too many for the block
  base::MessageRecord r = WithText(text + kEnd);
  EXPECT_FALSE(AppendTagLine(r, TagLineSet{}, NeverAsked));
  EXPECT_EQ(r.Text.size(), text.size() + 1);
  EXPECT_EQ(r.Text.back(), 26);
  EXPECT_EQ(r.TextLength, text.size() + 1);

  base::MessageRecord full = WithText(std::string(40000, 'b'));  // no end byte, no room
  EXPECT_FALSE(AppendTagLine(full, TagLineSet{}, NeverAsked));
  EXPECT_EQ(full.Text.size(), 40000u);
  EXPECT_EQ(full.TextLength, 40000);
}

TEST(TagLinesTest, BlockThatJustFitsFillsTheText) {
  const size_t blockSize = BuildTagBlock("").size();
  // The block replaces the text's end byte and brings its own, so that byte takes no extra room:
  // 39966 + 34 = 40000.
  base::MessageRecord r = WithText(std::string(40000 - blockSize, 'a') + kEnd);
  EXPECT_TRUE(AppendTagLine(r, TagLineSet{}, NeverAsked));
  EXPECT_EQ(r.TextLength, 40000);
  EXPECT_EQ(r.Text.back(), 26);
}

}  // namespace
}  // namespace zr::settings
