/*
 * Scripted keys and mouse clicks drive a menu bar with submenus, and a lone vertical menu, on a
 * headless terminal. The tests queue the input first and then call Choose(), which consumes it
 * until an entry is chosen or the menu is left. Checks cover the returned code and command, the
 * cells on the screen, and what stays behind between two calls. A choice leaves the bar on the
 * screen with its last position remembered, so within one test the order of the runs matters.
 */
#include "tui/menu.h"

#include <vector>

#include "tui/key_reader.h"
#include "tui_fixture.h"

namespace zr::tui {
namespace {

constexpr MenuColors kColors{0x0E, 0x0D, 0x1E, 0x4E, 0x1B, 0x0F};

// The program's main menu tree, built the way the program builds it.
Menu MainMenu() {
  // The bar is 34 columns wide with its frame. An entry's second value is its place inside the
  // frame: BBS at 2 lands on screen column 3, because the frame takes column 1. The third value is
  // the 1-based position of the pick character in the label, and the fourth is the code that
  // Choose() returns.
  Menu bar(MenuOrientation::kHorizontal, 1, 1, 34, kColors, 25);
  // AddSubmenu returns the submenu stored in the bar, so the AddItem calls below fill that one and
  // not a copy.
  Menu& bbs = bar.AddSubmenu({"BBS", 2, 1, 1, "BBS Operations (ie, IMPORT, EXPORT, ADD)"},
                             Menu(MenuOrientation::kVertical, 3, 3, 0, kColors, 25));
  bbs.AddItem({"Export", 1, 1, 9, "Export Mail for Uploading"})
      .AddItem({"Import", 2, 1, 10, "Import Downloaded Mail Into Reader"})
      .AddItem({"Add", 3, 1, 11, "Add a BBS to the Reader"})
      .AddItem({"Delete", 4, 1, 12, "Delete a BBS from Reader"})
      .AddItem({"Quit", 5, 1, 13, "Leave the Reader"});
  bar.AddItem({"Read", 7, 1, 2, "Read Mail In Reader"});
  // Width 0 lets the submenu size itself: the longest label, Configuration, has 13 characters,
  // which with two blanks and the frame gives 17 columns.
  Menu& utilities =
      bar.AddSubmenu({"Utilities", 13, 1, 3, "Utilities (ie, Repair/Purge, Configuration)"},
                     Menu(MenuOrientation::kVertical, 14, 3, 0, kColors, 25));
  utilities.AddItem({"Repair/Purge", 1, 1, 5, "Repair/Purge Mail From Reader Mail File"})
      .AddItem({"Edit Macro", 2, 1, 15, "Edit a Keyboard Macro"})
      .AddItem({"Configuration", 3, 1, 14, "Change Reader's Configuration"})
      .AddItem({"Tag Lines", 4, 1, 16, "Edit your Tag Line(s) and Tag Line Options."})
      .AddItem({"Colors", 5, 2, 17, "Edit the Colors used by the Reader"})
      .AddItem({"DOS Shell", 6, 1, 18, "Shell To DOS (Alt-D From Anywhere)"});
  return bar;
}

// A vertical menu with shared pick characters, like the reader's command menu.
Menu CommandMenu() {
  // Enter and Block End share E, What and Block Write share W. The 7 points past "Block " to the
  // first letter of the second word.
  Menu menu(MenuOrientation::kVertical, 2, 4, 0, kColors, 25);
  menu.AddItem({"Next", 1, 1, 2, "n"})
      .AddItem({"Enter", 2, 1, 12, "e"})
      .AddItem({"What", 3, 1, 11, "w"})
      .AddItem({"eXit", 4, 2, 15, "x"})
      .AddItem({"Block End", 5, 7, 17, "be"})
      .AddItem({"Block Write", 6, 7, 18, "bw"});
  return menu;
}

// One scripted run: the keys to queue and the result expected from Choose(). The expected code is
// 0 where the menu is left without a choice.
struct MenuCase {
  const char* name;
  std::vector<KeyCode> keys;
  uint16_t code;
  MenuCommand command;
};

class MenuTest : public TuiTest {
 protected:
  // Queues the whole script before Choose() starts, since nothing can add keys while it waits. The
  // check for pending keys catches a menu that returns too early, which a matching code alone
  // would not show.
  MenuResult Run(Menu& menu, const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) terminal_->PushKey(key);
    MenuResult result = menu.Choose();
    EXPECT_EQ(terminal_->PendingKeys(), 0u) << "keys left over";
    return result;
  }
  // Runs the keys and returns the screen as it was when the script ran out.
  void RunUntilExhausted(Menu& menu, const std::vector<KeyCode>& keys) {
    // The script must not choose or leave, or Choose() would return instead of throwing. The menu
    // object outlives the exception, so its drawing can still be inspected.
    for (KeyCode key : keys) terminal_->PushKey(key);
    EXPECT_THROW(menu.Choose(), KeyScriptExhausted);
  }
};

// The cast to uint8_t keeps characters above 0x7F from turning negative where char is signed.
KeyCode K(char c) {
  return KeyOfChar(static_cast<uint8_t>(c));
}

TEST_F(MenuTest, MainMenuNavigation) {
  const MenuCommand chosen = MenuCommand::kChosen;
  const MenuCommand left = MenuCommand::kLeave;
  // Example for "down opens the submenu": the first Down opens BBS on Export, the second moves to
  // Import, and Enter returns its code 10. In "left wraps on the bar", Left goes from BBS round to
  // Utilities, Enter opens it, Down reaches Edit Macro, and Enter returns 15.
  const MenuCase cases[] = {
      {"enter opens, enter chooses", {kEnter, kEnter}, 9, chosen},
      {"down opens the submenu", {kDown, kDown, kEnter}, 10, chosen},
      {"pick characters", {K('b'), K('q')}, 13, chosen},
      {"non-first pick character", {K('u'), K('o')}, 17, chosen},
      {"picks are case-blind", {K('U'), K('O')}, 17, chosen},
      {"bar entry without submenu", {K('r')}, 2, chosen},
      {"right on the bar", {kRight, kEnter}, 2, chosen},
      {"ctrl-d on the bar", {CtrlKey('D'), kEnter}, 2, chosen},
      {"end on the bar", {kEnd, kEnter, kEnter}, 5, chosen},
      {"left wraps on the bar", {kLeft, kEnter, kDown, kEnter}, 15, chosen},
      {"right from a submenu to an entry without one", {K('b'), kRight, kEnter}, 2, chosen},
      {"left from a submenu opens the neighbour's", {K('b'), kLeft, kEnter}, 5, chosen},
      {"right from the last submenu wraps", {K('u'), kRight, kEnter}, 9, chosen},
      {"end and home in a submenu", {K('b'), kEnd, kHome, kEnter}, 9, chosen},
      {"up wraps in a submenu", {K('b'), kUp, kEnter}, 13, chosen},
      {"the control diamond",
       {K('b'), CtrlKey('X'), CtrlKey('X'), CtrlKey('E'), kEnter},
       10,
       chosen},
      {"esc leaves one level", {K('b'), kEsc, K('r')}, 2, chosen},
      {"esc twice leaves the menu", {K('b'), kEsc, kEsc}, 0, left},
      {"esc on the bar", {kEsc}, 0, left},
      {"right button leaves", {K('u'), kMouseRight, kMouseRight}, 0, left},
      {"unknown keys are ignored", {AltKey('Z'), K('z'), kF1, K('b'), K('z'), kEnter}, 9, chosen},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new menu per case, because a menu remembers its last position and would start the next
    // case there.
    Menu menu = MainMenu();
    const MenuResult result = Run(menu, c.keys);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.command, c.command);
    EXPECT_EQ(menu.LastCommand(), c.command);
  }
}

