/*
 * Drives the macro editor with scripted keys on a headless terminal and checks what it leaves in
 * the shared macro table. Run queues the whole script and then calls EditMacro, which takes the
 * first key as the one whose macro is edited and the keys after it as editing input. The engine
 * and the table outlive a single test, so SetUp and TearDown both clear them.
 */
#include "settings/macro_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/colors.h"
#include "settings/macro_engine.h"
#include "settings/macro_key_reader.h"
#include "settings/macro_table.h"
#include "settings_fixture.h"
#include "tui/key_reader.h"

namespace zr::settings {
namespace {

using tui::KeyCode;
using Keys = std::vector<KeyCode>;

const KeyCode kA = tui::KeyOfChar('a');
const KeyCode kB = tui::KeyOfChar('b');

class EditMacroTest : public testing::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ResetMacroEngine();
    Macros().Clear();
    InstallMacroKeyReader([this] { ++shells_; });
  }
  void TearDown() override {
    ResetMacroEngine();
    Macros().Clear();
    SettingsTest::TearDown();
  }
  void Run(const Keys& keys) {
    for (KeyCode key : keys) terminal_->PushKey(key);
    EditMacro();
  }
  int shells_ = 0;
};

TEST_F(EditMacroTest, CtrlF10AtThePromptLeavesWithoutTheEditorAndSwitchesMacrosOn) {
  Run({tui::kCtrlF10});
  EXPECT_EQ(Macros().Count(), 0);
  EXPECT_TRUE(MacrosEnabled());
  EXPECT_EQ(terminal_->PendingKeys(), 0u);
}

TEST_F(EditMacroTest, NewMacroIsStoredWithItsEndMark) {
  Run({tui::kF5, kA, kB, tui::kEnter});
  const Macro* macro = Macros().Find(tui::kF5);
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->words, (Keys{kA, kB, kMacroEndMark}));
  EXPECT_EQ(macro->description, "");
  // Macros are on now: F5 plays.
  terminal_->PushKey(tui::kF5);
  // The read gives the macro's first word instead of F5, which needs macros to be switched on by
  // the edit.
  EXPECT_EQ(tui::ReadKey(), kA);
}

TEST_F(EditMacroTest, ThePromptReadsTheKeyItselfAndTheEditorShowsItsWindow) {
  // F5 has a macro and Alt-D is the shell: at the prompt neither plays nor opens anything.
  Macros().Store(tui::kF5, Macro{{kA, kMacroEndMark}, "kept?"});
  SetMacrosEnabled(true);
  terminal_->PushKeys({tui::kF5});
  // Only F5 is queued, so the editor runs out of keys at its first read. The exception leaves its
  // window on the screen for the checks below.
  EXPECT_THROW(EditMacro(), tui::KeyScriptExhausted);
  const std::string title = " Macro: F5";
  const size_t at = terminal_->RowText(5).find(title);
  ASSERT_NE(at, std::string::npos);
  // The find result counts from 0 and starts at the blank before the title, while screen columns
  // count from 1, so at + 2 is the column of the M.
  EXPECT_EQ(terminal_->AttrAt(static_cast<int>(at) + 2, 5), ItemAttr(screen::color::kMacroBorder));
  EXPECT_EQ(terminal_->Shown().Get(5, 5).ch, 0xDA);
  EXPECT_EQ(terminal_->AttrAt(5, 5), ItemAttr(screen::color::kMacroBorder));
  // With the upper left corner at column 5, row 5, this lower right corner fixes the frame to
  // columns 5 to 75 and rows 5 to 20.
  EXPECT_EQ(terminal_->Shown().Get(75, 20).ch, 0xD9);
  EXPECT_EQ(terminal_->AttrAt(7, 6), ItemAttr(screen::color::kMacroText));
  EXPECT_EQ(terminal_->RowText(6)[5], 'a');
  EXPECT_EQ(shells_, 0);
}

TEST_F(EditMacroTest, CancelKeepsAndAcceptingNothingRemoves) {
  Macros().Store(tui::kF5, Macro{{kA, kMacroEndMark}, ""});
  // Del takes out the old word and B is typed, but Esc drops both changes.
  Run({tui::kF5, tui::kDel, kB, tui::kEsc});
  EXPECT_EQ(Macros().Find(tui::kF5)->words, (Keys{kA, kMacroEndMark}));
  Run({tui::kF5, tui::kDel, tui::kEnter});
  EXPECT_EQ(Macros().Find(tui::kF5), nullptr);
}

TEST_F(EditMacroTest, AltDInsideTheEditorOpensTheShellAndEditingGoesOn) {
  Run({tui::kF6, kA, kAltD, kB, tui::kEnter});
  EXPECT_EQ(shells_, 1);
  // Alt-D is acted on and not stored, so the words on either side of it end up next to each other.
  EXPECT_EQ(Macros().Find(tui::kF6)->words, (Keys{kA, kB, kMacroEndMark}));
}

}  // namespace
}  // namespace zr::settings
