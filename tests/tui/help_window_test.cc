// F1 in the entry screen and the pick list: a window with the keys that work there, over
// the screen until a key, which is used up; then the component goes on where it was.
#include "tui/help_window.h"

#include <gtest/gtest.h>

#include <string>

#include "tui/entry_screen.h"
#include "tui/line_editor.h"
#include "tui/pick_list.h"
#include "tui_fixture.h"

namespace zr::tui {
namespace {

bool Shows(const CellScreen& screen, const std::string& text) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

class HelpWindowTest : public TuiTest {
 protected:
  void SetUp() override {
    TuiTest::SetUp();
    terminal_->KeepScreensBeforeKeys();
  }
  const CellScreen& BeforeKey(size_t index) const {
    return terminal_->ScreensBeforeKeys().at(index);
  }
};

TEST_F(HelpWindowTest, EntryScreenF1ListsItsKeysAndTheCallersOwn) {
  std::string first = "abc", second;
  EntryScreen form;
  for (int id : {1, 2}) {
    EntryField f;
    f.id = id;
    f.label = "Field:";
    f.labelRow = f.row = 3 + id;
    f.labelColumn = 2;
    f.column = 9;
    f.width = 10;
    f.text = BindText(id == 1 ? first : second);
    form.AddField(std::move(f));
  }
  form.SetHelp({{"Alt-P", "the caller's own key"}});
  FillPattern();
  const CellScreen before = Screen();
  terminal_->PushKeys({kF1, 'x', 'z', kF10});
  EXPECT_EQ(form.Edit(), EntryResult::kAccepted);
  const CellScreen& help = BeforeKey(1);
  for (const char* text :
       {"Ctrl-Enter, F10", "accept the screen", "Esc", "cancel", "Ctrl-Y", "clear the field",
        "Shift-Tab", "previous field", "next field", "the caller's own key", "Press any key"}) {
    EXPECT_TRUE(Shows(help, text)) << text;
  }
  // The key that closed the help was used up: only "z" reached the field (and, as the
  // first character typed, replaced the value offered).
  EXPECT_EQ(first, "z");
  EXPECT_FALSE(Shows(BeforeKey(2), "Press any key"));
  EXPECT_EQ(BeforeKey(2).RowText(1), before.RowText(1));
}

TEST_F(HelpWindowTest, LineEditorF1ListsItsKeys) {
  LineEditOptions options;
  options.row = 3;
  options.width = 20;
  terminal_->PushKeys({kF1, kEnter, 'b', kEnter});
  const LineEditResult result = EditLine(options, "a");
  EXPECT_EQ(result.exit, LineExit::kAccepted);
  EXPECT_EQ(result.text, "ba");  // the Enter that closed the help did not accept
  for (const char* text : {"accept", "cancel: the text as it was", "clear the text"}) {
    EXPECT_TRUE(Shows(BeforeKey(1), text)) << text;
  }
}

TEST_F(HelpWindowTest, PickListF1ListsItsKeys) {
  const PickItemFunction items = [](int n) { return "Item " + std::to_string(n); };
  terminal_->PushKeys({kF1, kEsc, kRight, kEnter});
  const PickResult result = RunPickList(items, 3, {10, 5, 40, 12}, "List", PickColors{}, 1);
  EXPECT_TRUE(result.picked);
  EXPECT_EQ(result.item, 2);
  const CellScreen& help = BeforeKey(1);
  for (const char* text : {"move the bar", "pick the item", "leave without picking"}) {
    EXPECT_TRUE(Shows(help, text)) << text;
  }
  EXPECT_TRUE(Shows(BeforeKey(2), "Item 1"));
}

}  // namespace
}  // namespace zr::tui
