/*
 * Runs the navigation of a menu as nested loops. Choose shows the top menu and hands over to
 * RunBar or RunLevel, which redraw, read a key and either move the highlight or return a
 * LevelResult. A submenu runs one call deeper through RunSubmenu, so its result travels back up by
 * plain return, and each level decides whether to pass it on or carry on itself. current_ keeps a
 * level's highlight while its windows are gone, and reopenSubmenu_ tells a bar to start the next
 * Choose with its submenu pulled down.
 */
#include "tui/menu.h"

#include <algorithm>

#include "tui/cp437.h"
#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::tui {

Menu::Menu(MenuOrientation orientation, int left, int top, int right, MenuColors colors,
           int helpRow)
    : orientation_(orientation),
      left_(left),
      top_(top),
      right_(right),
      colors_(colors),
      helpRow_(helpRow) {}

Menu::~Menu() = default;
Menu::Menu(Menu&&) noexcept = default;
Menu& Menu::operator=(Menu&&) noexcept = default;

Menu& Menu::AddItem(MenuItem item) {
  entries_.push_back(Entry{std::move(item), nullptr});
  return *this;
}

// The submenu lives on the heap behind its entry, so the returned reference stays good when later
// additions make entries_ grow.
Menu& Menu::AddSubmenu(MenuItem item, Menu submenu) {
  entries_.push_back(Entry{std::move(item), std::make_unique<Menu>(std::move(submenu))});
  return *entries_.back().submenu;
}

// Reaches only the submenus added so far, so it belongs after the last AddSubmenu. Entries take
// new colours at their next drawing, but the frame's style is handed over in Show, so a shown menu
// must be erased and shown again for that.
void Menu::SetColors(const MenuColors& colors) {
  colors_ = colors;
  for (Entry& entry : entries_)
    if (entry.submenu) entry.submenu->SetColors(colors);
}

void Menu::SetWindowOptions(bool exploding, bool noisy) {
  exploding_ = exploding;
  noisy_ = noisy;
  for (Entry& entry : entries_)
    if (entry.submenu) entry.submenu->SetWindowOptions(exploding, noisy);
}

void Menu::SetKeyHelp(std::string title, std::vector<HelpLine> lines) {
  // The submenus get their copies first, because the two moves below empty the arguments.
  for (Entry& entry : entries_)
    if (entry.submenu) entry.submenu->SetKeyHelp(title, lines);
  helpTitle_ = std::move(title);
  helpLines_ = std::move(lines);
}

Rect Menu::Outer() const {
  if (orientation_ == MenuOrientation::kHorizontal) return Rect{left_, top_, right_, top_ + 2};
  int longest = 0;
  int lastRow = 0;
  for (const Entry& entry : entries_) {
    longest = std::max(longest, static_cast<int>(entry.item.label.size()));
    lastRow = std::max(lastRow, entry.item.position);
  }
  // A label starts at left + 2 and is followed by one blank: with left 5 and a longest label of 10
  // it fills columns 7 to 16, 17 is blank and the border stands in 18.
  const int right = right_ > 0 ? right_ : left_ + longest + 3;
  // Positions may leave gaps, so the highest one sets the height, not the number of entries. With
  // top 3 and a highest position of 5 the last entry is on row 8 and the border on row 9; an empty
  // menu still gets one inner row.
  return Rect{left_, top_, right, top_ + std::max(lastRow, 1) + 1};
}

bool Menu::IsShown() const {
  return window_ && window_->IsOpen();
}

void Menu::Show() {
  WindowStyle style;
  style.frame = kDoubleFrame;
  style.textAttr = colors_.body;
  style.frameAttr = colors_.frame;
  style.titleAttr = colors_.header;
  style.exploding = exploding_;
  style.noisy = noisy_;
  window_ = std::make_unique<Window>(Outer(), style);
  window_->Open();
  const int helpRow = helpRow_ == kLastScreenRow ? Screen().Rows() : helpRow_;
  if (helpRow > 0) {
    WindowStyle help;
    help.framed = false;
    help.textAttr = colors_.help;
    helpWindow_ = std::make_unique<Window>(Rect{1, helpRow, Screen().Columns(), helpRow}, help);
    if (helpRow_ == kLastScreenRow) {
      // The redraw callback holds this, so the menu object must stay where it is while its help
      // row is open.
      helpWindow_->SetRelayout(
          [](int rows) {
            return Rect{1, rows, kScreenColumns, rows};
          },
          [this] { ShowHelp(); });
    }
    helpWindow_->Open();
  }
  DrawEntries();
}