TEST_F(MenuTest, SharedPickCharactersChooseTheNextEntryAfterTheBar) {
  const MenuCommand chosen = MenuCommand::kChosen;
  // The search for a pick character starts behind the highlighted entry and wraps round. With the
  // bar on What, W therefore finds Block Write (18) and not What itself; from Block Write at the
  // end it comes round to What (11).
  const MenuCase cases[] = {
      {"first E after Next", {K('e')}, 12, chosen},
      {"E after the bar moved past Enter", {kDown, kDown, K('e')}, 17, chosen},
      {"W from the top", {K('w')}, 11, chosen},
      {"W with the bar on What", {kDown, kDown, K('w')}, 18, chosen},
      {"W wraps round from the end", {kEnd, K('w')}, 11, chosen},
      {"second-character pick", {K('X')}, 15, chosen},
      {"left and right do nothing in a lone vertical menu", {kRight, kLeft, kEnter}, 2, chosen},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    Menu menu = CommandMenu();
    const MenuResult result = Run(menu, c.keys);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.command, c.command);
  }
}

TEST_F(MenuTest, DrawsFramesEntriesPickCharactersAndHelp) {
  Menu menu = MainMenu();
  // U opens the submenu on Repair/Purge, and three Downs pass Edit Macro and Configuration to
  // reach row 3 + 4 = 7.
  RunUntilExhausted(menu, {K('u'), kDown, kDown, kDown});  // bar on "Tag Lines"
  const CellScreen& s = Screen();
  EXPECT_EQ(s.TextAt(1, 1, 34), "\xC9" + std::string(32, '\xCD') + "\xBB");
  EXPECT_EQ(s.TextAt(1, 2, 34).substr(0, 23), "\xBA BBS  Read  Utilities ");
  EXPECT_EQ(s.Get(3, 2).attr, kColors.pick);  // B of BBS
  EXPECT_EQ(s.Get(4, 2).attr, kColors.body);
  EXPECT_EQ(s.Get(14, 2).attr, kColors.selected);  // Utilities is highlighted
  EXPECT_EQ(s.Get(1, 1).attr, kColors.frame);
  // The submenu: frame at column 14, row 3, one blank either side of the longest label.
  EXPECT_EQ(s.TextAt(14, 3, 17), "\xC9" + std::string(15, '\xCD') + "\xBB");
  EXPECT_EQ(s.TextAt(14, 8, 17), "\xBA Colors        \xBA");
  EXPECT_EQ(s.Get(17, 8).attr, kColors.pick);  // the o of Colors
  EXPECT_EQ(s.Get(16, 8).attr, kColors.body);
  EXPECT_EQ(s.TextAt(14, 7, 17), "\xBA Tag Lines     \xBA");
  EXPECT_EQ(s.Get(15, 7).attr, kColors.selected);
  // On the highlighted line the pick character loses its own colour: the T has the same attribute
  // as the blank before it.
  EXPECT_EQ(s.Get(16, 7).attr, kColors.selected);
  EXPECT_EQ(s.TextAt(14, 10, 17), "\xC8" + std::string(15, '\xCD') + "\xBC");
  // The help text has 43 characters, and 37 blanks fill the line to 80, so no rest of a longer
  // text can remain.
  EXPECT_EQ(s.RowText(25), "Edit your Tag Line(s) and Tag Line Options." + std::string(37, ' '));
  EXPECT_EQ(s.Get(1, 25).attr, kColors.help);
  EXPECT_EQ(s.Get(80, 25).attr, kColors.help);
}

