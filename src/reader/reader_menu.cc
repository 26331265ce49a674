/*
 * Builds the reader's vertical command menu from a fixed list of entries and keeps one shared copy
 * for the program. The free functions at the end forward to a single ProgramMenu, which calls
 * BuildReaderMenu whenever it is asked for a menu it does not hold. Colours and position are
 * settled while the menu is built, so a change to either shows only after another install. An
 * entry's code is what links it to a reader command, through CommandOfMenuCode.
 */
#include "reader/reader_menu.h"

#include <algorithm>

#include "screen/colors.h"
#include "screen/program_values.h"

namespace zr::reader {
namespace {

// The local static is constructed on the first call and holds just the builder; the menu itself
// waits for Install or Get.
ProgramMenu& Instance() {
  static ProgramMenu menu(&BuildReaderMenu);
  return menu;
}

}  // namespace

// The numbers after a label are its row and the place of its pick character, counted from 1.
// "eXit" has 2 for the X, and "Block End" has 7 for the E of "End". Rewording a label may
// therefore call for a new place.
const std::vector<tui::MenuItem>& ReaderMenuItems() {
  static const std::vector<tui::MenuItem> items = {
      {"Next        (Right Arrow)", 1, 1, kReaderNext,
       "Display Next Message Matching Current Search Example"},
      {"Prev        (Left Arrow)", 2, 1, kReaderPrev,
       "Display Previous Message Matching Current Search Example"},
      {"Reply       (Alt-R)", 3, 1, kReaderReply, "Reply to the Current Message"},
      {"Enter       (Alt-E)", 4, 1, kReaderEnter, "Enter a New Message"},
      {"Quick Scan  (Alt-Q)", 5, 1, kReaderQuickScan, "Quick Scan (Headers Only) the Messages."},
      {"Find        (Alt-F)", 6, 1, kReaderFind, "Set the Current Search Example"},
      {"Clear       (Alt-C)", 7, 1, kReaderClear, "Clear the Current Search Example"},
      {"Unread      (Alt-U)", 8, 1, kReaderUnread, "Search for \"unread\" Mail"},
      {"Yours       (Alt-Y)", 9, 1, kReaderYours, "Search for Mail Addressed to YOU"},
      {"Kill        (Alt-K)", 10, 1, kReaderKill, "Remove the Current Message from the Reader"},
      {"Save        (Alt-S)", 11, 1, kReaderSave,
       "Save the Current Message to a Text File or the Printer"},
      {"Another     (Alt-A)", 12, 1, kReaderAnother, "Use \"Another\", Independent Reader"},
      {"What        (Alt-W)", 13, 1, kReaderWhat,
       "Display the Message to which the Current Message Refers To"},
      {"eXit        (Alt-X)", 14, 2, kReaderExit,
       "Quick Exit to DOS, with Automatic Update of Personal Read Flags"},
      {"Block Begin (Ctrl-K,B)", 15, 1, kReaderBlockBegin,
       "Begin a Block of Text (For Quoting, etc.)"},
      {"Block End   (Ctrl-K,K)", 16, 7, kReaderBlockEnd, "End a Block of Text (For Quoting, etc.)"},
      {"Block Write (Ctrl-K,W)", 17, 7, kReaderBlockWrite,
       "Write a Previously Marked Block of Text to Disk."},
      {"View Raw    (Alt-V)", 18, 1, kReaderRawText,
       "Show the Message's ANSI Colour Codes as They Are, or Rendered as Colours"},
      {"Text Search (Alt-/)", 19, 1, kReaderTextSearch,
       "Search Subject, From, To and Text for a Word (a Leading - Searches Backwards)"},
      {"tHread      (Alt-H)", 20, 2, kReaderThread,
       "Show the Current Message's Thread (Alt-N / Alt-P: Next / Previous in the Thread)"},
  };
  return items;
}

tui::MenuColors ProgramMenuColors() {
  const auto& menu = screen::AppliedColors().menu;
  return tui::MenuColors{menu[0], menu[1], menu[2], menu[3], menu[4], menu[5]};
}

tui::Menu BuildCommandMenu(int left, int top, const std::vector<tui::MenuItem>& items) {
  tui::Menu menu(tui::MenuOrientation::kVertical, left, top, 0, ProgramMenuColors(),
                 tui::kLastScreenRow);
  for (const tui::MenuItem& item : items) menu.AddItem(item);
  return menu;
}

tui::Menu BuildReaderMenu() {
  const std::vector<tui::MenuItem>& items = ReaderMenuItems();
  // Leaves room for the entries, the lower frame line and the help line. With 25 rows and 20
  // entries this gives 3, so the frame starts at row 3 instead of 4 and ends at row 24, with the
  // help on 25. The result is never above row 1. The casts keep the subtraction signed on very
  // short screens.
  const int fitting = static_cast<int>(screen::ScreenRows) - 2 - static_cast<int>(items.size());
  return BuildCommandMenu(kReaderMenuLeft, std::max(1, std::min(kReaderMenuTop, fitting)), items);
}

void ProgramMenu::Install() {
  // Takes a menu that is still shown off the screen before its replacement is built.
  Dispose();
  menu_.emplace(build_());
}

void ProgramMenu::Dispose() {
  // Erasing needs the menu object, so it comes before the reset. With no menu held, both steps do
  // nothing.
  if (menu_ && menu_->IsShown()) menu_->Erase();
  menu_.reset();
}

// The reference holds until the next Install or Dispose, which destroy the menu it points to.
tui::Menu& ProgramMenu::Get() {
  if (!menu_) Install();
  return *menu_;
}

void InstallReaderMenu() {
  Instance().Install();
}
void DisposeReaderMenu() {
  Instance().Dispose();
}
tui::Menu& ReaderMenu() {
  return Instance().Get();
}

}  // namespace zr::reader
