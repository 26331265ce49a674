// The three menus as data, chosen through the menu component on a headless terminal.
#include <gtest/gtest.h>

#include "composer/editor_menu.h"
#include "core/main_commands.h"
#include "core/main_menu.h"
#include "reader/reader_menu.h"
#include "screen/startup.h"
#include "settings/color_table.h"
#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::core {
namespace {

// The cast through uint8_t keeps a char above 127 from being sign-extended where char is signed;
// for the ASCII letters used below the key code equals the character.
constexpr tui::KeyCode Key(char c) {
  return static_cast<tui::KeyCode>(static_cast<uint8_t>(c));
}

// Gives each test its own 25-line headless terminal. Keys are queued before the menu runs, so a
// test needs no second thread to type them.
class MenuDefinitionTest : public ::testing::Test {
 protected:
  // terminal_ only borrows the installed terminal, so use it between SetUp and TearDown and not
  // after.
  void SetUp() override {
    terminal_ = &tui::InstallHeadless(25);
    screen::StartScreenServices({});
    settings::InitColors({}, false);
    settings::ApplyColors();
  }
  void TearDown() override {
    // The menus are dropped first, while a terminal is still installed.
    DropMenus();
    tui::UninstallTerminal();
  }
  // Queues the whole script, then runs the menu once. The queue must be empty afterwards: a menu
  // that chose too early would leave keys behind and fail here, even if its code happened to
  // match.
  uint16_t Choose(tui::Menu& menu, std::vector<tui::KeyCode> keys) {
    for (tui::KeyCode key : keys) terminal_->PushKey(key);
    tui::MenuResult result = menu.Choose();
    EXPECT_EQ(terminal_->PendingKeys(), 0u);
    return result.code;
  }
  tui::HeadlessTerminal* terminal_ = nullptr;
};

// One scripted choice. The name becomes part of the gtest case name, so it must be unique within
// its table and hold only letters, digits and underscores.
struct PickCase {
  const char* name;
  std::vector<tui::KeyCode> keys;
  uint16_t code;
};

class ReaderMenuPickTest : public MenuDefinitionTest,
                           public ::testing::WithParamInterface<PickCase> {};

// Shared pick characters: the first entry with that character after the highlighted one.
TEST_P(ReaderMenuPickTest, ChoosesByThePickCharacter) {
  // Built anew for each case, so the highlight starts on the first entry and earlier cases have no
  // effect.
  tui::Menu menu = reader::BuildReaderMenu();
  EXPECT_EQ(Choose(menu, GetParam().keys), GetParam().code);
}

// The two "Below" cases pin the search order. End goes to the last of 20 entries and five Ups to
// the 15th; from there "w" finds Block Write, the 17th, whereas from the top it finds What. A new
// or moved entry near the end can shift these key counts.
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderMenuPickTest,
    ::testing::Values(
        PickCase{"next", {Key('n')}, reader::kReaderNext},
        PickCase{"eChoosesEnterFirst", {Key('e')}, reader::kReaderEnter},
        PickCase{"wChoosesWhatFirst", {Key('W')}, reader::kReaderWhat},
        PickCase{"eBelowEnterIsBlockEnd",
                 {tui::kEnd, tui::kUp, tui::kUp, tui::kUp, tui::kUp, tui::kUp, Key('e')},
                 reader::kReaderBlockEnd},
        PickCase{"wBelowWhatIsBlockWrite",
                 {tui::kEnd, tui::kUp, tui::kUp, tui::kUp, tui::kUp, tui::kUp, Key('w')},
                 reader::kReaderBlockWrite},
        PickCase{"xIsTheSecondCharacterOfExit", {Key('x')}, reader::kReaderExit},
        PickCase{"hIsTheSecondCharacterOfThread", {Key('h')}, reader::kReaderThread},
        PickCase{"bIsBlockBegin", {Key('b')}, reader::kReaderBlockBegin},
        PickCase{"quickScan", {Key('q')}, reader::kReaderQuickScan},
        PickCase{"enterOnSecondRow", {tui::kDown, tui::kEnter}, reader::kReaderPrev}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return info.param.name; });

class UtilitiesPickTest : public MenuDefinitionTest,
                          public ::testing::WithParamInterface<PickCase> {};

