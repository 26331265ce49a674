/*
 * Checks the steps between the cell grid and a real terminal without opening one. PC attributes
 * become terminal colours and pair numbers, two grids are compared to find the runs of changed
 * cells, and a run is turned into the glyphs to send. The last step needs the whole grid besides
 * the run, because a wide character spans two cells.
 */
#include <gtest/gtest.h>

#include "tui/attribute_map.h"
#include "tui/screen_diff.h"
#include "tui/unicode_text.h"

namespace zr::tui {
namespace {

TEST(AttributeMapTest, PcColoursOnSixteenAndEightColourTerminals) {
  struct Case {
    uint8_t attr;
    int colors;
    TerminalStyle style;
  };
  // The PC order has blue as 1 and red as 4, the terminal order the reverse. So 0x1E, foreground
  // 14 on background 1, becomes 11 on 4. With eight colours the bright bit turns into bold (11
  // becomes 3 and bold), and without colours a light background turns into reverse video.
  const Case cases[] = {
      {0x07, 16, {7, 0, false, false, false}},   // light grey on black
      {0x1E, 16, {11, 4, false, false, false}},  // yellow on blue
      {0x4E, 16, {11, 1, false, false, false}},  // yellow on red
      {0x1B, 16, {14, 4, false, false, false}},  // light cyan on blue
      {0x70, 16, {0, 7, false, false, false}},   // black on light grey
      {0x0F, 256, {15, 0, false, false, false}}, {0x06, 16, {3, 0, false, false, false}},  // brown
      {0x8C, 16, {9, 0, false, true, false}},  // blinking light red
      {0x1E, 8, {3, 4, true, false, false}},   // yellow is bold brown with eight colours
      {0x07, 0, {7, 0, false, false, false}},    {0x70, 0, {7, 0, false, false, true}},
      {0x0F, 0, {7, 0, true, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(StyleOfAttribute(c.attr, c.colors), c.style) << int(c.attr);
}

TEST(AttributeMapTest, PairsAreDistinctPerColourCombination) {
  EXPECT_EQ(PairOfStyle(StyleOfAttribute(0x00, 16), 16), 1);
  // The number is 1 + background * colours + foreground, here 1 + 112 + 15 = 128. Pair 0 is the
  // answer for terminals without colours.
  EXPECT_EQ(PairOfStyle(StyleOfAttribute(0x7F, 16), 16), 1 + 7 * 16 + 15);
  EXPECT_EQ(PairOfStyle(StyleOfAttribute(0x77, 8), 8), 1 + 7 * 8 + 7);
  EXPECT_EQ(PairOfStyle(StyleOfAttribute(0x1E, 0), 0), 0);
  EXPECT_NE(PairOfStyle(StyleOfAttribute(0x1E, 16), 16),
            PairOfStyle(StyleOfAttribute(0x4E, 16), 16));
}

TEST(ScreenDiffTest, OnlyChangedCellsInRuns) {
  CellScreen before(10, 3);
  CellScreen after = before;
  after.Write(2, 1, "ab", 0x1E);
  after.Put(9, 1, 'z', 0x07);
  after.Put(5, 3, ' ', 0x70);  // the attribute alone changed
  const std::vector<CellRun> runs = ChangedRuns(&before, after);
  // Runs come row by row and from left to right. The unchanged cells between columns 3 and 9 split
  // the first row into two runs.
  const std::vector<CellRun> expected = {
      {2, 1, {{'a', 0x1E}, {'b', 0x1E}}},
      {9, 1, {{'z', 0x07}}},
      {5, 3, {{' ', 0x70}}},
  };
  EXPECT_EQ(runs, expected);
  EXPECT_TRUE(ChangedRuns(&after, after).empty());
}

TEST(ScreenDiffTest, EverythingWithoutAPreviousGridOrAfterAResize) {
  CellScreen grid(4, 2);
  const std::vector<CellRun> runs = ChangedRuns(nullptr, grid);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].row, 2);
  EXPECT_EQ(runs[1].cells.size(), 4u);
  CellScreen other(5, 2);
  // The grids differ in width, so the old one is no use for comparing and both rows are sent
  // whole.
  EXPECT_EQ(ChangedRuns(&other, grid).size(), 2u);
}

TEST(ScreenDiffTest, BothHalvesOfAWideCharacterAreSentTogether) {
  CellScreen before(6, 1);
  // Three bytes, one character (U+4F60), two cells: columns 2 and 3.
  before.WriteUtf8(2, 1, "\xE4\xBD\xA0", 0x07);
  CellScreen after = before;
  after.Put(3, 1, 'x', 0x07);  // only the right half changed
  const std::vector<CellRun> runs = ChangedRuns(&before, after);
  ASSERT_EQ(runs.size(), 1u);
  // The run starts at the left half although the change was in column 3, since the terminal cannot
  // redraw half a character.
  EXPECT_EQ(runs[0].column, 2);
  ASSERT_EQ(runs[0].cells.size(), 2u);
  const std::vector<SentGlyph> sent = GlyphsToSend(after, runs[0]);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].ch, kReplacementGlyph);  // the left half alone cannot be shown
  EXPECT_EQ(sent[1].ch, U'x');
  // A whole wide character goes out once, from its left cell.
  const std::vector<CellRun> first = ChangedRuns(nullptr, before);
  const std::vector<SentGlyph> whole = GlyphsToSend(before, first[0]);
  // Six cells give five glyphs: the wide one covers columns 2 and 3, so the next glyph is at
  // column 4.
  ASSERT_EQ(whole.size(), 5u);
  EXPECT_EQ(whole[1].column, 2);
  EXPECT_EQ(whole[1].ch, 0x4F60u);
  EXPECT_EQ(whole[2].column, 4);
}

}  // namespace
}  // namespace zr::tui
