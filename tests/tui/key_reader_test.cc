#include "tui/key_reader.h"

#include <tuple>
#include <vector>

#include "tui_fixture.h"

namespace zr::tui {
namespace {

class KeyReaderTest : public TuiTest {};

TEST_F(KeyReaderTest, BufferedKeysComeBeforeTheTerminal) {
  terminal_->PushKeys({kF1, kF2});
  PushKeys({kEnter, kEsc});
  PushText("ab");
  std::vector<KeyCode> read;
  for (int i = 0; i < 6; ++i) read.push_back(ReadKey());
  // PushText turns characters into full key codes: 'a' becomes 0x1E61, scan code 0x1E above
  // character 0x61.
  EXPECT_EQ(read, (std::vector<KeyCode>{kEnter, kEsc, 0x1E61, 0x3062, kF1, kF2}));
  EXPECT_THROW(ReadKey(), KeyScriptExhausted);
}

TEST_F(KeyReaderTest, RefreshesBeforeWaitingButNotForBufferedKeys) {
  Screen().Write(1, 1, "hello", 0x1E);
  PushKey(kEnter);
  ReadKey();
  EXPECT_EQ(terminal_->PresentCount(), 0);
  terminal_->PushKey(kEnter);
  ReadKey();
  EXPECT_EQ(terminal_->PresentCount(), 1);
  EXPECT_EQ(terminal_->RowText(1).substr(0, 5), "hello");
  EXPECT_EQ(terminal_->AttrAt(1, 1), 0x1E);
}

TEST_F(KeyReaderTest, KeyPressedLooksWithoutLosingTheKey) {
  EXPECT_FALSE(KeyPressed());
  terminal_->PushKey(kF3);
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), kF3);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadRawKeyFor(0), std::nullopt);
}

TEST_F(KeyReaderTest, TheRoutineCanBeReplacedAsAWhole) {
  terminal_->PushKeys({AltKey('D'), kEnter});
  int pressedCalls = 0;
  // Like the macro reader: swallows Alt-D, passes everything else on.
  SetKeyReader(
      [] {
        for (;;) {
          KeyCode key = ReadRawKey();
          if (key != AltKey('D')) return key;
        }
      },
      [&] {
        ++pressedCalls;
        return true;
      });
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(pressedCalls, 1);
  EXPECT_EQ(ReadKey(), kEnter);
  // A null routine brings back the built-in pair: Alt-D comes through again, and KeyPressed no
  // longer answers true with nothing waiting.
  SetKeyReader(nullptr);
  terminal_->PushKey(AltKey('D'));
  EXPECT_EQ(ReadKey(), AltKey('D'));
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeyReaderTest, MousePositionIsKept) {
  terminal_->PushMouse(kMouseLeft, 12, 7);
  EXPECT_EQ(ReadKey(), kMouseLeft);
  EXPECT_EQ(MouseColumn(), 12);
  EXPECT_EQ(MouseRow(), 7);
}

TEST_F(KeyReaderTest, InstallingStartsAfresh) {
  PushKey(kEnter);
  SetKeyReader([] { return kEsc; });
  HeadlessTerminal& fresh = InstallHeadless(43);
  EXPECT_EQ(Screen().Rows(), 43);
  EXPECT_EQ(Screen().Columns(), 80);
  // Neither the buffered Enter nor the replaced reader's Esc may survive the installation, so F5
  // is the first key read.
  fresh.PushKey(kF5);
  EXPECT_EQ(ReadKey(), kF5);
}

TEST_F(KeyReaderTest, SuspendAndResumeShowTheWholeScreenAgain) {
  SuspendScreen();
  EXPECT_TRUE(terminal_->Suspended());
  ResumeScreen();
  EXPECT_FALSE(terminal_->Suspended());
  EXPECT_EQ(terminal_->SuspendCount(), 1);
  EXPECT_EQ(terminal_->PresentCount(), 1);
}

TEST_F(KeyReaderTest, ResizeRedrawsAtTheNextRead) {
  terminal_->SetSize(100, 30);
  terminal_->PushKey(kEnter);
  ReadKey();
  EXPECT_EQ(terminal_->PresentCount(), 2);  // once before waiting, once for the resize
  EXPECT_EQ(Screen().Rows(), 30);           // the grid takes the terminal's rows
  EXPECT_EQ(Screen().Columns(), 80);        // and keeps its 80 columns
}

// Below 80 x 25 the grid waits as it was (the terminal shows its notice), and takes the
// rows again once the terminal is large enough.
TEST_F(KeyReaderTest, TheGridFollowsOnlySizesOfAtLeast80By25) {
  for (auto [columns, rows, expected] :
       {std::tuple{80, 40, 40}, {80, 24, 40}, {79, 30, 40}, {90, 26, 26}, {80, 25, 25}}) {
    terminal_->SetSize(columns, rows);
    terminal_->PushKey(kEsc);  // a key that acts under the notice too
    ReadKey();
    EXPECT_EQ(Screen().Rows(), expected) << columns << " x " << rows;
  }
}

}  // namespace
}  // namespace zr::tui
