/*
 * Runs a pick list against a scripted terminal and checks what it returns and what it draws. Each
 * test queues its keys or clicks first, because RunPickList takes them while it runs. Some scripts
 * end with a key or click that leaves the list; others run out on purpose, so that
 * KeyScriptExhausted ends the run and the last picture can be read from the terminal. Item numbers
 * start at 1 and run across the columns before going down.
 */
#include "tui/pick_list.h"

#include <string>
#include <vector>

#include "tui_fixture.h"

namespace zr::tui {
namespace {

constexpr PickColors kColors{0x1E, 0x0E, 0x0F, 0x4E};

std::string ItemText(int item) {
  return "Item" + std::to_string(item);
}

struct PickCase {
  const char* name;
  Rect outer;
  int count;
  int start;
  std::vector<KeyCode> keys;
  bool picked;
  // Compared even when picked is false: the list then reports the item under the bar, or 0 when it
  // is empty.
  int item;
};

class PickListTest : public TuiTest {};

TEST_F(PickListTest, Navigation) {
  const Rect narrow{10, 5, 25, 11};  // one column, five rows
  const Rect wide{1, 1, 42, 6};      // items of 6 + 2 cells: five columns, four rows
  // In the wide list down adds 5, so from item 9 of 12 it would reach 14 and the bar stays at 9;
  // the control keys X, D and E go from 1 to 6, 7 and 2. A page in the narrow list is its 5 rows,
  // so 1 goes to 6.
  const PickCase cases[] = {
      {"enter picks the start item", narrow, 30, 3, {kEnter}, true, 3},
      {"start is clamped", narrow, 30, 99, {kEnter}, true, 30},
      {"down and up", narrow, 30, 1, {kDown, kDown, kUp, kEnter}, true, 2},
      {"up stops at the first", narrow, 30, 1, {kUp, kEnter}, true, 1},
      {"down stops at the last", narrow, 3, 3, {kDown, kEnter}, true, 3},
      {"page down moves a window", narrow, 30, 1, {kPgDn, kEnter}, true, 6},
      {"page up stops at the first", narrow, 30, 4, {kPgUp, kEnter}, true, 1},
      {"end and home", narrow, 30, 7, {kEnd, kEnter}, true, 30},
      {"home", narrow, 30, 7, {kHome, kEnter}, true, 1},
      {"esc leaves on the bar's item", narrow, 30, 5, {kDown, kEsc}, false, 6},
      {"right button leaves", narrow, 30, 5, {kMouseRight}, false, 5},
      {"down moves a row in columns", wide, 30, 1, {kDown, kEnter}, true, 6},
      {"right moves an item in columns", wide, 30, 5, {kRight, kEnter}, true, 6},
      {"down stops above a short last row", wide, 12, 9, {kDown, kEnter}, true, 9},
      {"control diamond", wide, 30, 1, {CtrlKey('X'), CtrlKey('D'), CtrlKey('E'), kEnter}, true, 2},
      {"nothing to pick", narrow, 0, 1, {kEnter, kDown, kEsc}, false, 0},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (KeyCode key : c.keys) terminal_->PushKey(key);
    const PickResult result = RunPickList(ItemText, c.count, c.outer, "Pick", kColors, c.start);
    EXPECT_EQ(result.picked, c.picked);
    EXPECT_EQ(result.item, c.item);
    // A key left over would mean that the list closed too early. For the empty list this also
    // shows that Enter and Down do not leave it.
    EXPECT_EQ(terminal_->PendingKeys(), 0u);
    EXPECT_EQ(Windows().Size(), 0);
  }
}

TEST_F(PickListTest, DrawsTitleItemsAndBarAndScrolls) {
  FillPattern();
  // Kept by value, so the last loop compares with the rows as they were before the list ran.
  const CellScreen before = Screen();
  terminal_->PushKeys({kDown, kDown, kDown, kDown, kDown, kDown});  // to item 8
  EXPECT_THROW(RunPickList(ItemText, 30, Rect{10, 5, 25, 11}, " Files ", kColors, 2),
               KeyScriptExhausted);
  // The list was drawn while waiting for the next key, then closed by the exception.
  const CellScreen& shown = terminal_->Shown();
  // The title takes 7 of the 14 inner cells; the other 7 are split 3 before and 4 after.
  EXPECT_EQ(shown.TextAt(10, 5, 16), "\xDA\xC4\xC4\xC4 Files \xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(shown.Get(15, 5).attr, kColors.title);
  EXPECT_EQ(shown.Get(10, 5).attr, kColors.border);
  // Items 4..8 are shown, 8 on the last line under the bar.
  EXPECT_EQ(shown.TextAt(11, 6, 14), " Item4        ");
  EXPECT_EQ(shown.TextAt(11, 10, 14), " Item8        ");
  EXPECT_EQ(shown.Get(11, 10).attr, kColors.bar);
  EXPECT_EQ(shown.Get(24, 10).attr, kColors.bar);
  EXPECT_EQ(shown.Get(11, 9).attr, kColors.text);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Screen().RowText(r), before.RowText(r));
}

TEST_F(PickListTest, ItemsRunAcrossColumns) {
  terminal_->PushKey(kRight);
  EXPECT_THROW(RunPickList(ItemText, 12, Rect{1, 1, 42, 6}, "", kColors, 1), KeyScriptExhausted);
  const CellScreen& shown = terminal_->Shown();
  EXPECT_EQ(shown.TextAt(2, 2, 40), " Item1   Item2   Item3   Item4   Item5  ");
  EXPECT_EQ(shown.TextAt(2, 4, 16), " Item11  Item12 ");
  // Each item takes 8 cells from column 2 on, so item 2 starts at 10.
  EXPECT_EQ(shown.Get(10, 2).attr, kColors.bar);  // item 2
  EXPECT_EQ(shown.Get(2, 2).attr, kColors.text);
}

TEST_F(PickListTest, AskedForColumnsShareTheWidth) {
  // 40 inner columns in 3 columns of 13; item 4 starts the second line.
  terminal_->PushKeys({kDown, kEnter});
  PickResult result = RunPickList(ItemText, 7, Rect{1, 1, 42, 6}, "", kColors, 1, 3);
  EXPECT_TRUE(result.picked);
  EXPECT_EQ(result.item, 4);
  const CellScreen& shown = terminal_->Shown();
  EXPECT_EQ(shown.TextAt(2, 2, 39), " Item1        Item2        Item3       ");
  EXPECT_EQ(shown.TextAt(2, 4, 13), " Item7       ");
}

TEST_F(PickListTest, LeftButtonPicksTheItemUnderIt) {
  terminal_->PushMouse(kMouseLeft, 19, 3);  // second line, third column: item 8
  // Column 19 lies (19 - 2) / 8 = 2 whole items in, and row 3 is one row of 5 down, which gives 5
  // + 2 + 1 = 8. The click picks without Enter.
  const PickResult result = RunPickList(ItemText, 12, Rect{1, 1, 42, 6}, "", kColors, 1);
  EXPECT_TRUE(result.picked);
  EXPECT_EQ(result.item, 8);
  terminal_->PushMouse(kMouseLeft, 60, 3);  // outside: ignored
  // The list stays open after the ignored click, so Esc has to end the run.
  terminal_->PushKey(kEsc);
  EXPECT_FALSE(RunPickList(ItemText, 12, Rect{1, 1, 42, 6}, "", kColors, 1).picked);
}

// A name that arrived in UTF-8 (a QWK conference) is shown as UTF-8 in its column, the
// bar over its whole width; code page 437 names beside it stay as they were.
TEST_F(PickListTest, Utf8NamesAreShownAsUtf8) {
  // The first name is 14 bytes but only 10 cells wide, so counting bytes would misplace what
  // follows it in the row.
  auto names = [](int item) {
    return item == 1 ? std::string(
                           "Gr\xc3\xbc\xc3\x9f"
                           "e \xe6\x97\xa5\xe6\x9c\xac")
                     : std::string("Caf\x82");
  };
  terminal_->PushKey(kDown);
  EXPECT_THROW(RunPickList(names, 2, Rect{10, 5, 30, 9}, "", kColors, 1), KeyScriptExhausted);
  const CellScreen& shown = terminal_->Shown();
  EXPECT_NE(shown.RowUtf8(6).find(" Gr\xc3\xbc\xc3\x9f"
                                  "e \xe6\x97\xa5\xe6\x9c\xac "),
            std::string::npos);
  EXPECT_EQ(shown.TextAt(11, 7, 5), " Caf\x82");
  EXPECT_EQ(shown.Get(11, 7).attr, kColors.bar);
  EXPECT_EQ(shown.Get(11, 6).attr, kColors.text);
  EXPECT_EQ(shown.Get(29, 6).attr, kColors.text);
}

}  // namespace
}  // namespace zr::tui
