#include "door/runner_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr::door {
namespace {

// The archiver window's inside: columns 2 to 79 (78 columns), rows 11 to 24.
constexpr OutputRect kInside{2, 11, 79, 24};
// Differs from the 0x07 that the tests put on the screen themselves, so a cell with this value was
// written by the drawing.
constexpr uint8_t kAttr = 0x1E;

std::string Inside(const tui::CellScreen& screen, int row) {
  return screen.TextAt(2, row, 78);
}

// Fills up to the 78 columns that Inside reads. The text must not be longer, or the unsigned
// subtraction wraps.
std::string Padded(const std::string& text) {
  return text + std::string(78 - text.size(), ' ');
}

TEST(RunnerDrawing, StartsAtTheCursorClampedIntoTheRectangle) {
  struct Case {
    int column, row, expectColumn, expectRow;
  };
  // Column and row are clamped separately: (1, 1) moves to the top left corner, (80, 25) to the
  // bottom right one, and a position inside stays. The screen's cursor follows at construction,
  // before anything is drawn.
  const Case cases[] = {{1, 1, 2, 11}, {80, 25, 79, 24}, {40, 15, 40, 15}};
  for (const Case& c : cases) {
    tui::CellScreen screen;
    screen.SetCursor(c.column, c.row);
    RunnerDrawing drawing(screen, kInside, kAttr);
    EXPECT_EQ(drawing.Column(), c.expectColumn);
    EXPECT_EQ(drawing.Row(), c.expectRow);
    EXPECT_EQ(screen.CursorColumn(), c.expectColumn);
  }
}

// The digit tells the offset in the line, so a lost or doubled character at a wrap is visible:
// offsets 78 and 79 must appear as "89" on the next row.
std::string Digits(int count) {
  std::string line;
  for (int i = 0; i < count; ++i) line += static_cast<char>('0' + i % 10);
  return line;
}

TEST(RunnerDrawing, DrawsFromTheCursor) {
  struct Text {
    int column, row;
    std::string text;  // what the screen holds from (column, row) on
  };
  struct Case {
    const char* name;
    int startColumn, startRow;
    bool dotted;  // the screen is filled with '.' first, so blanks drawn show
    std::vector<std::string> draws;
    std::vector<Text> texts;
    int column, row;              // where the drawing and the screen's cursor stand afterwards
    bool firstCellDrawn = false;  // (2, 11) holds the window's attribute
  };
  // Writing in column 79 moves to the next row at once, so "yz" from the bottom right corner
  // scrolls y up to row 23 before z is drawn. Backspace erases: "ab" and one step back leave "a"
  // and a blank, with the cursor in column 3. At the left edge it stays where it is, and the bell
  // draws nothing.
  const Case cases[] = {
      {"return overwrites the line", 1, 1, false, {"abc\rd"}, {{2, 11, "dbc "}}, 3, 11, true},
      {"eighty characters wrap after 78",
       2,
       11,
       false,
       {Digits(80)},
       // the frame columns stay untouched
       {{2, 11, Digits(78)}, {2, 12, "89 "}, {1, 11, " "}, {80, 11, " "}},
       4,
       12},
      {"a wrap below the bottom row scrolls",
       79,
       24,
       false,
       {"yz"},
       {{79, 23, "y"}, {2, 24, "z "}},
       3,
       24},
      // 72 characters put the cursor on the stop at offset 72 of the 78 columns: the tab
      // fills offsets 72 to 77 and the wrap to the next row's left edge is the next stop.
      {"a tab near the right edge ends at the next row's left edge",
       2,
       11,
       true,
       {std::string(72, 'x') + "\t"},
       {{2, 11, std::string(72, 'x') + std::string(6, ' ')}, {2, 12, std::string(78, '.')}},
       2,
       12},
      {"backspace and bell", 2, 11, false, {"\b\aab\b"}, {{2, 11, "a  "}}, 3, 11},
      {"backspace stops at the left edge",
       2,
       11,
       false,
       {"\b\aab\b", "\b\b\b"},
       {{2, 11, " "}},
       2,
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tui::CellScreen screen;
    if (c.dotted) screen.Fill(1, 1, 80, 25, tui::Cell{'.', 0x07});
    screen.SetCursor(c.startColumn, c.startRow);
    RunnerDrawing drawing(screen, kInside, kAttr);
    // The pieces go through the same drawing, so the second one continues where the first stopped.
    for (const std::string& draw : c.draws) drawing.Draw(draw);
    for (const Text& t : c.texts)
      EXPECT_EQ(screen.TextAt(t.column, t.row, static_cast<int>(t.text.size())), t.text)
          << "at " << t.column << "," << t.row;
    EXPECT_EQ(drawing.Column(), c.column);
    EXPECT_EQ(drawing.Row(), c.row);
    EXPECT_EQ(screen.CursorColumn(), c.column);
    EXPECT_EQ(screen.CursorRow(), c.row);
    if (c.firstCellDrawn) {
      EXPECT_EQ(screen.Get(2, 11).attr, kAttr);
    }
  }
}

// A line feed alone goes to the left edge of the next line (Linux programs end their lines
// with it); on the bottom row it scrolls the rectangle.
TEST(RunnerDrawing, LineFeedOnTheBottomRowScrollsAndGoesToTheLeftEdge) {
  tui::CellScreen screen;
  screen.Put(40, 25, 'F', 0x07);  // below the rectangle: must not move
  screen.SetCursor(2, 11);
  RunnerDrawing drawing(screen, kInside, kAttr);
  for (int row = 11; row <= 24; ++row) {
    drawing.Draw(std::string(1, static_cast<char>('A' + row - 11)));
    if (row < 24) drawing.Draw("\r\n");
  }
  drawing.Draw("\n");
  EXPECT_EQ(drawing.Row(), 24);
  EXPECT_EQ(drawing.Column(), 2);
  EXPECT_EQ(Inside(screen, 11), Padded("B"));
  EXPECT_EQ(Inside(screen, 23), Padded("N"));
  EXPECT_EQ(Inside(screen, 24), Padded(""));
  EXPECT_EQ(screen.Get(5, 24).attr, kAttr);
  EXPECT_EQ(screen.Get(40, 25).ch, 'F');
  drawing.Draw("x");
  EXPECT_EQ(Inside(screen, 24), Padded("x"));
}

// unzip's listing, LF line ends: each line at the left edge, no staircase; CR LF draws
// the same.
TEST(RunnerDrawing, LinesEndedByLineFeedOrByReturnAndLineFeedDrawAlike) {
  for (const char* end : {"\n", "\r\n"}) {
    tui::CellScreen screen;
    screen.SetCursor(2, 11);
    RunnerDrawing drawing(screen, kInside, kAttr);
    for (const char* line :
         {"Archive:  MYBBS.DL", "  inflating: MYBBS.LST", "  inflating: MYBBS.ml"})
      drawing.Draw(std::string(line) + end);
    EXPECT_EQ(Inside(screen, 11), Padded("Archive:  MYBBS.DL")) << end;
    EXPECT_EQ(Inside(screen, 12), Padded("  inflating: MYBBS.LST")) << end;
    EXPECT_EQ(Inside(screen, 13), Padded("  inflating: MYBBS.ml")) << end;
    EXPECT_EQ(drawing.Row(), 14);
    EXPECT_EQ(drawing.Column(), 2);
  }
}

TEST(RunnerDrawing, TabStopsEveryEightColumnsFromTheLeftEdge) {
  struct Case {
    std::string before;
    int column;  // after the tab
  };
  // The stops are at columns 2, 10, 18 and so on, counted from the rectangle and not from the
  // screen. After seven letters the cursor is in column 9 and moves one step; after eight it is
  // already on a stop and goes on to 18.
  const Case cases[] = {{"", 10}, {"a", 10}, {"abcdefg", 10}, {"abcdefgh", 18}, {"abcdefghi", 18}};
  for (const Case& c : cases) {
    tui::CellScreen screen;
    screen.Fill(1, 1, 80, 25, tui::Cell{'.', 0x07});
    screen.SetCursor(2, 11);
    RunnerDrawing drawing(screen, kInside, kAttr);
    drawing.Draw(c.before + "\t");
    EXPECT_EQ(drawing.Column(), c.column) << c.before;
    // The cells the tab passed over: after "a" these are 10 - 2 - 1 = 7. The dots filled in before
    // prove that the tab writes blanks and doesn't just move the cursor.
    int blanks = c.column - 2 - static_cast<int>(c.before.size());
    EXPECT_EQ(screen.TextAt(2 + static_cast<int>(c.before.size()), 11, blanks),
              std::string(static_cast<size_t>(blanks), ' '))
        << c.before;
  }
}

}  // namespace
}  // namespace zr::door
