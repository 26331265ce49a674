/*
 * Shows the settings as a pick list and edits the chosen one directly in the shared Config()
 * record. A table row describes each setting through a pointer to its member, so ConfigEntryText
 * and ChangeConfigEntry work from the same row and choose what to do by its kind. Accepted changes
 * take effect in memory at once; ChangeConfiguration writes them to the file when its loop ends
 * and then runs the closed hook.
 */
#include "settings/config_dialog.h"

#include <array>

#include "platform/directory.h"
#include "screen/entry.h"
#include "screen/file_tests.h"
#include "screen/pick.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/config_file.h"
#include "settings/program_search.h"
#include "settings/reader_config.h"
#include "tui/window.h"

namespace zr::settings {

namespace {

// Decides which of the pointers in ConfigEntry is valid: kToggle uses `flag`, kMargin neither, the
// other three `text`. A new kind needs a case in both ConfigEntryText and ChangeConfigEntry.
enum class ItemKind { kDirectory, kPath, kToggle, kText, kMargin };

struct ConfigEntry {
  const char* prefix;  // the label padded to the value's column, with ": "
  ItemKind kind;
  std::string ReaderConfig::*text = nullptr;  // directory, path and text items
  bool ReaderConfig::*flag = nullptr;         // toggles
  const char* title = "";
  const char* prompt = "";  // the line of text shown above or before the entry
  const char* yes = "";     // toggles: the status messages for the new state
  const char* no = "";
  const char* dosName = "";  // path items: the archiver searched for
  const char* infoZipName = "";
};

using C = ReaderConfig;
// The position of a row is its entry number less one, so moving a row renumbers the entries. A
// surplus row does not compile, but a missing one would leave a zeroed row with a null prefix, so
// kConfigEntryCount must change along with the table.
const std::array<ConfigEntry, kConfigEntryCount> kEntries = {{
    {"Upload Dir             : ", ItemKind::kDirectory, &C::UploadDir, nullptr,
     " Select Upload Directory ", " Enter/Edit Your Upload Directory "},
    {"Download Dir           : ", ItemKind::kDirectory, &C::DownloadDir, nullptr,
     " Select Download Directory ", " Enter/Edit Your Download Directory "},
    {"Work Dir               : ", ItemKind::kDirectory, &C::WorkDir, nullptr,
     " Select Work Directory ", " Enter/Edit Your Work Directory "},
    {"PKZIP Path             : ", ItemKind::kPath, &C::PkzipPath, nullptr, " Select PKZIP Path ",
     " Enter/Edit PKZIP.EXE Path Below", "", "", "PKZIP.EXE", "zip"},
    {"PKUNZIP Path           : ", ItemKind::kPath, &C::PkunzipPath, nullptr,
     " Select PKUNZIP Path ", " Enter/Edit PKUNZIP.EXE Path Below", "", "", "PKUNZIP.EXE", "unzip"},
    {"Exploding Windows      : ", ItemKind::kToggle, nullptr, &C::ExplodingWindows, "", "",
     "Windows now \"Explode.\"", "Windows no longer \"Explode\""},
    {"\"Noisy\" Windows        : ", ItemKind::kToggle, nullptr, &C::NoisyWindows, "", "",
     "Windows now make sound.", "Windows do not make sound."},
    {"Your Name              : ", ItemKind::kText, &C::YourName, nullptr, " Set Your Name ",
     " You Name (for outgoing messages) : "},
    {"Quoting Prefix         : ", ItemKind::kText, &C::QuotingPrefix, nullptr,
     " Select Quoting Prefix ", " Quoting Prefix (for message quotes) : "},
    {"Delete Default         : ", ItemKind::kToggle, nullptr, &C::DeleteDefault, "", "",
     "Delete Default is now YES.", "Delete Default is now NO."},
    {"Auto UnRead Scan       : ", ItemKind::kToggle, nullptr, &C::AutoUnreadScan, "", "",
     "Reader now begins in UnRead scan.", "Reader does not begin in UnRead scan."},
    {"Personal Beeper        : ", ItemKind::kToggle, nullptr, &C::PersonalBeeper, "", "",
     "Personal Beeper is now ON.", "Personal Beeper is now OFF."},
    {"Door Text in Message   : ", ItemKind::kToggle, nullptr, &C::DoorTextInMessage, "", "",
     "Door Text is now placed in Message.", "Door Text is now NOT placed in Message."},
    {"New Msgs Marked as Read: ", ItemKind::kToggle, nullptr, &C::NewMsgsMarkedRead, "", "",
     "(NEW) Messages now marked as Read.", "(NEW) Messages not marked as Read."},
    {"Move after Reply       : ", ItemKind::kToggle, nullptr, &C::MoveAfterReply, "", "",
     "Reader now Automatically Moves Forward after Reply.",
     "Reader does not Automatically Move Foreward after Reply."},
    {"Auto Indent Mode       : ", ItemKind::kToggle, nullptr, &C::AutoIndent, "", "",
     "Auto Indentation is ON.", "Auto Indentation is OFF."},
    {"Editor Right Margin    : ", ItemKind::kMargin},
}};

constexpr int kEntryWidth = 65;  // directory and path entries
constexpr int kTextWidth = 30;   // your name, quoting prefix
constexpr int kMarginWidth = 3;
constexpr int kItemTop = 10, kItemBottom = 15;

// The static inside the function is built on first use, so the hook can be set at any point of the
// start-up. It is empty until then.
std::function<void()>& ClosedHook() {
  static std::function<void()> hook;
  return hook;
}

// The window of an item, its cursor on the third line after " " + prompt on the second
// (directory and path items), or right after the prompt on the second line.
tui::Window& OpenItemWindow(int left, int right, const char* title, const char* prompt,
                            bool entryBelow) {
  // Each editor pairs this call with one CloseTopWindow on its way out, which takes the item's
  // window off again.
  tui::Window& window = screen::OpenWindow(left, kItemTop, right, kItemBottom, title);
  screen::ShowWindow(window);
  window.GotoXY(1, 2);
  window.WriteText(prompt);
  if (entryBelow) {
    window.GotoXY(1, 3);
    window.WriteText(" ");
  }
  return window;
}

void EditDirectory(const ConfigEntry& e) {
  std::string& field = Config().*e.text;
  OpenItemWindow(5, 75, e.title, e.prompt, true);
  // The setting changes only to a name that passed the test, so Esc after a refused name
  // keeps the old value. Letters are kept as typed: directory names on this system are
  // case-sensitive.
  std::string typed = field;
  // Ends in two ways: a false return leaves the setting untouched, and a name that passes is
  // stored before the break.
  while (screen::EnterFileName(kEntryWidth, typed, false, false, false)) {
    std::string full = platform::FullPath(typed);
    // The length is tested on the completed path, since that is what gets stored: a short relative
    // name can still become too long for the field.
    if (full.size() <= kPathWidth && screen::IsValidDirectory(full)) {
      field = full;
      break;
    }
    screen::ShowStatus("Not a valid directory name!");
    // The next attempt starts from the completed path, so the user sees which place was refused.
    typed = full;
  }
  screen::CloseTopWindow();
}

void EditPath(const ConfigEntry& e) {
  std::string& field = Config().*e.text;
  // The search gets the setting itself and runs before the window opens, so the entry below starts
  // from whatever the search left in it.
  SearchArchiver(e.dosName, e.infoZipName, field);
  OpenItemWindow(5, 75, e.title, e.prompt, true);
  screen::EnterFileName(kEntryWidth, field, false, true, false);
  // Completes a relative name from the current directory; a result too long for the field leaves
  // the name as entered.
  field = FullPathForConfig(field);
  screen::CloseTopWindow();
}

void EditToggle(const ConfigEntry& e) {
  bool& flag = Config().*e.flag;
  flag = !flag;
  // The windows are told of these two settings through SetWindowEffects, so a flip has to be
  // handed on here. For the other toggles changing the record is enough.
  if (e.flag == &C::ExplodingWindows || e.flag == &C::NoisyWindows)
    screen::SetWindowEffects(Config().ExplodingWindows, Config().NoisyWindows);
  screen::ShowStatus(flag ? e.yes : e.no);
}

void EditText(const ConfigEntry& e) {
  bool name = e.text == &C::YourName;
  OpenItemWindow(name ? 5 : 4, name ? 75 : 76, e.title, e.prompt, false);
  std::string& field = Config().*e.text;
  screen::EnterLine(kTextWidth, field, name, true, false, false);
  // Cuts the text to the width of the record's field; shorter text, even an empty one, passes
  // unchanged.
  field = field.substr(0, kNameWidth);
  screen::CloseTopWindow();
}

void EditMargin() {
  tui::Window& window = OpenItemWindow(4, 76, " Select Editor Right Margin ",
                                       "       Editor's Right Margin (for word wrap) : ", false);
  // Taken right after the prompt is written, so that a refused number can be entered again at the
  // same spot.
  const int x = window.WhereX(), y = window.WhereY();
  // Wider than the stored byte so that the range test sees the number as typed: 300 narrowed first
  // would become 44 and pass as a valid margin.
  uint16_t margin = Config().RightMargin;
  while (screen::EnterNumber(kMarginWidth, margin)) {
    if (margin >= kMinRightMargin && margin <= kMaxRightMargin) {
      Config().RightMargin = static_cast<uint8_t>(margin);
      break;
    }
    screen::ShowStatus("The right margin must be from 5 to 72.");
    // Drops the refused number and offers the margin still in force.
    margin = Config().RightMargin;
    window.GotoXY(x, y);
  }
  screen::CloseTopWindow();
}

}  // namespace

std::string ConfigEntryText(int entry) {
  if (entry < 1 || entry > kConfigEntryCount) return {};
  const ConfigEntry& e = kEntries[static_cast<size_t>(entry - 1)];
  std::string text = e.prefix;
  switch (e.kind) {
    case ItemKind::kToggle:
      return text + (Config().*e.flag ? "YES" : "NO");
    case ItemKind::kMargin:
      // to_string takes the byte as an int, so a margin of 72 gives the digits "72" and not the
      // character with that code.
      return text + std::to_string(Config().RightMargin);
    // Directory, path and text rows, all of which have `text` set.
    default:
      return text + Config().*e.text;
  }
}

void ChangeConfigEntry(int entry) {
  if (entry < 1 || entry > kConfigEntryCount) return;
  const ConfigEntry& e = kEntries[static_cast<size_t>(entry - 1)];
  switch (e.kind) {
    case ItemKind::kDirectory:
      EditDirectory(e);
      break;
    case ItemKind::kPath:
      EditPath(e);
      break;
    case ItemKind::kToggle:
      EditToggle(e);
      break;
    case ItemKind::kText:
      EditText(e);
      break;
    case ItemKind::kMargin:
      EditMargin();
      break;
  }
}

void SetConfigurationClosedHook(std::function<void()> hook) {
  ClosedHook() = std::move(hook);
}

void ChangeConfiguration() {
  // Declared outside the loop so that the list reopens on the entry used last.
  int chosen = 1;
  while (screen::PickFromList(ConfigEntryText, kConfigEntryCount, 5, 3, 75, screen::ScreenRows - 3,
                              "Change Configuration", chosen, 1)) {
    ChangeConfigEntry(chosen);
  }
  SaveConfig();
  // Runs even when the save failed, as SaveConfig only reports that and the new settings stay in
  // force. Calling an empty std::function would throw, hence the test.
  if (ClosedHook()) ClosedHook()();
}

}  // namespace zr::settings
