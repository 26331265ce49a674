#include "tui/macro_editor.h"

#include <string>
#include <vector>

#include "tui_fixture.h"

namespace zr::tui {
namespace {

using Keys = std::vector<KeyCode>;

constexpr Rect kRect{5, 5, 75, 20};
const KeyCode kA = KeyOfChar('a');
const KeyCode kB = KeyOfChar('b');
const KeyCode kC = KeyOfChar('c');

class MacroEditorTest : public TuiTest {
 protected:
  static WindowStyle Style() {
    WindowStyle style;
    style.textAttr = 0x1E;
    style.frameAttr = 0x1F;
    style.title = " Macro: F5";
    return style;
  }
  // Edits `keys` with the typed `script`; returns whether the edit was accepted.
  bool Edit(Keys& keys, const Keys& script, size_t maxKeys = 1000) {
    for (KeyCode key : script) terminal_->PushKey(key);
    return EditMacroKeys(kRect, Style(), keys, maxKeys);
  }
};

TEST_F(MacroEditorTest, EditingCases) {
  const struct {
    const char* what;
    Keys before;
    Keys script;
    bool accepted;
    Keys after;
  } cases[] = {
      {"typed characters are inserted", {}, {kA, kB, kEnter}, true, {kA, kB}},
      {"Ins takes the next key literally",
       {},
       {kIns, kEsc, kIns, kEnter, kEnter},
       true,
       {kEsc, kEnter}},
      {"inserting before the cursor", {kA, kB}, {kRight, kC, kEnter}, true, {kA, kC, kB}},
      {"Del deletes at the cursor", {kA, kB, kC}, {kRight, kDel, kEnter}, true, {kA, kC}},
      {"Backspace deletes before it", {kA, kB, kC}, {kEnd, kBackspace, kEnter}, true, {kA, kB}},
      {"Del at the end does nothing", {kA}, {kEnd, kDel, kEnter}, true, {kA}},
      {"Home after End", {kA, kB}, {kEnd, kHome, kDel, kEnter}, true, {kB}},
      {"Esc cancels", {kA}, {kDel, kB, kEsc}, false, {kA}},
      {"the limit refuses more", {kA, kB}, {kEnd, kC, kEnter}, true, {kA, kB}},
  };
  for (const auto& c : cases) {
    Keys keys = c.before;
    const size_t limit = std::string(c.what) == "the limit refuses more" ? 2 : 1000;
    EXPECT_EQ(Edit(keys, c.script, limit), c.accepted) << c.what;
    EXPECT_EQ(keys, c.after) << c.what;
  }
  EXPECT_EQ(terminal_->BellCount(), 1);  // the refused insertion
}

TEST_F(MacroEditorTest, ListsKeyNamesInTheWindowAndRestoresTheScreen) {
  FillPattern();
  const CellScreen before = Screen();
  Keys keys = {kA, kEnter, AltKey('Q'), kCtrlF10};
  terminal_->PushKey(kRight);  // the cursor on Enter when the script runs out
  EXPECT_THROW(EditMacroKeys(kRect, Style(), keys, 1000), KeyScriptExhausted);
  EXPECT_EQ(terminal_->Shown().Get(5, 5).ch, 0xDA);
  EXPECT_EQ(terminal_->Shown().Get(75, 20).ch, 0xD9);
  EXPECT_NE(terminal_->RowText(5).find(" Macro: F5"), std::string::npos);
  EXPECT_EQ(terminal_->RowText(6).substr(5, 26), "a Enter Alt-Q Ctrl-F10    ");
  EXPECT_EQ(terminal_->AttrAt(6, 6), 0x1E);
  EXPECT_EQ(terminal_->AttrAt(8, 6), 0xE1 & 0x7F);  // Enter under the cursor, reversed
  EXPECT_NE(terminal_->RowText(19).find("Enter: accept"), std::string::npos);
  EXPECT_NE(terminal_->RowText(19).find("4/1000"), std::string::npos);
  // The editor's window is gone with the exception: the screen is as before.
  EXPECT_EQ(Screen().RowText(6), before.RowText(6));
}

TEST_F(MacroEditorTest, NamesFlowOverLinesAndTheCursorLineStaysInView) {
  // 300 keys of "Ctrl-F10" (8 cells and a blank): 7 per line of 69 cells.
  const std::vector<KeyPlace> places = LayOutKeyNames(Keys(300, kCtrlF10), 69);
  ASSERT_EQ(places.size(), 301u);
  EXPECT_EQ(places[6].line, 0);
  EXPECT_EQ(places[6].column, 54);
  EXPECT_EQ(places[7].line, 1);
  EXPECT_EQ(places[7].column, 0);
  EXPECT_EQ(places[300].line, 42);

  Keys keys(300, kCtrlF10);
  terminal_->PushKey(kEnd);
  EXPECT_THROW(EditMacroKeys(kRect, Style(), keys, 1000), KeyScriptExhausted);
  // The free place after the last key is shown (reversed) on the last list line.
  EXPECT_EQ(terminal_->AttrAt(6 + 6 * 9, 18), 0xE1 & 0x7F);
}

TEST_F(MacroEditorTest, UpAndDownMoveBetweenLines) {
  // Ctrl-A to Ctrl-T: names of 6 cells and a blank, ten to a line of 69.
  Keys keys;
  for (char c = 'A'; c <= 'T'; ++c) keys.push_back(CtrlKey(c));
  Keys expected = keys;
  expected.erase(expected.begin() + 12);  // Ctrl-M, below Ctrl-C
  expected.erase(expected.begin() + 2);   // Ctrl-C; Up on the first line stays there
  EXPECT_TRUE(Edit(keys, {kRight, kRight, kDown, kDel, kUp, kUp, kDel, kEnter}));
  EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace zr::tui