TEST_F(MenuTest, HelpFollowsTheHighlightOnTheBar) {
  Menu menu = MainMenu();
  RunUntilExhausted(menu, {kRight});
  EXPECT_EQ(Screen().RowText(25).substr(0, 20), "Read Mail In Reader ");
}

TEST_F(MenuTest, LeavingRestoresTheScreenAndAChoiceKeepsTheBar) {
  FillPattern();
  // A copy of the grid, so later drawing does not change it.
  const CellScreen before = Screen();
  Menu menu = MainMenu();
  EXPECT_EQ(Run(menu, {K('b'), K('i')}).code, 10);
  EXPECT_TRUE(menu.IsShown());
  EXPECT_EQ(Screen().TextAt(3, 4, 10), before.TextAt(3, 4, 10));  // submenu gone
  EXPECT_EQ(Screen().Get(1, 1).ch, 0xC9);
  // The next choice reopens the submenu of the last choice, on the same entry.
  EXPECT_EQ(Run(menu, {kEnter}).code, 10);
  // A pick character the submenu lacks is taken by the bar.
  EXPECT_EQ(Run(menu, {K('r')}).code, 2);
  // The highlight is on Read, which has no submenu, so U and C are enough to open Utilities and
  // choose Configuration.
  EXPECT_EQ(Run(menu, {K('u'), K('c')}).code, 14);
  EXPECT_EQ(Run(menu, {K('z'), K('b'), kEnter}).code, 10);  // BBS opens on Import again
  // The submenu of the last choice is open again when this run starts, hence two Escs: one closes
  // it, the other leaves the bar.
  EXPECT_EQ(Run(menu, {kEsc, kEsc}).command, MenuCommand::kLeave);
  EXPECT_FALSE(menu.IsShown());
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Screen().RowText(r), before.RowText(r)) << r;
  // RowText compares characters alone. The help line is compared cell by cell as well, so that a
  // leftover help colour is noticed.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(Screen().Get(c, 25), before.Get(c, 25));
  menu.ResetLastCommand();
  EXPECT_EQ(menu.LastCommand(), MenuCommand::kNone);
}

