// The memo viewer under the UTF-8 and ANSI renderings: characters in their cells, colours
// from the sequences, the text's own bytes for blocks, and the raw form on demand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/memo_view.h"
#include "tui/unicode_text.h"

namespace zr::tui {
namespace {

constexpr uint8_t kText = 0x17, kControl = 0x1C, kBlock = 0x70;

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

MemoSettings Settings(TextRendering rendering) {
  MemoSettings s;
  s.area = {1, 1, 12, 3};
  s.textAttr = kText;
  s.controlAttr = kControl;
  s.blockAttr = kBlock;
  s.rendering = rendering;
  return s;
}

constexpr TextRendering kUtf8Ansi{TextCoding::kUtf8, true};
constexpr TextRendering kUtf8Raw{TextCoding::kUtf8, false};

TEST(MemoRenderingTest, Utf8CharactersTakeTheirCellsAndColumns) {
  const std::vector<uint8_t> text = Bytes("Caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD!\r\nx\x1A");
  MemoView view(text, Settings(kUtf8Ansi));
  CellScreen screen(12, 3);
  view.Draw(screen);
  EXPECT_EQ(screen.RowUtf8(1), "Caf\u00E9 \u4F60\u597D!  ");
  view.Execute(memo::kLineEnd);
  EXPECT_EQ(view.CursorColumn(), 10);  // 4 + 1 + 2 + 2 + 1 cells, not 13 bytes
  EXPECT_EQ(view.CursorOffset(), 13u);
  view.MarkBlockBegin();
  view.Execute(memo::kLineStart);
  view.MarkBlockBegin();
  view.MarkBlockEnd();
  // The block is the text's own bytes.
  EXPECT_EQ(view.BlockBytes(), Bytes("Caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD!\r\n"));
}

TEST(MemoRenderingTest, TheCursorStepsOverWholeCharactersAndSequences) {
  const std::vector<uint8_t> text = Bytes("a\xC3\xA9\x1B[31mb\xE4\xBD\xA0\x1A");
  MemoView view(text, Settings(kUtf8Ansi));
  // Offsets: a 0, e acute 1-2, the sequence 3-7, b 8, the CJK character 9-11, the end 12.
  const size_t right[] = {1, 8, 9, 12, 12};  // right of a, of e acute and the sequence, ...
  for (size_t expected : right) {
    view.Execute(memo::kCharRight);
    EXPECT_EQ(view.CursorOffset(), expected);
  }
  const size_t left[] = {9, 8, 1, 0, 0};  // back over the sequence with the e acute
  for (size_t expected : left) {
    view.Execute(memo::kCharLeft);
    EXPECT_EQ(view.CursorOffset(), expected);
  }
}

TEST(MemoRenderingTest, AnsiColoursAreRenderedOrShownRaw) {
  const std::vector<uint8_t> text = Bytes("\x1B[1;31mRed\x1B[0m ok\x1B[2J\r\n\x1B]0;t\x07z\x1A");
  MemoView view(text, Settings(kUtf8Ansi));
  CellScreen screen(12, 3);
  view.Draw(screen);
  EXPECT_EQ(screen.RowText(1), "Red ok      ");
  EXPECT_EQ(screen.Get(1, 1).attr, 0x1C);  // bright red on the text's blue
  EXPECT_EQ(screen.Get(5, 1).attr, kText);
  EXPECT_EQ(screen.RowText(2), "z           ");
  view.SetRendering(kUtf8Raw);
  view.Draw(screen);
  EXPECT_EQ(screen.RowText(1), "\x1B[1;31mRed\x1B[");
  EXPECT_EQ(screen.Get(1, 1).attr, kControl);
  EXPECT_EQ(screen.Get(2, 1).attr, kText);
}

TEST(MemoRenderingTest, ColoursCarryOverLineBreaksAndTheBlockWins) {
  const std::vector<uint8_t> text = Bytes("\x1B[32mgreen\r\nstill\x1B[m\x1A");
  MemoView view(text, Settings({TextCoding::kCp437, true}));
  view.Execute(memo::kLineDown);
  view.MarkBlockBegin();
  view.MarkBlockEnd();
  CellScreen screen(12, 3);
  view.Draw(screen);
  EXPECT_EQ(screen.Get(1, 1).attr, 0x12);
  EXPECT_EQ(screen.RowText(2).substr(0, 5), "still");
  EXPECT_EQ(screen.Get(1, 2).attr, kBlock);
}

TEST(MemoRenderingTest, WideCharacterCutByTheEdgeShowsAReplacement) {
  // Eleven narrow cells, then a wide character whose right half falls outside the view.
  const std::vector<uint8_t> text = Bytes("abcdefghijk\xE4\xBD\xA0\x1A");
  MemoView view(text, Settings(kUtf8Ansi));
  CellScreen screen(12, 3);
  view.Draw(screen);
  EXPECT_EQ(screen.RowUtf8(1), "abcdefghijk\uFFFD");
}

}  // namespace
}  // namespace zr::tui
