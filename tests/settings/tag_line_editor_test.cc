#include "settings/tag_line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/tag_file.h"
#include "settings_fixture.h"
#include "tui/keys.h"
#include "tui/ui.h"

namespace zr::settings {
namespace {

using TagLineEditorTest = testing::SettingsTest;

// Runs the editor with `keys`, keeping the screen shown when the last key was read.
class TagLineEditorScreenTest : public TagLineEditorTest {
 protected:
  void RunWith(std::initializer_list<tui::KeyCode> keys) {
    terminal_->PushKeys(keys);
    try {
      EditTagLines();
    } catch (const tui::KeyScriptExhausted&) {
      stopped_ = true;
    }
  }
  std::string Row(int row) { return terminal_->RowText(row); }
  bool stopped_ = false;
};

TEST_F(TagLineEditorScreenTest, LayoutOfPromptsAndFields) {
  TagLines().Selection = 3;
  TagLines().Lines[0] = "First tag";
  TagLines().Lines[9] = std::string(50, 'z');
  RunWith({});  // the script runs out while the first field waits for a key
  ASSERT_TRUE(stopped_);
  const size_t title = Row(1).find("Edit Tag Lines");
  ASSERT_NE(title, std::string::npos);
  EXPECT_EQ(terminal_->AttrAt(static_cast<int>(title) + 1, 1), ItemAttr(87));  // title
  EXPECT_EQ(terminal_->Shown().Get(5, 1).ch, 0xDA);    // frame at columns 5 to 75,
  EXPECT_EQ(terminal_->Shown().Get(75, 24).ch, 0xD9);  // rows 1 to 24
  EXPECT_EQ(Row(3).substr(8, 66),
            "Tag Line to Use:  3 (Entering 0 will Randomly Select Between Tags)");
  EXPECT_EQ(Row(5).substr(8, 61), "Tag # 1  :  First tag" + std::string(40, ' '));
  EXPECT_EQ(Row(7).substr(8, 12), "Tag # 2  :  ");
  EXPECT_EQ(Row(21).substr(8, 12), "Tag # 9  :  ");
  EXPECT_EQ(Row(23).substr(8, 61), "Tag # 10 :  " + std::string(49, 'z'));
  EXPECT_EQ(terminal_->AttrAt(9, 3), ItemAttr(89));   // prompt
  EXPECT_EQ(terminal_->AttrAt(26, 3), ItemAttr(90));  // the field being edited
  EXPECT_EQ(terminal_->AttrAt(21, 5), ItemAttr(89));  // a field not being edited
  EXPECT_EQ(terminal_->AttrAt(5, 1), ItemAttr(88));   // frame
  EXPECT_EQ(terminal_->AttrAt(6, 2), ItemAttr(89));   // window text
}

TEST_F(TagLineEditorScreenTest, EditsAreSavedWhateverKeyLeaves) {
  TagLines().Lines[1] = "old two";
  // Selection 7, then line 1 typed, line 2 cleared and retyped, Esc.
  RunWith({'7', tui::kEnter, 'H', 'i', tui::kDown, tui::CtrlKey('Y'), 'n', 'e', 'w', tui::kEsc});
  ASSERT_FALSE(stopped_);
  std::vector<uint8_t> expected(511, 0);
  expected[0] = 7;
  expected[1] = 2, expected[2] = 'H', expected[3] = 'i';
  expected[52] = 3, expected[53] = 'n', expected[54] = 'e', expected[55] = 'w';
  EXPECT_EQ(ReadFile("TAGS.ZYR"), expected);
  EXPECT_EQ(tui::Windows().Size(), 0);
}

TEST_F(TagLineEditorScreenTest, SelectionOutsideZeroToTenIsRefused) {
  TagLines().Selection = 2;
  RunWith({'1', '1', tui::kEnter, tui::kBackspace, tui::kEnter, tui::kEsc});
  ASSERT_FALSE(stopped_);
  EXPECT_EQ(clock_.shown, std::vector<std::string>{"Enter a number from 0 to 10."});
  EXPECT_EQ(TagLines().Selection, 1);
  EXPECT_EQ(ReadFile("TAGS.ZYR")[0], 1);
}

TEST_F(TagLineEditorScreenTest, LinesHoldFiftyCharactersInFortyNineColumns) {
  std::vector<tui::KeyCode> keys{tui::kEnter};
  for (int i = 0; i < 55; ++i) keys.push_back(static_cast<tui::KeyCode>('a' + i % 26));
  keys.push_back(tui::kCtrlEnter);
  for (tui::KeyCode key : keys) terminal_->PushKey(key);
  EditTagLines();
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += static_cast<char>('a' + i % 26);
  EXPECT_EQ(TagLines().Lines[0], fifty);
  EXPECT_EQ(terminal_->BellCount(), 5);  // the five characters past the fiftieth
}

}  // namespace
}  // namespace zr::settings