// Closes in the reverse order of opening: open submenus first, then the help row, then the menu's
// own window. current_ is left alone, so the highlight returns with the next Show.
void Menu::Erase() {
  for (Entry& entry : entries_)
    if (entry.submenu && entry.submenu->IsShown()) entry.submenu->Erase();
  if (helpWindow_) helpWindow_->Close();
  if (window_) window_->Close();
  helpWindow_.reset();
  window_.reset();
}

void Menu::Redraw() {
  if (!IsShown()) Show();
  DrawEntries();
}

void Menu::DrawEntries() {
  // Brings the highlight back into range before it is used as an index; an empty menu ends up at
  // 0, where no entry is drawn and ShowHelp returns early.
  current_ = std::clamp(current_, 0, std::max(ItemCount() - 1, 0));
  for (int i = 0; i < ItemCount(); ++i) DrawEntry(i, i == current_);
  ShowHelp();
}

void Menu::DrawEntry(int index, bool highlighted) {
  const MenuItem& item = entries_[static_cast<size_t>(index)].item;
  const uint8_t attr = highlighted ? colors_.selected : colors_.body;
  CellScreen& screen = Screen();
  int column = left_ + item.position;
  int row = top_ + 1;
  if (orientation_ == MenuOrientation::kVertical) {
    const Rect outer = Outer();
    row = top_ + item.position;
    column = left_ + 2;
    // Fills the whole row between the borders, so the selection bar spans the menu and an entry
    // that lost the highlight is wiped clean of it.
    screen.Fill(outer.left + 1, row, outer.right - 1, row, Cell{' ', attr});
  }
  screen.Write(column, row, item.label, attr);
  const int pick = item.pick;
  if (!highlighted && pick >= 1 && pick <= static_cast<int>(item.label.size()))
    screen.Put(column + pick - 1, row,
               static_cast<uint8_t>(item.label[static_cast<size_t>(pick - 1)]), colors_.pick);
}

void Menu::ShowHelp() {
  if (!helpWindow_ || entries_.empty()) return;
  helpWindow_->ClearWindow();
  helpWindow_->WriteAt(1, 1, entries_[static_cast<size_t>(current_)].item.help, colors_.help);
}

void Menu::Move(int delta) {
  if (entries_.empty()) return;
  // Adding the count keeps the left side of % from going negative: with 4 entries, moving -1 from
  // 0 gives (0 - 1 + 4) % 4 = 3.
  current_ = (current_ + delta + ItemCount()) % ItemCount();
}

int Menu::FindPick(uint8_t ch) const {
  const uint8_t wanted = UpperCaseCp437(ch);
  // Starts one past the highlight and ends on it: with 4 entries and current_ 2 the order is 3, 0,
  // 1, 2.
  for (int step = 1; step <= ItemCount(); ++step) {
    const int index = (current_ + step) % ItemCount();
    const MenuItem& item = entries_[static_cast<size_t>(index)].item;
    if (item.pick >= 1 && item.pick <= static_cast<int>(item.label.size()) &&
        UpperCaseCp437(static_cast<uint8_t>(item.label[static_cast<size_t>(item.pick - 1)])) ==
            wanted)
      return index;
  }
  // The same value as kNoChoice, which SharedKey passes on unchanged; EntryAt relies on this too.
  return -1;
}

// In a vertical menu the whole row between the borders counts as the entry, on a bar only the
// cells of the label.
int Menu::EntryAt(int column, int row) const {
  const Rect outer = Outer();
  for (int i = 0; i < ItemCount(); ++i) {
    const MenuItem& item = entries_[static_cast<size_t>(i)].item;
    if (orientation_ == MenuOrientation::kVertical) {
      if (row == top_ + item.position && column > outer.left && column < outer.right) return i;
    } else {
      const int start = left_ + item.position;
      if (row == top_ + 1 && column >= start &&
          column < start + static_cast<int>(item.label.size()))
        return i;
    }
  }
  return -1;
}

Menu::LevelResult Menu::RunSubmenu(int index, bool insideBar) {
  Menu& submenu = *entries_[static_cast<size_t>(index)].submenu;
  submenu.Show();
  LevelResult result = submenu.RunLevel(insideBar);
  submenu.Erase();
  return result;
}

// Chooses entry `index` of a vertical menu: its code, or the result of its submenu.
Menu::LevelResult Menu::Activate(int index) {
  current_ = index;
  // Moves the visible highlight to the entry before its submenu is drawn over the screen.
  DrawEntries();
  if (!entries_[static_cast<size_t>(index)].submenu)
    return LevelResult{Step::kChosen, entries_[static_cast<size_t>(index)].item.code};
  LevelResult result = RunSubmenu(index, false);
  // A submenu that was merely left becomes kStay, so the caller's loop goes on and Esc closes just
  // one level.
  return result.step == Step::kChosen ? result : LevelResult{};
}

