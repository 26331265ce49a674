/*
 * Runs AppendTagLine on sample records and compares the text and its TextLength afterwards. The
 * block goes in at the first end byte, or behind the text if there is none, and closes with an end
 * byte of its own; a result above 40000 bytes is refused and the record keeps its text. Selections
 * from 1 name a line directly, while 0 draws among the non-blank lines through the function passed
 * in. Cases that must not draw pass NeverAsked, and the random test passes a seeded generator.
 */
#include "composer/tag_line_append.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "base_support/sample_record.h"

namespace zr::composer {
namespace {

base::MessageRecord WithText(const std::string& text) {
  return zr::testing::SampleRecord().Text(text);
}

// A generator that must not be asked: selection 1 to 10 never draws.
size_t NeverAsked(size_t) {
  // ADD_FAILURE records the failure and goes on, which a function with a return value needs; FAIL
  // would return without one.
  ADD_FAILURE() << "the random generator was used";
  return 0;
}

const std::string kEnd(1, '\x1a');

struct AppendCase {
  const char* name;
  std::string text;
  uint8_t selection;
  std::string line3;
  std::string expected;
};

class AppendTagLineTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendTagLineTest, WritesTheBlockAtTheFirstEndByte) {
  const AppendCase& c = GetParam();
  settings::TagLineSet set;
  set.Selection = c.selection;
  // Selection counts from 1 and the array from 0, so selection 3 reads this element.
  set.Lines[2] = c.line3;
  base::MessageRecord r = WithText(c.text);
  EXPECT_TRUE(AppendTagLine(r, set, NeverAsked));
  EXPECT_EQ(std::string(r.Text.begin(), r.Text.end()), c.expected);
  EXPECT_EQ(r.TextLength, c.expected.size());
}

// The block brings its own two line breaks whatever the text ends with, so "Hi" is followed by two
// and "Hi" with a break by three.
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

// Without a candidate nothing is drawn, and the block is still appended, with an empty tag.
TEST(TagLineAppendTest, RandomSelectionWithEveryLineBlankGivesAnEmptyTag) {
  settings::TagLineSet set;
  set.Selection = 0;
  set.Lines[4] = "   ";
  base::MessageRecord r = WithText("x" + kEnd);
  EXPECT_TRUE(AppendTagLine(r, set, NeverAsked));
  EXPECT_EQ(std::string(r.Text.begin(), r.Text.end()),
            "x\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n" + kEnd);
}

TEST(TagLineAppendTest, NoRoomForTheBlockKeepsTheTextWhole) {
  const size_t blockSize = settings::BuildTagBlock("").size();
  // The block size includes the new end byte, which takes the place of the old one. With an empty
  // tag it is 34, so 39967 + 34 = 40001.
  std::string text(40000 - blockSize + 1, 'a');  // one byte too many for the block
  base::MessageRecord r = WithText(text + kEnd);
  EXPECT_FALSE(AppendTagLine(r, settings::TagLineSet{}, NeverAsked));
  EXPECT_EQ(r.Text.size(), text.size() + 1);
  EXPECT_EQ(r.Text.back(), 26);
  EXPECT_EQ(r.TextLength, text.size() + 1);

  base::MessageRecord full = WithText(std::string(40000, 'b'));  // no end byte, no room
  EXPECT_FALSE(AppendTagLine(full, settings::TagLineSet{}, NeverAsked));
  EXPECT_EQ(full.Text.size(), 40000u);
  EXPECT_EQ(full.TextLength, 40000);
}

TEST(TagLineAppendTest, BlockThatJustFitsFillsTheText) {
  const size_t blockSize = settings::BuildTagBlock("").size();
  base::MessageRecord r = WithText(std::string(40000 - blockSize, 'a') + kEnd);
  EXPECT_TRUE(AppendTagLine(r, settings::TagLineSet{}, NeverAsked));
  EXPECT_EQ(r.TextLength, 40000);
  EXPECT_EQ(r.Text.back(), 26);
}

TEST(TagLineAppendTest, RandomChoiceTakesOnlyNonBlankLines) {
  settings::TagLineSet set;
  set.Selection = 0;
  set.Lines[1] = "Second";
  set.Lines[6] = "Seventh";
  set.Lines[3] = " \t ";  // blanks and control bytes only: never a candidate
  std::mt19937 generator(12345);
  settings::RandomIndex random = [&](size_t count) {
    // Both bounds are inclusive, hence count - 1. A count of 0 would wrap around, so there must be
    // a candidate before a draw.
    return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
  };
  std::map<std::string, int> seen;
  for (int i = 0; i < 200; ++i) {
    base::MessageRecord r = WithText(kEnd);
    ASSERT_TRUE(AppendTagLine(r, set, random));
    std::string text(r.Text.begin(), r.Text.end());
    // The text is empty, so the block starts at 0 and the tag behind its two breaks (4 bytes) and
    // the 18 characters up to the colon.
    std::string tag = text.substr(22, text.find("\r\n", 22) - 22);
    ++seen[tag];
  }
  ASSERT_EQ(seen.size(), 2u);
  // An even choice gives about 100 of 200 each; 60 leaves room because the distribution's results
  // may differ between standard libraries even with a fixed seed.
  EXPECT_GT(seen["Second"], 60);
  EXPECT_GT(seen["Seventh"], 60);
}

}  // namespace
}  // namespace zr::composer
