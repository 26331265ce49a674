/*
 * Checks the 511-byte tag line file, a selection byte and then ten 51-byte slots of a length and
 * 50 characters, against bytes set by hand, and checks how a 1-based line number is chosen with an
 * index picker supplied by the caller.
 */
#include "settings/tag_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr::settings {
namespace {

TEST(TagLinesTest, FileLayoutByHand) {
  TagLineSet set;
  set.Selection = 7;
  set.Lines[0] = "One";
  set.Lines[9] = "Ten!";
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

TEST(TagLinesTest, BlockWithAFullTagLineIsEightyFourBytes) {
  EXPECT_EQ(BuildTagBlock(std::string(50, 'x')).size(), 84u);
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

TEST(TagLinesTest, SelectionOverTenCountsAsRandom) {
  TagLineSet set;
  set.Selection = 200;
  set.Lines[8] = "nine";
  EXPECT_EQ(ChooseTagLine(set, [](size_t) { return size_t{0}; }), 9u);
}

}  // namespace
}  // namespace zr::settings
