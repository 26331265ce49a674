#include "door/runner_drawing.h"

#include <gtest/gtest.h>

namespace zr::door {
namespace {

// The archiver window's inside: columns 2 to 79 (78 columns), rows 11 to 24.
constexpr OutputRect kInside{2, 11, 79, 24};
constexpr uint8_t kAttr = 0x1E;

std::string Inside(const tui::CellScreen& screen, int row) {
  return screen.TextAt(2, row, 78);
}

std::string Padded(const std::string& text) {
  return text + std::string(78 - text.size(), ' ');
}

TEST(RunnerDrawing, StartsAtTheCursorClampedIntoTheRectangle) {
  struct Case {
    int column, row, expectColumn, expectRow;
  };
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

TEST(RunnerDrawing, ReturnOverwritesTheLine) {
  tui::CellScreen screen;
  screen.SetCursor(1, 1);
  RunnerDrawing drawing(screen, kInside, kAttr);
  drawing.Draw("abc\rd");
  EXPECT_EQ(screen.TextAt(2, 11, 4), "dbc ");
  EXPECT_EQ(screen.Get(2, 11).attr, kAttr);
  EXPECT_EQ(screen.CursorColumn(), 3);
  EXPECT_EQ(screen.CursorRow(), 11);
}

TEST(RunnerDrawing, EightyCharactersWrapAfter78) {
  tui::CellScreen screen;
  screen.SetCursor(2, 11);
  RunnerDrawing drawing(screen, kInside, kAttr);
  std::string line;
  for (int i = 0; i < 80; ++i) line += static_cast<char>('0' + i % 10);
  drawing.Draw(line);
  EXPECT_EQ(Inside(screen, 11), line.substr(0, 78));
  EXPECT_EQ(screen.TextAt(2, 12, 3), "89 ");
  EXPECT_EQ(screen.Get(1, 11).ch, ' ');  // the frame column stays untouched
  EXPECT_EQ(screen.Get(80, 11).ch, ' ');
  EXPECT_EQ(drawing.Column(), 4);
  EXPECT_EQ(drawing.Row(), 12);
}

TEST(RunnerDrawing, LineFeedOnTheBottomRowScrollsAndKeepsTheColumn) {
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
  EXPECT_EQ(drawing.Column(), 3);
  EXPECT_EQ(Inside(screen, 11), Padded("B"));
  EXPECT_EQ(Inside(screen, 23), Padded("N"));
  EXPECT_EQ(Inside(screen, 24), Padded(""));
  EXPECT_EQ(screen.Get(5, 24).attr, kAttr);
  EXPECT_EQ(screen.Get(40, 25).ch, 'F');
  drawing.Draw("x");
  EXPECT_EQ(Inside(screen, 24), Padded(" x"));
}

TEST(RunnerDrawing, WrapBelowTheBottomRowScrolls) {
  tui::CellScreen screen;
  screen.SetCursor(79, 24);
  RunnerDrawing drawing(screen, kInside, kAttr);
  drawing.Draw("yz");
  EXPECT_EQ(screen.Get(79, 23).ch, 'y');
  EXPECT_EQ(screen.TextAt(2, 24, 2), "z ");
  EXPECT_EQ(drawing.Row(), 24);
}

TEST(RunnerDrawing, TabStopsEveryEightColumnsFromTheLeftEdge) {
  struct Case {
    std::string before;
    int column;  // after the tab
  };
  const Case cases[] = {{"", 10}, {"a", 10}, {"abcdefg", 10}, {"abcdefgh", 18}, {"abcdefghi", 18}};
  for (const Case& c : cases) {
    tui::CellScreen screen;
    screen.Fill(1, 1, 80, 25, tui::Cell{'.', 0x07});
    screen.SetCursor(2, 11);
    RunnerDrawing drawing(screen, kInside, kAttr);
    drawing.Draw(c.before + "\t");
    EXPECT_EQ(drawing.Column(), c.column) << c.before;
    int blanks = c.column - 2 - static_cast<int>(c.before.size());
    EXPECT_EQ(screen.TextAt(2 + static_cast<int>(c.before.size()), 11, blanks),
              std::string(static_cast<size_t>(blanks), ' '))
        << c.before;
  }
}

TEST(RunnerDrawing, TabNearTheRightEdgeEndsAtTheNextRowsLeftEdge) {
  // 72 characters put the cursor on the stop at offset 72 of the 78 columns: the tab
  // fills offsets 72 to 77 and the wrap to the next row's left edge is the next stop.
  tui::CellScreen screen;
  screen.Fill(1, 1, 80, 25, tui::Cell{'.', 0x07});
  screen.SetCursor(2, 11);
  RunnerDrawing drawing(screen, kInside, kAttr);
  drawing.Draw(std::string(72, 'x') + "\t");
  EXPECT_EQ(Inside(screen, 11), std::string(72, 'x') + std::string(6, ' '));
  EXPECT_EQ(drawing.Column(), 2);
  EXPECT_EQ(drawing.Row(), 12);
  EXPECT_EQ(Inside(screen, 12), std::string(78, '.'));
}

TEST(RunnerDrawing, BackspaceAndBell) {
  tui::CellScreen screen;
  screen.SetCursor(2, 11);
  RunnerDrawing drawing(screen, kInside, kAttr);
  drawing.Draw("\b\aab\b");
  EXPECT_EQ(screen.TextAt(2, 11, 3), "a  ");
  EXPECT_EQ(drawing.Column(), 3);
  drawing.Draw("\b\b\b");
  EXPECT_EQ(drawing.Column(), 2);
  EXPECT_EQ(screen.TextAt(2, 11, 1), " ");
}

}  // namespace
}  // namespace zr::door
