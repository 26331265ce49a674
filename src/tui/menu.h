// Owns pull-down menus: a horizontal bar or a vertical list of entries in a double-line
// frame, each entry with a label, a pick character, a command code, a help line and
// optionally a submenu, and the navigation that chooses one. Draws through window.h and
// reads keys through key_reader.h.
//
// Keys: Up/Down (Ctrl-E/Ctrl-X) move in a vertical menu, Left/Right (Ctrl-S/Ctrl-D) on a
// bar; with a bar's submenu open, Left/Right move to the neighbouring bar entry and open
// its submenu. Down or Enter on a bar entry with a submenu opens it. Moves wrap round.
// Home/End jump to the first/last entry. Enter chooses. A pick character (case-blind)
// chooses its entry at once; when several entries of one menu share it, the first such
// entry after the highlighted one is chosen, going round past the end (the highlighted
// entry itself comes last). A pick character that no entry of a bar's open submenu has is
// looked up on the bar. Esc or the right mouse button leaves one level; at the top
// level the choice ends with MenuCommand::kLeave. The left mouse button on an entry
// chooses it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tui/help_window.h"
#include "tui/keys.h"
#include "tui/window.h"

namespace zr::tui {

// The six colours, in the colour table's order.
struct MenuColors {
  uint8_t frame = 0x07;     // window border
  uint8_t header = 0x07;    // window title
  uint8_t body = 0x07;      // entry text
  uint8_t selected = 0x70;  // selection bar
  uint8_t pick = 0x0F;      // pick character
  uint8_t help = 0x0F;      // help line
};

enum class MenuOrientation { kHorizontal, kVertical };

// The menu's last command: how the last choice ended.
enum class MenuCommand { kNone, kChosen, kLeave };

struct MenuItem {
  std::string label;  // shown exactly, blanks included
  int position = 1;   // column in a bar (the label starts at frame left + position),
                      // row in a vertical menu (from 1)
  int pick = 1;       // which character of the label (from 1) is the pick; 0 = none
  uint16_t code = 0;  // returned when chosen (entries with a submenu return none)
  std::string help;   // shown on the help row while highlighted
};

struct MenuResult {
  uint16_t code = 0;  // 0 when left
  MenuCommand command = MenuCommand::kNone;
};

inline constexpr int kLastScreenRow = -1;

class Menu {
 public:
  // (left, top) is the frame's upper-left corner. For a bar `right` is the frame's right
  // column and the frame is three rows high; for a vertical menu right = 0 sizes it to
  // the longest label plus a blank on each side. helpRow 0 = no help line,
  // kLastScreenRow = the screen's last row, whatever the rows are when it is shown.
  Menu(MenuOrientation orientation, int left, int top, int right, MenuColors colors, int helpRow);
  ~Menu();
  Menu(Menu&&) noexcept;
  Menu& operator=(Menu&&) noexcept;

  Menu& AddItem(MenuItem item);
  // Adds an entry that opens `submenu`; returns the stored submenu.
  Menu& AddSubmenu(MenuItem item, Menu submenu);

  // Colours and window switches for this menu and all its submenus.
  void SetColors(const MenuColors& colors);
  void SetWindowOptions(bool exploding, bool noisy);
  // The key help F1 shows on this menu and all its submenus (help_window.h); without it
  // F1 does nothing.
  void SetKeyHelp(std::string title, std::vector<HelpLine> lines);

  // Shows the menu (if not shown) and runs the navigation until an entry is chosen or the
  // top level is left. After a choice the bar (or top menu) stays shown with its submenus
  // closed; the next Choose opens again the submenu the last choice came from, with every
  // level's highlight where it was. After kLeave the whole menu is taken off the screen.
  MenuResult Choose();
  // Takes the menu (and any open submenu) off the screen.
  void Erase();
  bool IsShown() const;
  // Draws the menu's own level (not its submenus) on top of the screen, with its
  // highlight where it was: a menu taken off the screen for new colours comes back at once.
  void Redraw();

  MenuCommand LastCommand() const { return lastCommand_; }
  void ResetLastCommand() { lastCommand_ = MenuCommand::kNone; }

  int ItemCount() const { return static_cast<int>(entries_.size()); }
  int Highlighted() const { return current_; }  // 0-based index into the entries
  Rect Outer() const;

 private:
  struct Entry {
    MenuItem item;
    std::unique_ptr<Menu> submenu;
  };
  // kBarKey: a bar's submenu got a pick character it lacks; `code` holds the key.
  enum class Step { kStay, kChosen, kLeave, kLeft, kRight, kBarKey };
  struct LevelResult {
    Step step = Step::kStay;
    uint16_t code = 0;
  };

  void Show();
  void DrawEntries();
  void DrawEntry(int index, bool highlighted);
  void ShowHelp();
  LevelResult RunSubmenu(int index, bool insideBar);
  LevelResult RunLevel(bool insideBar);
  LevelResult Activate(int index);
  LevelResult RunBar();
  // The keys every level shares: Home/End move; Enter, the left button and the pick
  // characters return the entry to choose; Esc and the right button return kLeaveLevel.
  static constexpr int kNoChoice = -1;
  static constexpr int kLeaveLevel = -2;
  int SharedKey(KeyCode key);
  bool HasSubmenu(int index) const;
  int FindPick(uint8_t ch) const;
  int EntryAt(int column, int row) const;
  void Move(int delta);

  MenuOrientation orientation_;
  int left_;
  int top_;
  int right_;
  MenuColors colors_;
  int helpRow_;
  bool exploding_ = false;
  bool noisy_ = false;
  std::vector<Entry> entries_;
  int current_ = 0;
  bool reopenSubmenu_ = false;  // the last choice came from a submenu of this bar
  MenuCommand lastCommand_ = MenuCommand::kNone;
  std::string helpTitle_;
  std::vector<HelpLine> helpLines_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Window> helpWindow_;  // the help row, opened above the menu's window
};

}  // namespace zr::tui
