#include "tui/cell_screen.h"

#include <gtest/gtest.h>

#include "tui/headless_terminal.h"

namespace zr::tui {
namespace {

TEST(CellScreenTest, WritesAreClippedToTheGrid) {
  CellScreen screen(10, 3);
  screen.Write(8, 1, "abcdef", 0x1E);
  EXPECT_EQ(screen.RowText(1), "       abc");
  EXPECT_EQ(screen.Get(10, 1), (Cell{'c', 0x1E}));
  screen.Write(-1, 2, "xyz", 0x07);
  EXPECT_EQ(screen.TextAt(1, 2, 2), "z ");
  screen.Put(0, 1, 'q', 0x07);
  screen.Put(11, 1, 'q', 0x07);
  screen.Put(1, 4, 'q', 0x07);
  EXPECT_EQ(screen.Get(0, 1), Cell{});
  EXPECT_EQ(screen.TextAt(9, 3, 4), "    ");  // beyond the edge reads blank
  screen.Fill(-5, -5, 50, 50, Cell{'#', 0x70});
  EXPECT_EQ(screen.RowText(3), "##########");
}

TEST(CellScreenTest, ResizeKeepsWhatStaysInside) {
  CellScreen screen(4, 2);
  screen.Write(1, 1, "abcd", 0x1E);
  screen.Write(1, 2, "efgh", 0x1E);
  screen.Resize(2, 3);
  EXPECT_EQ(screen.RowText(1), "ab");
  EXPECT_EQ(screen.RowText(2), "ef");
  EXPECT_EQ(screen.RowText(3), "  ");
  EXPECT_EQ(screen.Get(1, 3).attr, 0x07);
}

TEST(HeadlessTerminalTest, ScriptRunsOutLoudly) {
  HeadlessTerminal terminal;
  terminal.PushText("a\r");
  terminal.PushKeys({kF1});
  EXPECT_EQ(terminal.ReadKey(-1), KeyOfChar('a'));
  EXPECT_EQ(terminal.ReadKey(100), kEnter);
  EXPECT_EQ(terminal.ReadKey(0), kF1);
  EXPECT_EQ(terminal.ReadKey(0), std::nullopt);  // a look finds nothing
  EXPECT_THROW(terminal.ReadKey(100), KeyScriptExhausted);
  EXPECT_THROW(terminal.ReadKey(-1), KeyScriptExhausted);
}

}  // namespace
}  // namespace zr::tui
