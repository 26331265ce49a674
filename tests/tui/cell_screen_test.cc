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

TEST(CellScreenTest, CodePageBytesReadBackAsUnicode) {
  CellScreen screen(8, 1);
  screen.Write(1, 1, "\xC9\xCD\x01\x82x\x7F", 0x07);
  EXPECT_EQ(screen.RowText(1), "\xC9\xCD\x01\x82x\x7F  ");
  EXPECT_EQ(screen.RowUtf8(1), "\u2554\u2550\u263A\u00E9x\u2302  ");
  EXPECT_EQ(screen.Get(1, 1).glyph, 0u);
}

TEST(CellScreenTest, Utf8TextTakesItsCells) {
  CellScreen screen(10, 1);
  EXPECT_EQ(screen.WriteUtf8(1, 1, "Caf\xC3\xA9 \xE4\xBD\xA0\xE2\x82\xAC", 0x1E), 8);
  EXPECT_EQ(screen.RowUtf8(1), "Caf\u00E9 \u4F60\u20AC  ");
  // A character the code page has is stored as its byte; others as themselves.
  EXPECT_EQ(screen.Get(4, 1), (Cell{0x82, 0x1E}));
  EXPECT_EQ(screen.Get(6, 1), (Cell{'?', 0x1E, 0x4F60}));
  EXPECT_TRUE(screen.Get(7, 1).IsWideTail());
  EXPECT_EQ(screen.RowText(1), "Caf\x82 ???  ");
}

TEST(CellScreenTest, Utf8TextStopsAtItsCellLimit) {
  CellScreen screen(10, 1);
  // A wide character that would cross the limit is left out whole.
  EXPECT_EQ(screen.WriteUtf8(1, 1, "ab\xE4\xBD\xA0\xE5\xA5\xBD", 0x07, 5), 4);
  EXPECT_EQ(screen.RowUtf8(1), "ab\u4F60      ");
}

TEST(CellScreenTest, ForbiddenAndBrokenCharactersShowTheReplacementGlyph) {
  CellScreen screen(8, 1);
  // U+009B (CSI), U+202E (right-to-left override), an invalid byte, and a wide character
  // without room for its right half.
  screen.WriteUtf8(1, 1, "\xC2\x9B\xE2\x80\xAE\xFF", 0x07);
  screen.WriteUtf8(8, 1, "\xE4\xBD\xA0", 0x07);
  EXPECT_EQ(screen.RowUtf8(1), "\uFFFD\uFFFD\uFFFD    \uFFFD");
  // Controls and DEL keep their code page 437 glyphs.
  screen.WriteUtf8(1, 1, "\x1B\x07\x7F", 0x07);
  EXPECT_EQ(screen.RowText(1).substr(0, 3), "\x1B\x07\x7F");
}

TEST(CellScreenTest, OverwrittenHalvesOfAWideCharacter) {
  CellScreen screen(6, 1);
  screen.WriteUtf8(1, 1, "\xE4\xBD\xA0\xE5\xA5\xBD", 0x07);
  EXPECT_EQ(screen.ShownGlyph(1, 1), 0x4F60u);
  EXPECT_EQ(screen.ShownGlyph(2, 1), 0u);  // covered by its left half
  screen.Put(2, 1, 'x', 0x07);             // right half of the first one overwritten
  screen.Put(3, 1, 'y', 0x07);             // left half of the second one overwritten
  EXPECT_EQ(screen.RowUtf8(1), "\uFFFDxy   ");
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
