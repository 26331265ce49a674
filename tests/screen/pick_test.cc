/*
 * Drives the modal pick list with scripted keys on a headless terminal and checks the index
 * picked, the escape flag and the colours used. The item table is shared state outside the
 * fixture, so it is filled before each test and cleared afterwards. Keys must be queued before the
 * call, because the list reads them itself until a choice or a cancel ends it.
 */
#include "screen/pick.h"

#include "screen/program_values.h"
#include "screen_fixture.h"
#include "tui/keys.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

using testing::ScreenTest;

class PickTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ClearPickItems();
    SetPickItem(1, "ALPHA");
    SetPickItem(2, "BRAVO");
    SetPickItem(3, "CHARLIE");
  }
  void TearDown() override {
    ClearPickItems();
    ScreenTest::TearDown();
  }
};

TEST_F(PickTest, ItemTableIsNumberedFromOneTo1025) {
  SetPickItem(1025, "LAST");
  // Numbers outside 1 to 1025 are ignored when set and read back as empty text.
  SetPickItem(1026, "beyond");
  SetPickItem(0, "before");
  EXPECT_EQ(PickItemText(1), "ALPHA");
  EXPECT_EQ(PickItemText(1025), "LAST");
  EXPECT_EQ(PickItemText(1026), "");
  EXPECT_EQ(PickItemText(0), "");
  EXPECT_EQ(PickItemText(-5), "");
}

TEST_F(PickTest, EnterPicksTheItemUnderTheBar) {
  terminal_->PushKeys({tui::kRight, tui::kEnter});  // items run left to right
  int chosen = 1;
  EXPECT_TRUE(PickFromList(PickItemText, 3, 10, 5, 40, 12, "Pick a BBS", chosen));
  EXPECT_EQ(chosen, 2);
  EXPECT_FALSE(EscapedFlag);
  EXPECT_EQ(tui::Windows().Size(), 0);
  // The window is closed by now, but the terminal still shows the last picture sent to it, with
  // the list on it.
  const std::string title = terminal_->Shown().RowText(5);
  size_t at = title.find("Pick a BBS");
  ASSERT_NE(at, std::string::npos);
  // The offset from find counts from 0 and screen columns from 1, hence the + 1.
  EXPECT_EQ(terminal_->AttrAt(static_cast<int>(at) + 1, 5), ItemAttr(12));
  EXPECT_EQ(terminal_->AttrAt(10, 5), ItemAttr(11));
}

TEST_F(PickTest, StartsOnTheChosenItemAndEscSetsTheFlag) {
  terminal_->PushKey(tui::kEsc);
  int chosen = 3;
  EXPECT_FALSE(PickFromList(PickItemText, 3, 10, 5, 40, 12, "Pick", chosen));
  EXPECT_TRUE(EscapedFlag);
  EXPECT_EQ(chosen, 3);
  terminal_->PushKey(tui::kMouseRight);
  EXPECT_FALSE(PickFromList(PickItemText, 3, 10, 5, 40, 12, "Pick", chosen));
  EXPECT_TRUE(EscapedFlag);
}

TEST_F(PickTest, ListThatDoesNotFitEndsTheProgram) {
  terminal_->PushKey(tui::kEnter);
  int chosen = 1;
  // Bottom row 30 lies below the 25 rows of the terminal, so the list never opens and the queued
  // Enter is left for the fatal message.
  EXPECT_EQ(ExitCodeOf([&] { PickFromList(PickItemText, 3, 10, 20, 40, 30, "Too Low", chosen); }),
            1);
  EXPECT_TRUE(Shows("Fatal Error : Unable to Construct Pick List : Too Low"));
}

}  // namespace
}  // namespace zr::screen
