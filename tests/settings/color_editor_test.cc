#include "settings/color_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/colors.h"
#include "settings/color_table.h"
#include "settings_fixture.h"
#include "tui/ui.h"

namespace zr::settings {
namespace {

using tui::KeyCode;
using Keys = std::vector<KeyCode>;

// The screen cell of the grid entry for foreground f and background b.
int GridColumn(int f) {
  return 8 + 4 * f;
}
int GridRow(int b) {
  return 4 + 2 * b;
}

class ColorEditorTest : public testing::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    InitColors({}, false);
    for (int item = 1; item <= screen::kColorItemCount; ++item)
      screen::Colors().Set(item, ItemAttr(item));
    SetColorsChangedHook([this] { ++changes_; });
  }
  void TearDown() override {
    SetColorsChangedHook({});
    SettingsTest::TearDown();
  }
  // Runs the picker on item 1, starting from `attr`.
  bool Pick(uint8_t attr, const Keys& keys) {
    screen::Colors().Set(1, attr);
    for (KeyCode key : keys) terminal_->PushKey(key);
    return PickColor(1);
  }
  void Click(KeyCode button, int column, int row) { terminal_->PushMouse(button, column, row); }
  int changes_ = 0;
};

TEST_F(ColorEditorTest, ArrowsMouseEnterAndEsc) {
  using tui::kDown, tui::kLeft, tui::kRight, tui::kUp, tui::kEnter, tui::kEsc;
  const struct {
    const char* what;
    uint8_t start;
    Keys keys;
    bool accepted;
    uint8_t end;
  } cases[] = {
      {"left and up", 0x21, {kLeft, kUp, kEnter}, true, 0x10},
      {"left stops at foreground 0", 0x21, {kLeft, kLeft, kLeft, kEnter}, true, 0x20},
      {"up stops at background 0", 0x21, {kUp, kUp, kUp, kEnter}, true, 0x01},
      {"right stops at foreground 15", 0x0F, {kRight, kEnter}, true, 0x0F},
      {"down stops at background 7", 0x73, {kDown, kEnter}, true, 0x73},
      {"blink stays through arrows", 0x9A, {kRight, kDown, kEnter}, true, 0xAB},
      {"esc restores after several moves", 0x21, {kRight, kRight, kDown, kEsc}, false, 0x21},
      {"right button cancels", 0x21, {kRight, tui::kMouseRight}, false, 0x21},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pick(c.start, c.keys), c.accepted) << c.what;
    EXPECT_EQ(screen::ColorOf(1), c.end) << c.what;
  }
}

TEST_F(ColorEditorTest, MouseSelectsWithoutBlinkAndAcceptsOnTheCurrentCell) {
  screen::Colors().Set(1, 0x9A);
  Click(tui::kMouseLeft, GridColumn(3), GridRow(2));  // selects 0x23
  Click(tui::kMouseLeft, 2, 2);                       // outside the grid: nothing
  Click(tui::kMouseLeft, GridColumn(3), GridRow(2));  // the current one: accepts
  EXPECT_TRUE(PickColor(1));
  EXPECT_EQ(screen::ColorOf(1), 0x23);
}

TEST_F(ColorEditorTest, MousePositionsMapToTheGrid) {
  const struct {
    int column, row, attr;
  } cases[] = {{7, 4, 0x00},  {8, 4, 0x00}, {10, 4, 0x00}, {11, 4, 0x01},
               {69, 4, 0x0F}, {8, 5, 0x10}, {8, 18, 0x70}, {69, 18, 0x7F},
               {6, 4, -1},    {70, 4, -1},  {8, 3, -1},    {8, 19, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(AttributeAtMouse(c.column, c.row), c.attr) << c.column << "," << c.row;
}

TEST_F(ColorEditorTest, PickerDrawsGridMarkAndSampleAndPutsTheScreenBack) {
  tui::Screen().Write(1, 25, "bottom line before", 0x07);
  const tui::CellScreen before = tui::Screen();
  screen::Colors().Set(1, 0x21);
  terminal_->PushKey(tui::kRight);  // to 0x22; the script runs out there
  EXPECT_THROW(PickColor(1), tui::KeyScriptExhausted);
  const tui::CellScreen& shown = terminal_->Shown();
  EXPECT_NE(shown.RowText(2).find("General Text Color"), std::string::npos);
  EXPECT_EQ(shown.Get(4, 2).attr, 15);  // frame at columns 4 to 72, rows 2 to 21
  EXPECT_EQ(shown.Get(72, 21).ch, 0xD9);
  for (int b = 0; b < 8; ++b) {
    for (int f = 0; f < 16; ++f) {
      EXPECT_EQ(shown.Get(GridColumn(f), GridRow(b)).ch, 1);
      EXPECT_EQ(shown.Get(GridColumn(f), GridRow(b)).attr, f + 16 * b);
    }
  }
  // The mark around foreground 2, background 2; the old mark drawn in attribute 0.
  const int left = 7 + 4 * 2, top = 3 + 2 * 2;
  EXPECT_EQ(shown.Get(left, top), (tui::Cell{0xDA, 15}));
  EXPECT_EQ(shown.Get(left + 1, top), (tui::Cell{0xC4, 15}));
  EXPECT_EQ(shown.Get(left + 2, top + 1), (tui::Cell{0xB3, 15}));
  EXPECT_EQ(shown.Get(left + 2, top + 2), (tui::Cell{0xD9, 15}));
  EXPECT_EQ(shown.Get(left - 4, top), (tui::Cell{0xDA, 0}));
  EXPECT_EQ(shown.TextAt(1, 25, 44), "This is an example of the Current Attribute.");
  EXPECT_EQ(shown.Get(1, 25).attr, 0x22);
  EXPECT_FALSE(shown.CursorVisible());
  // Leaving (here by the exception) puts the window's place and the bottom line back.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(tui::Screen().RowText(row), before.RowText(row));
}

TEST_F(ColorEditorTest, ListEditsItemsAppliesThemAndWritesTheFileOnLeaving) {
  // Item 2 picked and moved right; the list comes back on item 2, which is moved again
  // and cancelled; Esc leaves.
  for (KeyCode key : {tui::kDown, tui::kEnter, tui::kRight, tui::kEnter, tui::kEnter, tui::kRight,
                      tui::kEsc, tui::kEsc})
    terminal_->PushKey(key);
  EditColors();
  EXPECT_EQ(screen::ColorOf(2), ItemAttr(2) + 1);
  EXPECT_EQ(changes_, 2);
  const std::vector<uint8_t> file = ReadFile("COLORS.ZYR");
  ASSERT_EQ(file.size(), 90u);
  EXPECT_EQ(file[0], ItemAttr(1));
  EXPECT_EQ(file[1], ItemAttr(2) + 1);
  EXPECT_EQ(file[89], ItemAttr(90));
}

TEST_F(ColorEditorTest, MenuColoursAreAppliedAfterEachItem) {
  // Item 16, "Menu Text Color", is copied into the menus' colours.
  std::vector<KeyCode> keys(15, tui::kDown);
  keys.insert(keys.end(), {tui::kEnter, tui::kUp, tui::kEnter});
  for (KeyCode key : keys) terminal_->PushKey(key);
  uint8_t applied = 0;
  SetColorsChangedHook([&applied] { applied = screen::AppliedColors().menu[2]; });
  EXPECT_THROW(EditColors(), tui::KeyScriptExhausted);
  EXPECT_EQ(applied, ItemAttr(16) - 0x10);
  EXPECT_TRUE(ReadFile("COLORS.ZYR").empty());  // not left yet: nothing written
}

}  // namespace
}  // namespace zr::settings