TEST_P(UtilitiesPickTest, ChoosesByThePickCharacter) {
  tui::Menu menu = reader::BuildCommandMenu(kUtilitiesMenuLeft, kSubmenuTop, UtilitiesMenuItems());
  EXPECT_EQ(Choose(menu, GetParam().keys), GetParam().code);
}

// "c" goes to Configuration, so Colors is picked by "o".
INSTANTIATE_TEST_SUITE_P(Table, UtilitiesPickTest,
                         ::testing::Values(PickCase{"repair", {Key('r')}, kCmdRepairPurge},
                                           PickCase{"macro", {Key('e')}, kCmdEditMacro},
                                           PickCase{"configuration", {Key('c')}, kCmdConfiguration},
                                           PickCase{"tagLines", {Key('t')}, kCmdTagLines},
                                           PickCase{"colorsByO", {Key('o')}, kCmdColors},
                                           PickCase{"dosShell", {Key('D')}, kCmdDosShell}),
                         [](const ::testing::TestParamInfo<PickCase>& info) {
                           return info.param.name;
                         });

class EditorPickTest : public MenuDefinitionTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(EditorPickTest, ChoosesByTheFirstCharacter) {
  tui::Menu menu = composer::BuildEditorMenu();
  EXPECT_EQ(Choose(menu, GetParam().keys), GetParam().code);
}

// lastByEnd expects the same code as "g", which also pins the global reformat as the last entry.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorPickTest,
    ::testing::Values(PickCase{"exitSave", {Key('e')}, composer::kEditorExitSave},
                      PickCase{"quote", {Key('q')}, composer::kEditorQuote},
                      PickCase{"global", {Key('g')}, composer::kEditorGlobalReformat},
                      PickCase{"visualEdit", {Key('v')}, composer::kEditorExternalEdit},
                      PickCase{
                          "lastByEnd", {tui::kEnd, tui::kEnter}, composer::kEditorGlobalReformat}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return info.param.name; });

TEST_F(MenuDefinitionTest, ReaderMenuShowsItsEntriesAndHelpLines) {
  tui::Menu menu = reader::BuildReaderMenu();
  // Esc has to be queued before Choose, which returns only once a key ends the menu. The result is
  // ignored because only the screen matters here.
  terminal_->PushKey(tui::kEsc);
  menu.Choose();
  // What was shown while the menu waited for Esc: the frame at column 2, line 3 (line 4
  // leaves no room for its 20 entries above the help line of a 25-line screen).
  const tui::CellScreen& shown = terminal_->Shown();
  EXPECT_EQ(shown.Get(2, 3).ch, 0xC9);
  EXPECT_EQ(shown.TextAt(4, 4, 25), "Next        (Right Arrow)");
  EXPECT_EQ(shown.TextAt(4, 20, 22), "Block Write (Ctrl-K,W)");
  EXPECT_EQ(shown.TextAt(4, 23, 19), "tHread      (Alt-H)");
  EXPECT_EQ(shown.Get(2, 24).ch, 0xC8);
  // The help text belongs to the highlighted entry, which is still the first one, Next.
  EXPECT_EQ(shown.TextAt(1, 25, 52), "Display Next Message Matching Current Search Example");
}

TEST(MainDispatchTest, DispatchesEveryOperationCodeOnce) {
  std::vector<int> codes;
  for (const MainDispatchEntry& entry : MainDispatchTable()) codes.push_back(entry.code);
  // Comparing whole vectors checks the order too, and a missing, extra or repeated code fails. A
  // new command has to be added here in its place.
  EXPECT_EQ(codes, (std::vector<int>{kCmdRead, kCmdRepairPurge, kCmdExport, kCmdImport, kCmdCall,
                                     kCmdNetwork, kCmdAdd, kCmdDelete, kCmdConfiguration,
                                     kCmdEditMacro, kCmdTagLines, kCmdColors, kCmdDosShell}));
  // Codes without a table entry must be turned down with false, among them the two submenu codes
  // and Quit.
  for (int code : std::vector<int>{0, kCmdBbs, kCmdUtilities, 4, kCmdQuit, 21, 255}) {
    EXPECT_FALSE(DispatchMainCommand(code)) << code;
  }
}

}  // namespace
}  // namespace zr::core