TEST_F(MenuTest, EraseTakesTheMenuOffAndColoursCanChange) {
  FillPattern();
  const CellScreen before = Screen();
  Menu menu = MainMenu();
  // A choice leaves the bar on the screen, which gives Erase() something to take off.
  Run(menu, {K('r')});
  menu.Erase();
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Screen().RowText(r), before.RowText(r));
  MenuColors other = kColors;
  other.frame = 0x2A;
  other.selected = 0x70;
  menu.SetColors(other);
  // The new colours must reach the submenu too: (3, 3) is the corner of its frame, and (5, 4) is
  // the E of Export, its highlighted entry.
  RunUntilExhausted(menu, {K('b')});
  EXPECT_EQ(Screen().Get(1, 1).attr, 0x2A);
  EXPECT_EQ(Screen().Get(3, 3).attr, 0x2A);
  EXPECT_EQ(Screen().Get(5, 4).attr, 0x70);
}

TEST_F(MenuTest, LeftMouseButtonChoosesTheEntryUnderIt) {
  Menu menu = MainMenu();
  terminal_->PushMouse(kMouseLeft, 9, 2);  // on "Read"
  EXPECT_EQ(menu.Choose().code, 2);
  terminal_->PushKey(K('b'));
  // The submenu's frame starts at column 3, row 3, so its third entry is on row 6 and column 6
  // falls on the first d of Add.
  terminal_->PushMouse(kMouseLeft, 6, 6);  // "Add" in the BBS submenu
  EXPECT_EQ(menu.Choose().code, 11);
  terminal_->PushMouse(kMouseLeft, 70, 20);  // nowhere: ignored
  terminal_->PushKey(kEsc);
  terminal_->PushKey(kEsc);
  EXPECT_EQ(menu.Choose().command, MenuCommand::kLeave);
}

TEST_F(MenuTest, WindowOptionsReachTheSubmenus) {
  Menu menu = MainMenu();
  menu.SetWindowOptions(false, true);
  // Leaving with Esc closes the bar as well. A choice would keep it open, and the fourth sound
  // would be missing.
  Run(menu, {K('b'), kEsc, kEsc});
  EXPECT_EQ(terminal_->BellCount(), 4);  // the bar and the submenu, each opened and closed
}

}  // namespace
}  // namespace zr::tui
