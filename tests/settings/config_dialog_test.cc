/*
 * Drives the configuration dialog on a headless terminal: keys are queued first, then the whole
 * list (ChangeConfiguration) or a single entry (ChangeConfigEntry) runs to its end, and only then
 * are the settings, messages, screen rows and file inspected. Messages collect in clock_.shown,
 * and the screen stays readable through terminal_. The layout tests queue no keys at all, so the
 * exception for an exhausted key script stops the dialog with its window still drawn.
 */
#include "settings/config_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/config_file.h"
#include "settings/reader_config.h"
#include "settings_fixture.h"
#include "tui/keys.h"
#include "tui/ui.h"

namespace zr::settings {
namespace {

using ConfigDialogTest = testing::SettingsTest;

// Matches anywhere in a row, so it says nothing about the column; rows count from 1. The tests
// also call it once no window is open and still expect the text, so a match means the row was
// shown, not that its window is still there.
bool ShowsRow(const tui::HeadlessTerminal& t, const std::string& text) {
  for (int row = 1; row <= t.Rows(); ++row)
    if (t.RowText(row).find(text) != std::string::npos) return true;
  return false;
}

TEST_F(ConfigDialogTest, EntryTextsShowLabelsAndValues) {
  Config().UploadDir = "/up";
  // 65 differs from the default of 72, so the text of entry 17 must come from the setting. Labels
  // are padded to 23 characters, the length of entry 14's label, which lines up the colons.
  Config().RightMargin = 65;
  struct Case {
    int entry;
    const char* text;
  } cases[] = {
      {1, "Upload Dir             : /up"},  {2, "Download Dir           : "},
      {3, "Work Dir               : "},     {4, "PKZIP Path             : "},
      {5, "PKUNZIP Path           : "},     {6, "Exploding Windows      : YES"},
      {7, "\"Noisy\" Windows        : NO"}, {8, "Your Name              : "},
      {9, "Quoting Prefix         : $I> "}, {10, "Delete Default         : NO"},
      {11, "Auto UnRead Scan       : NO"},  {12, "Personal Beeper        : YES"},
      {13, "Door Text in Message   : NO"},  {14, "New Msgs Marked as Read: YES"},
      {15, "Move after Reply       : NO"},  {16, "Auto Indent Mode       : NO"},
      {17, "Editor Right Margin    : 65"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigEntryText(c.entry), c.text) << c.entry;
  // Entries run from 1 to 17; the numbers just outside give an empty text instead of failing.
  EXPECT_EQ(ConfigEntryText(0), "");
  EXPECT_EQ(ConfigEntryText(18), "");
}

TEST_F(ConfigDialogTest, TogglesFlipAndTellTheNewState) {
  struct Case {
    int entry;
    // A pointer to member lets one loop read the flag that belongs to each entry. The flags of 6,
    // 12 and 14 start on, so their first message tells of switching off; the others start off.
    bool ReaderConfig::*flag;
    const char* first;   // message after the first toggle from the default
    const char* second;  // and after toggling back
  } cases[] = {
      {6, &ReaderConfig::ExplodingWindows, "Windows no longer \"Explode\"",
       "Windows now \"Explode.\""},
      {7, &ReaderConfig::NoisyWindows, "Windows now make sound.", "Windows do not make sound."},
      {10, &ReaderConfig::DeleteDefault, "Delete Default is now YES.", "Delete Default is now NO."},
      {11, &ReaderConfig::AutoUnreadScan, "Reader now begins in UnRead scan.",
       "Reader does not begin in UnRead scan."},
      {12, &ReaderConfig::PersonalBeeper, "Personal Beeper is now OFF.",
       "Personal Beeper is now ON."},
      {13, &ReaderConfig::DoorTextInMessage, "Door Text is now placed in Message.",
       "Door Text is now NOT placed in Message."},
      {14, &ReaderConfig::NewMsgsMarkedRead, "(NEW) Messages not marked as Read.",
       "(NEW) Messages now marked as Read."},
      {15, &ReaderConfig::MoveAfterReply, "Reader now Automatically Moves Forward after Reply.",
       "Reader does not Automatically Move Foreward after Reply."},
      {16, &ReaderConfig::AutoIndent, "Auto Indentation is ON.", "Auto Indentation is OFF."},
  };
  for (const Case& c : cases) {
    // Messages pile up across the loop, so without clearing them the comparison below would also
    // see those of earlier entries.
    clock_.shown.clear();
    const bool before = Config().*c.flag;
    ChangeConfigEntry(c.entry);
    EXPECT_EQ(Config().*c.flag, !before) << c.entry;
    ChangeConfigEntry(c.entry);
    EXPECT_EQ(Config().*c.flag, before) << c.entry;
    EXPECT_EQ(clock_.shown, (std::vector<std::string>{c.first, c.second})) << c.entry;
  }
}

TEST_F(ConfigDialogTest, DialogShowsTheNewValueAndEscWritesTheFile) {
  int hookCalls = 0;
  // One changed entry and one Esc must add up to a single call, so the hook belongs to closing the
  // dialog and not to each change.
  SetConfigurationClosedHook([&] { ++hookCalls; });
  // Entry 6 (Exploding Windows) is five down from the first.
  terminal_->PushKeys(
      {tui::kDown, tui::kDown, tui::kDown, tui::kDown, tui::kDown, tui::kEnter, tui::kEsc});
  ChangeConfiguration();
  EXPECT_EQ(clock_.shown, std::vector<std::string>{"Windows no longer \"Explode\""});
  EXPECT_TRUE(ShowsRow(*terminal_, "Exploding Windows      : NO"));
  EXPECT_TRUE(ShowsRow(*terminal_, "Change Configuration"));
  EXPECT_FALSE(Config().ExplodingWindows);
  std::vector<uint8_t> file = ReadFile("CONFIG.ZYR");
  // An ASSERT, because with a shorter file the index 396 below would read past the end of the
  // vector. That offset holds the exploding windows switch, so 0 there is the value just toggled.
  ASSERT_EQ(file.size(), 469u);
  EXPECT_EQ(file[396], 0);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(tui::Windows().Size(), 0);
}

// Had the list come back on entry 1, the second Enter would open the upload directory entry
// instead and the second message would be missing.
TEST_F(ConfigDialogTest, ListComesBackOnTheEntryUsedLast) {
  // Entry 7 twice: Enter on the list that reappears picks the same entry again.
  terminal_->PushKeys({tui::kDown, tui::kDown, tui::kDown, tui::kDown, tui::kDown, tui::kDown,
                       tui::kEnter, tui::kEnter, tui::kEsc});
  ChangeConfiguration();
  EXPECT_EQ(clock_.shown,
            (std::vector<std::string>{"Windows now make sound.", "Windows do not make sound."}));
}

// An archiver path entry left with Esc takes what the program search finds.
struct PathSearchCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  int entry;                        // 4 PKZIP Path, 5 PKUNZIP Path
  std::string ReaderConfig::*path;  // the setting the entry changes
  const char* preset;               // the setting before, or nullptr for the default
  const char* touched;              // a file made below the test directory, or nullptr
  const char* taken;                // the setting afterwards, below the test directory
  const char* prompt;
  const char* title;
};

class ConfigPathSearchTest : public ConfigDialogTest,
                             public ::testing::WithParamInterface<PathSearchCase> {};

// Esc does not keep the old setting here, unlike in the directory entries: the first case presets
// "/somewhere/else" and still ends with the PKZIP.EXE that was found. The file has to be made
// before the entry runs, because the search takes place inside it.
TEST_P(ConfigPathSearchTest, EscTakesTheSearchResult) {
  const PathSearchCase& c = GetParam();
  if (c.touched) Touch(c.touched);
  if (c.preset) Config().*c.path = c.preset;
  terminal_->PushKey(tui::kEsc);
  ChangeConfigEntry(c.entry);
  EXPECT_EQ(Config().*c.path, InDir(c.taken));
  EXPECT_TRUE(ShowsRow(*terminal_, c.prompt));
  EXPECT_TRUE(ShowsRow(*terminal_, c.title));
  EXPECT_EQ(tui::Windows().Size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Archivers, ConfigPathSearchTest,
    ::testing::Values(PathSearchCase{"PkzipFoundOnPath", 4, &ReaderConfig::PkzipPath,
                                     "/somewhere/else", "bin/PKZIP.EXE", "bin/PKZIP.EXE",
                                     " Enter/Edit PKZIP.EXE Path Below", " Select PKZIP Path "},
                      PathSearchCase{"FallsBackToInfoZipOnPath", 5, &ReaderConfig::PkunzipPath,
                                     nullptr, "bin/unzip", "bin/unzip",
                                     " Enter/Edit PKUNZIP.EXE Path Below", " Select PKUNZIP Path "},
                      // Nothing found: the name in the current directory.
                      PathSearchCase{"NothingFoundTakesTheNameInTheCurrentDirectory", 5,
                                     &ReaderConfig::PkunzipPath, nullptr, nullptr, "PKUNZIP.EXE",
                                     " Enter/Edit PKUNZIP.EXE Path Below",
                                     " Select PKUNZIP Path "}),
    [](const ::testing::TestParamInfo<PathSearchCase>& info) { return info.param.name; });

// Nothing is saved or loaded between the toggles and the opening of the window, so the toggles
// themselves must hand the switches to the window code.
TEST_F(ConfigDialogTest, WindowTogglesReachTheWindowsAtOnce) {
  ChangeConfigEntry(7);  // noisy on
  ChangeConfigEntry(6);  // exploding off
  tui::Window& window = screen::OpenWindow(10, 5, 30, 9, "t");
  EXPECT_TRUE(window.Style().noisy);
  EXPECT_FALSE(window.Style().exploding);
  screen::CloseTopWindow();
}

TEST_F(ConfigDialogTest, PathEntryMustNameAnExistingFile) {
  Touch("myzip");
  // Ctrl+Y empties the line, so the typed name stands alone whatever the entry held. The refused
  // name leaves the entry open, which is why the second name is typed without calling
  // ChangeConfigEntry again.
  terminal_->PushKey(tui::CtrlKey('Y'));
  terminal_->PushText("nothere");
  terminal_->PushKeys({tui::kEnter, tui::CtrlKey('Y')});
  terminal_->PushText("myzip");
  terminal_->PushKey(tui::kEnter);
  ChangeConfigEntry(4);
  EXPECT_EQ(clock_.shown, std::vector<std::string>{"File does not Exist!"});
  EXPECT_EQ(Config().PkzipPath, InDir("myzip"));
}

// The directory must exist before the entry runs, or the name would be refused. It is typed
// relative to the current directory but stored as a full path.
TEST_F(ConfigDialogTest, DirectoryEntryStoresTheFullPath) {
  std::filesystem::create_directory(dir_ / "Down");
  terminal_->PushKey(tui::CtrlKey('Y'));
  terminal_->PushText("Down");
  terminal_->PushKey(tui::kEnter);
  ChangeConfigEntry(2);
  EXPECT_EQ(Config().DownloadDir, InDir("Down")) << "letters are kept as typed";
  EXPECT_TRUE(clock_.shown.empty());
}

// After the refusal the entry is still open and needs the Esc to end. Esc then drops the typed
// text and leaves "/old" in place.
TEST_F(ConfigDialogTest, InvalidDirectoryRepeatsAndEscKeepsTheOldValue) {
  Config().UploadDir = "/old";
  terminal_->PushKey(tui::CtrlKey('Y'));
  terminal_->PushText("no/such/dir");
  terminal_->PushKeys({tui::kEnter, tui::kEsc});
  ChangeConfigEntry(1);
  EXPECT_EQ(clock_.shown, std::vector<std::string>{"Not a valid directory name!"});
  EXPECT_EQ(Config().UploadDir, "/old");
  // Looking for the topmost part is enough: if the entry had created any of "no/such/dir", "no"
  // would exist.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

// Enter on the emptied line must not close the entry. Were the empty name accepted, WorkDir would
// be "" and not "/w".
TEST_F(ConfigDialogTest, DirectoryEntryRefusesAnEmptyName) {
  Config().WorkDir = "/w";
  terminal_->PushKeys({tui::CtrlKey('Y'), tui::kEnter, tui::kEsc});
  ChangeConfigEntry(3);
  EXPECT_EQ(Config().WorkDir, "/w");
}

// The first name is typed without Ctrl+Y because the default name is empty, while the quoting
// prefix starts as "$I> " and has to be cleared. The blank at the end of "Ju> " belongs to the
// value and must survive.
TEST_F(ConfigDialogTest, YourNameIsUpperCasedAndQuotingPrefixKeepsCase) {
  terminal_->PushText("joe user");
  terminal_->PushKey(tui::kEnter);
  ChangeConfigEntry(8);
  EXPECT_EQ(Config().YourName, "JOE USER");
  EXPECT_TRUE(ShowsRow(*terminal_, " You Name (for outgoing messages) : "));

  terminal_->PushKey(tui::CtrlKey('Y'));
  terminal_->PushText("Ju> ");
  terminal_->PushKey(tui::kEnter);
  ChangeConfigEntry(9);
  EXPECT_EQ(Config().QuotingPrefix, "Ju> ");

  terminal_->PushKeys({tui::CtrlKey('Y'), tui::kEnter});
  ChangeConfigEntry(8);
  EXPECT_EQ(Config().YourName, "") << "an empty name is allowed";
}

// 80 lies above the upper bound and 4 just below the lower one, so both ends of the range are
// tried. Each refusal gives its own message and keeps the entry open until 60 is accepted.
TEST_F(ConfigDialogTest, RightMarginOutsideFiveToSeventyTwoIsRefused) {
  terminal_->PushKey(tui::CtrlKey('Y'));
  terminal_->PushText("80");
  terminal_->PushKeys({tui::kEnter, tui::CtrlKey('Y')});
  terminal_->PushText("4");
  terminal_->PushKeys({tui::kEnter, tui::CtrlKey('Y')});
  terminal_->PushText("60");
  terminal_->PushKey(tui::kEnter);
  ChangeConfigEntry(17);
  EXPECT_EQ(clock_.shown, (std::vector<std::string>{"The right margin must be from 5 to 72.",
                                                    "The right margin must be from 5 to 72."}));
  EXPECT_EQ(Config().RightMargin, 60);
  EXPECT_TRUE(ShowsRow(*terminal_, "       Editor's Right Margin (for word wrap) : "));
}

// 9 is within the permitted range, so finding 72 afterwards shows that Esc dropped the typed value
// and not that the range check refused it.
TEST_F(ConfigDialogTest, RightMarginEscKeepsTheValue) {
  terminal_->PushKey(tui::CtrlKey('Y'));
  terminal_->PushText("9");
  terminal_->PushKey(tui::kEsc);
  ChangeConfigEntry(17);
  EXPECT_EQ(Config().RightMargin, 72);
}

// What the item's window shows while its entry waits for the first key: the frame's
// corners, the text on the window's second line and the cursor where typing starts.
struct ItemWindowCase {
  int entry;
  int left, right;  // frame columns; rows are always 10 to 15
  const char* title;
  const char* text;  // on row 12, from the column after the frame
  int cursorColumn, cursorRow;
};

class ConfigItemWindowTest : public ConfigDialogTest,
                             public ::testing::WithParamInterface<ItemWindowCase> {};

TEST_P(ConfigItemWindowTest, WindowTextAndEntryPosition) {
  const ItemWindowCase& c = GetParam();
  // Filled values tell the start of a value from its end: with "JOE" in entry 8 the cursor must
  // stand at column 6 + 36 = 42, not behind the name at 45.
  Config().UploadDir = "/up";
  Config().YourName = "JOE";
  bool stopped = false;
  try {
    ChangeConfigEntry(c.entry);  // no keys: the script runs out inside the entry
  } catch (const tui::KeyScriptExhausted&) {
    stopped = true;
  }
  // Had the entry returned normally, its window would no longer be waiting for a key and the
  // checks below would mean nothing.
  ASSERT_TRUE(stopped);
  const tui::CellScreen& shown = terminal_->Shown();
  EXPECT_EQ(shown.Get(c.left, 10).ch, 0xDA) << "top left corner";
  EXPECT_EQ(shown.Get(c.right, 15).ch, 0xD9) << "bottom right corner";
  EXPECT_NE(terminal_->RowText(10).find(c.title), std::string::npos);
  // Columns count from 1 but substr counts from 0, so offset c.left is the column just inside the
  // frame. For a frame from 5 to 75 this takes 75 - 5 - 1 = 69 characters, columns 6 to 74,
  // leaving out both edges.
  EXPECT_EQ(terminal_->RowText(11).substr(static_cast<size_t>(c.left),
                                          static_cast<size_t>(c.right - c.left - 1)),
            std::string(static_cast<size_t>(c.right - c.left - 1), ' '))
      << "an empty first line";
  EXPECT_EQ(terminal_->RowText(12).substr(static_cast<size_t>(c.left), strlen(c.text)), c.text);
  EXPECT_EQ(shown.CursorColumn(), c.cursorColumn);
  EXPECT_EQ(shown.CursorRow(), c.cursorRow);
}

// For a text item the cursor column is the first column inside the frame plus the length of the
// prompt: entry 9 has its frame at 4 and a prompt of 39 characters, so 5 + 39 = 44. Directory and
// path items have the entry on a line of its own, where a blank at column 6 puts it at 7.
INSTANTIATE_TEST_SUITE_P(
    Items, ConfigItemWindowTest,
    ::testing::Values(
        // Directory: " " on the third line, the entry after it, starting on the value.
        ItemWindowCase{1, 5, 75, " Select Upload Directory ", " Enter/Edit Your Upload Directory ",
                       7, 13},
        ItemWindowCase{3, 5, 75, " Select Work Directory ", " Enter/Edit Your Work Directory ", 7,
                       13},
        ItemWindowCase{4, 5, 75, " Select PKZIP Path ", " Enter/Edit PKZIP.EXE Path Below", 7, 13},
        // Text items: the entry right after the prompt on the same line.
        ItemWindowCase{8, 5, 75, " Set Your Name ", " You Name (for outgoing messages) : ", 6 + 36,
                       12},
        ItemWindowCase{9, 4, 76, " Select Quoting Prefix ",
                       " Quoting Prefix (for message quotes) : ", 5 + 39, 12},
        ItemWindowCase{17, 4, 76, " Select Editor Right Margin ",
                       "       Editor's Right Margin (for word wrap) : ", 5 + 47, 12}));

// The frame's top is on row 3, so entry n stands on row n + 3: entry 1 on row 4 and entry 17 on
// row 20. No keys are queued, so the list is still open when it is examined.
TEST_F(ConfigDialogTest, ListFillsColumnsFiveToSeventyFiveFromRowThree) {
  bool stopped = false;
  try {
    ChangeConfiguration();
  } catch (const tui::KeyScriptExhausted&) {
    stopped = true;
  }
  ASSERT_TRUE(stopped);
  const tui::CellScreen& shown = terminal_->Shown();
  EXPECT_EQ(shown.Get(5, 3).ch, 0xDA);
  EXPECT_EQ(shown.Get(75, 22).ch, 0xD9);  // ScreenRows - 3 on a 25-row screen
  EXPECT_NE(terminal_->RowText(3).find("Change Configuration"), std::string::npos);
  EXPECT_NE(terminal_->RowText(4).find("Upload Dir             : "), std::string::npos);
  EXPECT_NE(terminal_->RowText(20).find("Editor Right Margin    : 72"), std::string::npos);
}

}  // namespace
}  // namespace zr::settings
