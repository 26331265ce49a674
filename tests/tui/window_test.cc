/*
 * Opens, moves, writes to and closes windows on the program-wide screen and compares the resulting
 * cells. Open windows form a stack in which a window keeps what it covers, so closing and moving
 * work on the top one alone. Rectangles hold the first and last column and row inclusively, while
 * positions inside a window count from 1 at the interior's corner.
 */
#include "tui/window.h"

#include "tui_fixture.h"

namespace zr::tui {
namespace {

class WindowTest : public TuiTest {
 protected:
  // Three different attributes for text, frame and title, so a cell's colour shows which part drew
  // it.
  static WindowStyle Style(std::string title = "") {
    WindowStyle style;
    style.textAttr = 0x1E;
    style.frameAttr = 0x0E;
    style.titleAttr = 0x0F;
    style.title = std::move(title);
    return style;
  }
};

TEST_F(WindowTest, OpenDrawsFrameTitleAndClearedInterior) {
  WindowStyle style = Style(" Hi ");
  style.frame = kDoubleFrame;
  Window window(Rect{10, 5, 21, 8}, style);
  window.Open();
  const CellScreen& s = Screen();
  // The interior is 10 wide and the title takes 4 with its blanks, which leaves 3 line characters
  // on either side.
  EXPECT_EQ(s.TextAt(10, 5, 12), "\xC9\xCD\xCD\xCD Hi \xCD\xCD\xCD\xBB");
  EXPECT_EQ(s.TextAt(10, 6, 12), "\xBA          \xBA");
  EXPECT_EQ(s.TextAt(10, 8, 12), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(s.Get(10, 5).attr, 0x0E);
  EXPECT_EQ(s.Get(14, 5).attr, 0x0F);  // the title's first blank
  EXPECT_EQ(s.Get(13, 5).attr, 0x0E);
  EXPECT_EQ(s.Get(11, 6).attr, 0x1E);
  EXPECT_EQ(window.Inner(), (Rect{11, 6, 20, 7}));
  // Opening also puts the cursor on the first interior cell.
  EXPECT_EQ(s.CursorColumn(), 11);
  EXPECT_EQ(s.CursorRow(), 6);
}

TEST_F(WindowTest, LeftTitleAndClippedTitle) {
  WindowStyle style = Style("Title");
  style.titleAlign = TitleAlign::kLeft;
  Window left(Rect{1, 1, 10, 3}, style);
  left.Open();
  EXPECT_EQ(Screen().TextAt(1, 1, 10), "\xDATitle\xC4\xC4\xC4\xBF");
  style.title = "A very long title";
  Window clipped(Rect{1, 5, 6, 7}, style);
  clipped.Open();
  // Four interior columns keep four characters of the title. The literal is split because the A
  // after \xDA would otherwise be read as a further hex digit.
  EXPECT_EQ(Screen().TextAt(1, 5, 6),
            "\xDA"
            "A ve\xBF");
}

TEST_F(WindowTest, CloseRestoresAndOnlyTheTopCloses) {
  FillPattern();
  const CellScreen before = Screen();
  Window lower(Rect{5, 5, 30, 15}, Style());
  Window upper(Rect{20, 10, 50, 20}, Style());
  lower.Open();
  // Taken between the two openings: closing the upper window must bring back the lower one, not
  // the original pattern.
  const CellScreen withLower = Screen();
  upper.Open();
  EXPECT_EQ(Windows().Size(), 2);
  // A refused Close() changes nothing. Restoring the lower window's background now would paint
  // over the upper one.
  EXPECT_FALSE(lower.Close());
  EXPECT_TRUE(lower.IsOpen());
  EXPECT_TRUE(upper.Close());
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Screen().RowText(r), withLower.RowText(r));
  EXPECT_TRUE(lower.Close());
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(Screen().Get(c, r), before.Get(c, r)) << c << "," << r;
  EXPECT_EQ(Windows().Size(), 0);
}

TEST_F(WindowTest, DestroyingALowerWindowClosesTheOnesAboveFirst) {
  FillPattern();
  const CellScreen before = Screen();
  // Declared outside the block so that it outlives the lower window, and its state can be asked
  // after the lower one's destructor has run.
  Window upper(Rect{20, 10, 50, 20}, Style());
  {
    Window lower(Rect{5, 5, 30, 15}, Style());
    lower.Open();
    upper.Open();
  }
  EXPECT_FALSE(upper.IsOpen());
  EXPECT_EQ(Windows().Size(), 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Screen().RowText(r), before.RowText(r));
}

TEST_F(WindowTest, WritingIsClippedAndMovesTheCursor) {
  Window window(Rect{1, 1, 8, 4}, Style());
  window.Open();
  window.WriteText("abc");
  EXPECT_EQ(window.WhereX(), 4);
  window.WriteText("defghij");  // interior is 6 wide
  // The cursor was at 4, so d, e and f fill columns 4 to 6 and the rest is dropped. The frame in
  // column 8 stays intact.
  EXPECT_EQ(Screen().TextAt(2, 2, 7), "abcdef\xB3");
  window.GotoXY(2, 2);
  window.WriteText("Z", 0x4F);
  // Interior position (2, 2) is screen cell (3, 3), as the frame takes one column and one row.
  EXPECT_EQ(Screen().Get(3, 3), (Cell{'Z', 0x4F}));
  EXPECT_EQ(Screen().CursorColumn(), 4);
  EXPECT_EQ(Screen().CursorRow(), 3);
  window.WriteAt(1, 3, "outside", 0x1E);  // row 3 is the frame: nothing written
  EXPECT_EQ(Screen().Get(2, 4).ch, 0xC4);
  window.GotoXY(3, 1);
  window.ClearToEndOfLine();
  EXPECT_EQ(Screen().TextAt(2, 2, 6), "ab    ");
}

TEST_F(WindowTest, ScrollUpMovesRowsAndBlanksTheBottom) {
  WindowStyle style = Style();
  // Without a frame the interior is the whole rectangle, so window and screen positions agree
  // here.
  style.framed = false;
  Window window(Rect{1, 1, 3, 3}, style);
  window.Open();
  window.WriteAt(1, 1, "111", 0x1E);
  window.WriteAt(1, 2, "222", 0x1E);
  window.WriteAt(1, 3, "333", 0x1E);
  window.ScrollUp();
  EXPECT_EQ(Screen().TextAt(1, 1, 3), "222");
  EXPECT_EQ(Screen().TextAt(1, 2, 3), "333");
  EXPECT_EQ(Screen().TextAt(1, 3, 3), "   ");
  // Scrolling by more rows than the window has must just leave it blank.
  window.ScrollUp(10);
  EXPECT_EQ(Screen().TextAt(1, 1, 3), "   ");
}

TEST_F(WindowTest, MoveAndResizeKeepTheStackRight) {
  FillPattern();
  const CellScreen before = Screen();
  Window lower(Rect{1, 1, 10, 5}, Style());
  Window upper(Rect{30, 10, 40, 15}, Style());
  lower.Open();
  upper.Open();
  EXPECT_FALSE(lower.MoveTo(2, 2));  // not the top
  EXPECT_TRUE(upper.MoveTo(50, 12));
  EXPECT_EQ(upper.Outer(), (Rect{50, 12, 60, 17}));
  // Columns 30 to 40 of row 10, where the upper window's top edge was: the move has to put the
  // background back there.
  EXPECT_EQ(Screen().RowText(10).substr(29, 11), before.RowText(10).substr(29, 11));
  EXPECT_EQ(Screen().Get(50, 12).ch, 0xDA);
  // At full size the upper window covers the lower one too. The final comparison fails if moving
  // or resizing kept a wrong picture of what lies below.
  EXPECT_TRUE(upper.Resize(Rect{1, 1, 80, 25}));
  EXPECT_EQ(Screen().Get(80, 25).ch, 0xD9);
  upper.Close();
  lower.Close();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Screen().RowText(r), before.RowText(r));
}

TEST_F(WindowTest, NoisyWindowsSoundOnOpenAndClose) {
  int hooked = 0;  // outlives the window, whose destructor may sound
  WindowStyle style = Style();
  style.noisy = true;
  Window window(Rect{1, 1, 5, 5}, style);
  window.Open();
  window.Close();
  EXPECT_EQ(terminal_->BellCount(), 2);
  // The hook takes the place of the terminal's bell: the next opening raises hooked, and the bell
  // count stays at 2.
  SetBeepHook([&] { ++hooked; });
  window.Open();
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(terminal_->BellCount(), 2);
}

}  // namespace
}  // namespace zr::tui
