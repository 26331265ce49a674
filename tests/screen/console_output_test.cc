/*
 * Writes strings through WriteConsole at a set cursor position and compares the screen rows, the
 * cursor's end position and the bells rung with a table of expected results.
 */
#include "screen/console_output.h"

#include "screen_fixture.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

using testing::ScreenTest;

TEST_F(ScreenTest, ConsoleTextFollowsTheCursorLikeTheConsole) {
  struct Case {
    int column, row;
    std::string text;
    std::vector<std::pair<int, std::string>> rows;  // row, its first characters
    int endColumn, endRow;
  };
  const std::string wide(85, 'w');
  // A line feed also returns to column 1, so "ab" and "cd" end at column 3. A full row wraps at
  // once: 80 characters from column 1 leave the cursor at column 1 below. On row 25 a line feed
  // scrolls, moving "one" to row 24.
  const Case cases[] = {
      {1, 1, "abc\rX", {{1, "Xbc"}}, 2, 1},
      {5, 2, "ab\ncd", {{2, "    ab"}, {3, "cd"}}, 3, 3},
      {1, 4, wide, {{4, std::string(80, 'w')}, {5, "wwwww "}}, 6, 5},
      {78, 6, "abcd", {{6, std::string(77, ' ') + "abc"}, {7, "d "}}, 2, 7},
      {1, 9, std::string(80, 'x'), {{9, std::string(80, 'x')}, {10, " "}}, 1, 10},
      {1, 25, "one\ntwo", {{24, "one"}, {25, "two"}}, 4, 25},
      {1, 8, "\a\a", {{8, "  "}}, 1, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Start(25);
    tui::Screen().SetCursor(c.column, c.row);
    const int bells = terminal_->BellCount();
    WriteConsole(c.text);
    for (const auto& [row, begins] : c.rows) {
      EXPECT_EQ(tui::Screen().TextAt(1, row, static_cast<int>(begins.size())), begins)
          << "row " << row;
    }
    EXPECT_EQ(tui::Screen().CursorColumn(), c.endColumn);
    EXPECT_EQ(tui::Screen().CursorRow(), c.endRow);
    EXPECT_EQ(terminal_->BellCount() - bells,
              static_cast<int>(std::count(c.text.begin(), c.text.end(), '\a')));
  }
}

}  // namespace
}  // namespace zr::screen