int Menu::SharedKey(KeyCode key) {
  switch (key) {
    case kHome:
      current_ = 0;
      return kNoChoice;
    case kEnd:
      // In an empty menu this is -1 until the clamp in DrawEntries sets it to 0 again.
      current_ = ItemCount() - 1;
      return kNoChoice;
    case kEnter:
      return entries_.empty() ? kNoChoice : current_;
    case kEsc:
    case kMouseRight:
      return kLeaveLevel;
    case kF1:
      if (!helpLines_.empty()) ShowKeyHelp(helpTitle_, helpLines_);
      return kNoChoice;
    case kMouseLeft:
      return EntryAt(MouseColumn(), MouseRow());
    default:
      return IsPrintable(key) ? FindPick(CharOf(key)) : kNoChoice;
  }
}

bool Menu::HasSubmenu(int index) const {
  return index >= 0 && index < ItemCount() && entries_[static_cast<size_t>(index)].submenu;
}

Menu::LevelResult Menu::RunLevel(bool insideBar) {
  for (;;) {
    DrawEntries();
    const KeyCode key = ReadKey();
    switch (key) {
      case kUp:
      case CtrlKey('E'):
        Move(-1);
        continue;
      case kDown:
      case CtrlKey('X'):
        Move(1);
        continue;
      case kLeft:
      case CtrlKey('S'):
        if (insideBar) return {Step::kLeft};
        continue;
      case kRight:
      case CtrlKey('D'):
        if (insideBar) return {Step::kRight};
        continue;
      default:
        break;
    }
    const int chosen = SharedKey(key);
    // Has to come before the tests for chosen < 0, since kLeaveLevel is negative too.
    if (chosen == kLeaveLevel) return {Step::kLeave};
    // A printable key is a BIOS key: its code fits.
    if (chosen < 0 && insideBar && IsPrintable(key))
      return {Step::kBarKey, static_cast<uint16_t>(key)};
    if (chosen < 0) continue;
    LevelResult result = Activate(chosen);
    if (result.step == Step::kChosen) return result;
  }
}

Menu::LevelResult Menu::RunBar() {
  // While pulledDown is set, each pass opens the submenu of the current entry. It stays set when
  // Left or Right reaches an entry without a submenu, so moving on from there opens the next one
  // again.
  bool pulledDown = reopenSubmenu_;
  for (;;) {
    DrawEntries();
    if (pulledDown && HasSubmenu(current_)) {
      LevelResult result = RunSubmenu(current_, true);
      switch (result.step) {
        case Step::kChosen:
          reopenSubmenu_ = true;
          return result;
        case Step::kLeft:
          Move(-1);
          break;
        case Step::kRight:
          Move(1);
          break;
        case Step::kBarKey: {
          const int index = FindPick(CharOf(result.code));
          // The break leaves only the switch: with no match the same submenu opens again on the
          // next pass, and with a match that has a submenu that one opens instead.
          if (index < 0) break;
          current_ = index;
          if (HasSubmenu(index)) break;
          reopenSubmenu_ = false;
          return LevelResult{Step::kChosen, entries_[static_cast<size_t>(index)].item.code};
        }
        default:
          // Leaving the submenu closes it but keeps the bar running, so a second Esc is needed to
          // leave the bar.
          pulledDown = false;
          break;
      }
      continue;
    }
    const KeyCode key = ReadKey();
    switch (key) {
      case kLeft:
      case CtrlKey('S'):
        Move(-1);
        continue;
      case kRight:
      case CtrlKey('D'):
        Move(1);
        continue;
      case kDown:
      case CtrlKey('X'):
        pulledDown = HasSubmenu(current_);
        continue;
      default:
        break;
    }
    const int chosen = SharedKey(key);
    if (chosen == kLeaveLevel) return {Step::kLeave};
    if (chosen < 0) continue;
    current_ = chosen;
    if (HasSubmenu(chosen)) {
      pulledDown = true;
      continue;
    }
    // This command came from the bar itself, so the next Choose must not pull anything down.
    reopenSubmenu_ = false;
    return LevelResult{Step::kChosen, entries_[static_cast<size_t>(chosen)].item.code};
  }
}

MenuResult Menu::Choose() {
  LevelResult result;
  {
    CursorHidden hidden;
    if (!IsShown()) Show();
    result = orientation_ == MenuOrientation::kHorizontal ? RunBar() : RunLevel(false);
  }
  if (result.step == Step::kChosen) {
    lastCommand_ = MenuCommand::kChosen;
    return MenuResult{result.code, MenuCommand::kChosen};
  }
  Erase();
  reopenSubmenu_ = false;
  lastCommand_ = MenuCommand::kLeave;
  return MenuResult{0, MenuCommand::kLeave};
}

}  // namespace zr::tui
