// Whole-program tests of the operations behind the menus and the batch switches: the real
// start-up and main loop on a headless terminal (or none), checked by the screens shown
// and the bytes of the files left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "base/day_number.h"
#include "base/message_base.h"
#include "base/search_example.h"
#include "base_outside.h"
#include "core/zephread.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/process.h"
#include "program_harness.h"
#include "qwk/qwk_rep.h"
#include "screen/colors.h"
#include "settings/color_table.h"
#include "settings/reader_config.h"
#include "tui/keys.h"
#include "tui/screen_diff.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

constexpr KeyCode Key(char c) {
  return static_cast<KeyCode>(static_cast<uint8_t>(c));
}

std::vector<KeyCode> Joined(std::initializer_list<std::vector<KeyCode>> parts) {
  std::vector<KeyCode> keys;
  for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

ProgramRun RunKeys(const ProgramHarness& harness, std::vector<KeyCode> keys, int rows = 25) {
  ProgramSetup setup;
  setup.keys = std::move(keys);
  setup.rows = rows;
  return harness.Run(setup);
}

const ShownWait* FindWait(const ProgramRun& run, std::string_view text) {
  for (const ShownWait& wait : run.waits) {
    if (ScreenShows(wait.shown, text)) return &wait;
  }
  return nullptr;
}

// The Utilities submenu is open with "Configuration" (row 6) highlighted.
void ExpectCursorOnConfiguration(const tui::CellScreen& screen) {
  EXPECT_EQ(screen.TextAt(16, 6, 13), "Configuration");
  EXPECT_EQ(screen.Get(16, 6).attr, settings::kColorDefaults.Attr(screen::color::kMenuBar));
  EXPECT_EQ(screen.TextAt(1, 25, 29), "Change Reader's Configuration");
}

// F1 on the main menu bar, and in its submenus, shows the menus and the keys that work
// everywhere; any key closes the window and the menu goes on where it was.
TEST(MainMenuHelpTest, F1ShowsTheMenusAndTheGlobalKeys) {
  ProgramHarness harness;
  ProgramSetup setup;
  setup.keys = {tui::kF1, 'x', 'b', tui::kF1, tui::kEnter, tui::kEsc, tui::kEsc};
  const ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  ASSERT_EQ(run.screensBeforeKey.size(), 7u);
  for (size_t key : {1u, 4u}) {
    const tui::CellScreen& shown = run.screensBeforeKey[key];
    EXPECT_TRUE(ScreenShows(shown, "Menus and Keys")) << key;
    for (const char* text : {"Export, Import, Call BBS, Network", "Add, Delete a BBS",
                             "Repair/Purge", "Alt-D", "Ctrl-F10"})
      EXPECT_TRUE(ScreenShows(shown, text)) << key << " " << text;
  }
  EXPECT_FALSE(ScreenShows(run.screensBeforeKey[2], "Menus and Keys"));  // 'x' closed it
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey[5], "Export"));           // the submenu stayed open
  EXPECT_FALSE(harness.ReadFile("BBS.LST").has_value());  // Enter only closed the help
}

TEST(FirstStartTest, CreatesTheConfigurationAndOpensItsDialog) {
  ProgramHarness harness(StartIn::kEmptyDirectory);
  // Esc leaves the dialog, then the submenu, then the bar.
  ProgramRun run = RunKeys(harness, {tui::kEsc, tui::kEsc, tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  ASSERT_FALSE(run.waits.empty());
  EXPECT_EQ(run.waits[0].milliseconds, 1000);
  EXPECT_TRUE(
      ScreenShows(run.waits[0].shown, " CONFIG.ZYR not Found - Creating New Configuration File. "));

  // The pushed "U" and "C" opened the dialog before the first typed key.
  const tui::CellScreen& dialog = run.screensBeforeKey.at(0);
  EXPECT_TRUE(ScreenShows(dialog, "Change Configuration"));
  const std::string workDir = harness.Directory() + "/work";
  EXPECT_TRUE(ScreenShows(dialog, "Work Dir               : " + workDir));
  ExpectCursorOnConfiguration(run.screensBeforeKey.at(1));

  const auto config = harness.ReadFile("CONFIG.ZYR");
  ASSERT_TRUE(config.has_value());
  ASSERT_EQ(config->size(), 469u);
  EXPECT_EQ((*config)[132], workDir.size());
  EXPECT_EQ(std::string(config->begin() + 133, config->begin() + 133 + workDir.size()), workDir);
  EXPECT_EQ((*config)[396], 1);   // exploding windows
  EXPECT_EQ((*config)[468], 72);  // right margin
  ASSERT_TRUE(harness.ReadFile("TAGS.ZYR").has_value());
  EXPECT_EQ(harness.ReadFile("TAGS.ZYR")->size(), 511u);
}

TEST(FirstStartTest, TheSecondStartGoesStraightToTheMenu) {
  ProgramHarness harness(StartIn::kEmptyDirectory);
  ASSERT_EQ(RunKeys(harness, {tui::kEsc, tui::kEsc, tui::kEsc}).exitCode, 0);
  ProgramRun second = RunKeys(harness, {tui::kEsc});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_FALSE(second.scriptExhausted);
  EXPECT_TRUE(second.waits.empty());
  EXPECT_EQ(second.screensBeforeKey.at(0).TextAt(1, 25, 40),
            "BBS Operations (ie, IMPORT, EXPORT, ADD)");
}

TEST(FirstStartTest, ConfigAndTagFileOptionsNameTheSettingsFiles) {
  ProgramHarness harness(StartIn::kEmptyDirectory);
  ProgramRun run =
      harness.RunWithoutTerminal({"/configfile", "MY.CFG", "/TagFile", "MY.TAG", "/PACK", "0"});
  // There is no message base to pack yet: the run ends with 2, the settings files written.
  ASSERT_EQ(run.exitCode, 2) << run.standardError;
  EXPECT_EQ(run.standardError.find("MY.CFG not Found - Creating New Configuration File.\n"), 0u)
      << run.standardError;
  EXPECT_EQ(harness.ReadFile("MY.CFG").value_or(std::vector<uint8_t>{}).size(), 469u);
  EXPECT_EQ(harness.ReadFile("MY.TAG").value_or(std::vector<uint8_t>{}).size(), 511u);
  EXPECT_FALSE(harness.ReadFile("CONFIG.ZYR").has_value());
  EXPECT_FALSE(harness.ReadFile("TAGS.ZYR").has_value());
  // The names belong to that run: the next one without the options uses the defaults.
  ASSERT_EQ(harness.RunWithoutTerminal({"/PACK", "0"}).exitCode, 2);
  EXPECT_EQ(harness.ReadFile("CONFIG.ZYR").value_or(std::vector<uint8_t>{}).size(), 469u);
  EXPECT_EQ(harness.ReadFile("TAGS.ZYR").value_or(std::vector<uint8_t>{}).size(), 511u);
}

// Without a terminal nothing pauses: neither the first start's notice nor a status text.
TEST(FirstStartTest, WithoutTerminalNothingPauses) {
  ProgramHarness harness(StartIn::kEmptyDirectory);
  ProgramRun run = harness.RunWithoutTerminal({"/IMPORT", "NONE", "/PACK", "0"});
  // NONE has no packet to import: the run says so by its exit code.
  ASSERT_EQ(run.exitCode, 2) << run.standardError;
  EXPECT_EQ(run.standardError.find("CONFIG.ZYR not Found - Creating New Configuration File.\n"
                                   "Work Directory Created...\n"
                                   "NONE isn't available to import!\n"),
            0u)
      << run.standardError;
  EXPECT_TRUE(run.waits.empty()) << run.waits.size() << " waits, the first of "
                                 << run.waits.front().milliseconds << " ms";
}

// Utilities, Configuration, down to entry 10 ("Delete Default"), Enter toggles it; Esc
// leaves the dialog, the submenu and the bar.
std::vector<KeyCode> ToggleDeleteDefault() {
  std::vector<KeyCode> keys = {Key('u'), Key('c')};
  keys.insert(keys.end(), 9, tui::kDown);
  keys.insert(keys.end(), {tui::kEnter, tui::kEsc, tui::kEsc, tui::kEsc});
  return keys;
}

TEST(ConfigurationTest, ToggleShowsItsStatusAndTheNewValueAndEscWritesTheFile) {
  ProgramHarness harness;
  const std::vector<KeyCode> keys = ToggleDeleteDefault();
  ProgramRun run = RunKeys(harness, keys);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);

  const ShownWait* status = FindWait(run, " Delete Default is now YES. ");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->milliseconds, 850);
  const size_t firstEsc = keys.size() - 3;
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey.at(firstEsc), "Delete Default         : YES"));
  ExpectCursorOnConfiguration(run.screensBeforeKey.at(firstEsc + 1));

  settings::ReaderConfig expected;
  expected.DeleteDefault = true;
  const settings::ConfigBytes bytes = settings::EncodeConfig(expected);
  const auto written = harness.ReadFile("CONFIG.ZYR");
  ASSERT_TRUE(written.has_value());
  ASSERT_EQ(written->size(), 469u);
  EXPECT_EQ((*written)[460], 1);
  EXPECT_EQ(*written, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Entry 7, "Noisy" Windows, switched on; Esc leaves the dialog and then `after` runs.
ProgramRun RunAfterNoisyWindows(std::vector<KeyCode> after) {
  ProgramHarness harness;
  std::vector<KeyCode> keys = {Key('u'), Key('c')};
  keys.insert(keys.end(), 6, tui::kDown);
  keys.insert(keys.end(), {tui::kEnter, tui::kEsc});
  keys.insert(keys.end(), after.begin(), after.end());
  return RunKeys(harness, keys);
}

TEST(ConfigurationTest, NoisyWindowsReachTheMenusWhenTheDialogIsLeft) {
  ProgramRun leave = RunAfterNoisyWindows({tui::kEsc, tui::kEsc});
  // The same, but the BBS submenu is opened and closed on the way out.
  ProgramRun submenu = RunAfterNoisyWindows({tui::kEsc, Key('b'), tui::kEsc, tui::kEsc});
  ASSERT_EQ(leave.exitCode, 0);
  ASSERT_EQ(submenu.exitCode, 0);
  ASSERT_FALSE(submenu.scriptExhausted);
  EXPECT_NE(FindWait(leave, " Windows now make sound. "), nullptr);
  // The submenu's window sounds as it opens and as it closes.
  EXPECT_EQ(submenu.bells - leave.bells, 2);
}

struct StatusBoxCase {
  int rows;
  int top;  // rows div 2 - 2
};

class StatusBoxTest : public ::testing::TestWithParam<StatusBoxCase> {};

// "Delete Default is now YES." is 26 characters: the box spans columns 38 - 13 to
// 13 + 42, rows rows div 2 - 2 to rows div 2.
TEST_P(StatusBoxTest, SitsInTheMiddleOfTheScreen) {
  ProgramHarness harness;
  ProgramRun run = RunKeys(harness, ToggleDeleteDefault(), GetParam().rows);
  ASSERT_EQ(run.exitCode, 0);
  const ShownWait* status = FindWait(run, "Delete Default is now YES.");
  ASSERT_NE(status, nullptr);
  const tui::CellScreen& box = status->shown;
  const int top = GetParam().top;
  EXPECT_EQ(box.Get(25, top).ch, 218);
  EXPECT_EQ(box.Get(55, top).ch, 191);
  EXPECT_NE(box.RowText(top).find("Status Window"), std::string::npos);
  EXPECT_EQ(box.TextAt(25, top + 1, 31), "\xB3 Delete Default is now YES.  \xB3");
  EXPECT_EQ(box.Get(25, top + 2).ch, 192);
  EXPECT_EQ(box.Get(55, top + 2).ch, 217);
}

INSTANTIATE_TEST_SUITE_P(Rows, StatusBoxTest,
                         ::testing::Values(StatusBoxCase{25, 10}, StatusBoxCase{50, 23}));

TEST(TagLinesTest, TheEditorFromTheMenuSavesTheTagFile) {
  ProgramHarness harness;
  // Utilities, Tag Lines; Enter keeps the selection 1, "Hi" becomes tag line 1, Esc
  // leaves the editor, the submenu and the bar.
  ProgramRun run = RunKeys(
      harness,
      Joined({{Key('u'), Key('t'), tui::kEnter}, Typed("Hi"), {tui::kEsc, tui::kEsc, tui::kEsc}}));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey.at(2), "Edit Tag Lines"));
  std::vector<uint8_t> expected(511, 0);
  expected[0] = 1;
  expected[1] = 2, expected[2] = 'H', expected[3] = 'i';
  EXPECT_EQ(harness.ReadFile("TAGS.ZYR"), expected);
}

TEST(AddBbsTest, AddingABbsWritesItsRecord) {
  ProgramHarness harness;
  // BBS, Add, the identifier typed in lower case, then Quit from the reopened submenu.
  ProgramRun run =
      RunKeys(harness, Joined({{Key('b'), Key('a')}, Typed("mybbs"), {tui::kEnter, Key('q')}}));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_NE(FindWait(run, "Adding MYBBS to Reader..."), nullptr);
  // DoorFormat 0, 99 lines, "MYBBS" as a string of at most 8.
  EXPECT_EQ(harness.ReadFile("BBS.LST"),
            (std::vector<uint8_t>{0, 99, 0, 5, 'M', 'Y', 'B', 'B', 'S', 0, 0, 0}));
}

TEST(BatchPackTest, PackOfZeroDaysKeepsOnlyTodaysMessages) {
  ProgramHarness harness;
  const ProgramSetup setup;
  {
    BaseOutside outside(harness, setup.now);
    const int32_t today = base::Today();
    for (auto [subject, age] : {std::pair{"old", 3}, {"today", 0}, {"yesterday", 1}}) {
      ASSERT_NE(outside.Base().Add(Message(subject, today - age)), 0);
    }
  }
  ProgramRun run = harness.RunWithoutTerminal({"/PACK", "0"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  BaseOutside outside(harness, setup.now);
  const std::vector<base::MessageRecord> kept = outside.Messages();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Subject, "today");
}

// Read, then F1 in the viewer: the reader's command menu with its frame at column 2,
// line 3 (its 20 entries leave the last line to the help line), every label on its row, the help
// line of the highlighted entry on the last row and the pick characters (the second of "eXit", the
// seventh of "Block End") in the pick colour; "x" then chooses eXit, which writes the read flags
// and ends the program.
TEST(ReaderMenuTest, F1ShowsTheCommandMenuAndItsPickCharactersChoose) {
  ProgramHarness harness;
  const ProgramSetup setup;
  {
    BaseOutside outside(harness, setup.now);
    ASSERT_NE(outside.Base().Add(Message("only", base::Today())), 0);
  }
  ProgramRun run = RunKeys(harness, {Key('r'), tui::kF1, Key('x')});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  const tui::CellScreen& menu = run.screensBeforeKey.at(2);
  EXPECT_EQ(menu.Get(2, 3).ch, 0xC9);
  EXPECT_EQ(menu.Get(2, 24).ch, 0xC8);
  const std::vector<std::string> labels = {
      "Next        (Right Arrow)", "Prev        (Left Arrow)", "Reply       (Alt-R)",
      "Enter       (Alt-E)",       "Quick Scan  (Alt-Q)",      "Find        (Alt-F)",
      "Clear       (Alt-C)",       "Unread      (Alt-U)",      "Yours       (Alt-Y)",
      "Kill        (Alt-K)",       "Save        (Alt-S)",      "Another     (Alt-A)",
      "What        (Alt-W)",       "eXit        (Alt-X)",      "Block Begin (Ctrl-K,B)",
      "Block End   (Ctrl-K,K)",    "Block Write (Ctrl-K,W)",   "View Raw    (Alt-V)",
      "Text Search (Alt-/)",       "tHread      (Alt-H)"};
  for (size_t i = 0; i < labels.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    EXPECT_EQ(menu.TextAt(4, row, static_cast<int>(labels[i].size())), labels[i]) << row;
  }
  const std::string help = "Display Next Message Matching Current Search Example";
  EXPECT_EQ(menu.RowText(25), BottomRowWithClock(help, ProgramSetup{}.now));
  const auto& colors = settings::kColorDefaults;
  EXPECT_EQ(menu.Get(4, 4).attr, colors.Attr(screen::color::kMenuBar));
  EXPECT_EQ(menu.Get(5, 17).attr, colors.Attr(screen::color::kMenuPick));   // X of eXit
  EXPECT_EQ(menu.Get(4, 17).attr, colors.Attr(screen::color::kMenuText));   // e of eXit
  EXPECT_EQ(menu.Get(10, 19).attr, colors.Attr(screen::color::kMenuPick));  // E of Block End
  EXPECT_EQ(menu.Get(4, 19).attr, colors.Attr(screen::color::kMenuText));
  EXPECT_EQ(menu.Get(5, 23).attr, colors.Attr(screen::color::kMenuPick));  // H of tHread
  EXPECT_EQ(menu.Get(1, 25).attr, colors.Attr(screen::color::kMenuHelp));

  BaseOutside outside(harness, setup.now);
  const std::vector<base::MessageRecord> messages = outside.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].PersonalRead, 1) << "eXit updates the read flags";
}

struct MenuChoiceCase {
  const char* name;
  KeyCode pick;                 // the entry's pick character in the reader's menu
  KeyCode direct;               // the reader's own key for the same command
  std::vector<KeyCode> answer;  // what the command asks, answered the same both ways
};

class ReaderMenuChoiceTest : public ::testing::TestWithParam<MenuChoiceCase> {
 protected:
  // Read, the command (`first` keys), its answer; then eXit and Esc end the program. The
  // screen shown before eXit is what the command left.
  tui::CellScreen ScreenAfter(std::vector<KeyCode> first) {
    ProgramHarness harness;
    const ProgramSetup setup;
    {
      BaseOutside outside(harness, setup.now);
      for (auto [subject, from, to] : {std::tuple{"First", "ALICE ADAMS", "ALL"},
                                       {"Second", "BOB BROWN", "YOU"},
                                       {"Third", "CAROL CLARK", "ALL"}}) {
        base::MessageRecord message = Message(subject, base::Today());
        message.From = from;
        message.To = to;
        EXPECT_NE(outside.Base().Add(message), 0);
      }
    }
    std::vector<KeyCode> keys = {Key('r')};
    keys.insert(keys.end(), first.begin(), first.end());
    keys.insert(keys.end(), GetParam().answer.begin(), GetParam().answer.end());
    const size_t exitKey = keys.size();
    keys.insert(keys.end(), {tui::AltKey('X'), tui::kEsc, tui::kEsc, tui::kEsc});
    ProgramRun run = RunKeys(harness, keys);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GT(run.screensBeforeKey.size(), exitKey);
    return run.screensBeforeKey.size() > exitKey ? run.screensBeforeKey[exitKey]
                                                 : tui::CellScreen();
  }
};

std::string FirstDifference(const tui::CellScreen& shown, const tui::CellScreen& expected) {
  const std::vector<tui::CellRun> runs = tui::ChangedRuns(&expected, shown);
  if (runs.empty()) return "";
  const int row = runs.front().row;
  return "row " + std::to_string(row) + ":\n  shown    \"" + shown.RowText(row) +
         "\"\n  expected \"" + expected.RowText(row) + "\"";
}

// A command chosen from the F1 menu leaves the screen exactly as its own key does: the
// menu is gone and the header is the new message's, whole.
TEST_P(ReaderMenuChoiceTest, LeavesTheScreenOfTheCommandsOwnKey) {
  const tui::CellScreen fromMenu = ScreenAfter({tui::kF1, GetParam().pick});
  const tui::CellScreen fromKey = ScreenAfter({GetParam().direct});
  EXPECT_EQ(FirstDifference(fromMenu, fromKey), "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReaderMenuChoiceTest,
    ::testing::Values(MenuChoiceCase{"Next", Key('n'), tui::kRight, {}},
                      MenuChoiceCase{"NextTwice", Key('n'), tui::kRight, {tui::kRight}},
                      MenuChoiceCase{"Clear", Key('c'), tui::AltKey('C'), {}},
                      MenuChoiceCase{"Unread", Key('u'), tui::AltKey('U'), {}},
                      MenuChoiceCase{"Yours", Key('y'), tui::AltKey('Y'), {}},
                      MenuChoiceCase{"Another", Key('a'), tui::AltKey('A'), {tui::kRight}},
                      MenuChoiceCase{"Kill",
                                     Key('k'),
                                     tui::AltKey('K'),
                                     {tui::CtrlKey('Y'), Key('Y'), tui::kEnter}},
                      MenuChoiceCase{"Save", Key('s'), tui::AltKey('S'), {tui::kEsc}},
                      MenuChoiceCase{"QuickScan", Key('q'), tui::AltKey('Q'), {tui::kEsc}},
                      MenuChoiceCase{"BlockBegin", Key('b'), tui::kF7, {}}),
    [](const ::testing::TestParamInfo<MenuChoiceCase>& info) { return info.param.name; });

struct EditorChoiceCase {
  const char* name;
  KeyCode pick;               // the entry's pick character in the editor's menu
  std::vector<KeyCode> keys;  // the editor's own keys for the same command
};

// The same for the editor's F1 menu while a reply is written: Read, Reply (Alt-R), F10
// takes the header, a line typed; then the command from the menu or from its own keys.
class EditorMenuChoiceTest : public ::testing::TestWithParam<EditorChoiceCase> {
 protected:
  static tui::CellScreen ScreenAfter(const std::vector<KeyCode>& command) {
    ProgramHarness harness;
    const ProgramSetup setup;
    {
      BaseOutside outside(harness, setup.now);
      EXPECT_NE(outside.Base().Add(Message("First", base::Today())), 0);
    }
    std::vector<KeyCode> keys =
        Joined({{Key('r'), tui::AltKey('R'), tui::kF10}, Typed("Thanks"), command});
    const size_t after = keys.size();
    // Esc leaves the editor, N does not store the reply; Esc, Enter and Esc end the program.
    keys.insert(keys.end(), {tui::kEsc, tui::CtrlKey('Y'), Key('N'), tui::kEnter, tui::kEsc,
                             tui::kEnter, tui::kEsc});
    ProgramRun run = RunKeys(harness, keys);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GT(run.screensBeforeKey.size(), after);
    return run.screensBeforeKey.size() > after ? run.screensBeforeKey[after] : tui::CellScreen();
  }
};

TEST_P(EditorMenuChoiceTest, LeavesTheScreenOfTheCommandsOwnKeys) {
  const tui::CellScreen fromMenu = ScreenAfter({tui::kF1, GetParam().pick});
  const tui::CellScreen fromKey = ScreenAfter(GetParam().keys);
  EXPECT_EQ(FirstDifference(fromMenu, fromKey), "");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EditorMenuChoiceTest,
    ::testing::Values(EditorChoiceCase{"BeginBlock", Key('b'), {tui::CtrlKey('K'), Key('b')}},
                      EditorChoiceCase{"Quote", Key('q'), {tui::AltKey('Q')}}),
    [](const ::testing::TestParamInfo<EditorChoiceCase>& info) { return info.param.name; });

// A door message by hand: the 144-byte header of the mail file, then its text.
void AppendMailMessage(std::vector<uint8_t>& file, const std::string& subject,
                       const std::string& text) {
  std::vector<uint8_t> header(144, 0);
  auto put = [&header](size_t at, const std::string& value) {
    header[at] = static_cast<uint8_t>(value.size());
    std::copy(value.begin(), value.end(), header.begin() + static_cast<long>(at) + 1);
  };
  put(0, "General");
  put(16, "ALL");
  put(47, "SYSOP");
  put(78, subject);
  put(109, "7");
  const uint16_t length = static_cast<uint16_t>(text.size() + 1);
  header[141] = static_cast<uint8_t>(length & 0xFF);
  header[142] = static_cast<uint8_t>(length >> 8);
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), text.begin(), text.end());
  file.push_back(26);
}

TEST(BatchImportTest, ImportWithoutArchiverAddsTheMailOfTheWorkDirectory) {
  ProgramHarness harness;
  settings::ReaderConfig config;
  config.WorkDir = harness.Directory() + "/work";
  config.DownloadDir = harness.Directory();
  harness.WriteConfiguration(config);
  ASSERT_EQ(platform::MakeDirectory(config.WorkDir), 0);
  // The listing: no header, one 87-byte entry (name of at most 15, description of 70).
  std::vector<uint8_t> listing(87, 0);
  listing[0] = 7;
  std::copy_n("General", 7, listing.begin() + 1);
  harness.WriteFile("work/MYBBS.LST", listing);
  std::vector<uint8_t> mail;
  AppendMailMessage(mail, "First", "One\r\n");
  AppendMailMessage(mail, "Second", "Two\r\n");
  harness.WriteFile("work/MYBBS.ml", mail);

  const ProgramSetup setup;
  ProgramRun run = harness.RunWithoutTerminal({"/NOZIP", "/IMPORT", "mybbs"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  BaseOutside outside(harness, setup.now);
  const std::vector<base::MessageRecord> messages = outside.Messages();
  ASSERT_EQ(messages.size(), 2u) << run.standardError;
  std::vector<std::string> subjects;
  for (const base::MessageRecord& message : messages) {
    subjects.push_back(message.Subject);
    EXPECT_EQ(message.BbsId, "MYBBS");
    EXPECT_EQ(message.Conference, "General");
    EXPECT_EQ(message.ImportDate, base::Today());
  }
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<std::string>{"First", "Second"}));
  const auto list = harness.ReadFile("BBS.LST");
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 12u);
  EXPECT_EQ(std::string(list->begin() + 4, list->begin() + 9), "MYBBS");
  EXPECT_FALSE(harness.ReadFile("work/MYBBS.ml").has_value()) << "the packet files are removed";
}

// A reader set up for QWK packets: download directory dl, upload directory ul, work
// directory work and the real unzip and zip.
void ConfigureForQwk(const ProgramHarness& harness) {
  settings::ReaderConfig config;
  config.WorkDir = harness.Directory() + "/work";
  config.DownloadDir = harness.Directory() + "/dl";
  config.UploadDir = harness.Directory() + "/ul";
  config.PkunzipPath = platform::FindProgramOnPath("unzip");
  config.PkzipPath = platform::FindProgramOnPath("zip");
  harness.WriteConfiguration(config);
  ASSERT_EQ(platform::MakeDirectory(config.DownloadDir), 0);
  ASSERT_EQ(platform::MakeDirectory(config.UploadDir), 0);
}

// Puts the sample packet `name` of tests/qwk/qwk_samples into dl.
void PutQwkSample(const ProgramHarness& harness, const std::string& name) {
  std::vector<uint8_t> packet;
  ASSERT_EQ(platform::ReadWholeFile(
                std::string(ZR_SOURCE_DIR) + "/tests/qwk/qwk_samples/" + name + ".QWK", packet),
            0);
  harness.WriteFile("dl/" + name + ".QWK", packet);
}

// A QWK packet written by BBS software, through the real unzip: in batch, then on the
// terminal (BBS, Import, the pick, then Read shows its first message).
TEST(QwkImportProgramTest, SamplePacketInBatchAndFromTheMenu) {
  for (bool batch : {true, false}) {
    SCOPED_TRACE(batch);
    ProgramHarness harness;
    ConfigureForQwk(harness);
    PutQwkSample(harness, "VISION3");

    ProgramRun run;
    if (batch) {
      run = harness.RunWithoutTerminal({"/IMPORT", "vision3"});
    } else {
      // Import, pick the packet, back to the bar, Read, then the reader's menu and eXit.
      run = RunKeys(
          harness,
          Joined({Typed("bi"), {tui::kEnter, tui::kEsc}, Typed("r"), {tui::kF1}, Typed("x")}));
      EXPECT_TRUE(std::any_of(
          run.screensBeforeKey.begin(), run.screensBeforeKey.end(),
          [](const tui::CellScreen& screen) { return ScreenShows(screen, "VISION3 (QWK)"); }));
      EXPECT_TRUE(std::any_of(run.screensBeforeKey.begin(), run.screensBeforeKey.end(),
                              [](const tui::CellScreen& screen) {
                                return ScreenShows(screen, "Welcome to ViSiON/3.");
                              }));
    }
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    BaseOutside outside(harness, ProgramSetup{}.now);
    const std::vector<base::MessageRecord> messages = outside.Messages();
    ASSERT_EQ(messages.size(), 2u) << run.standardError;
    for (const base::MessageRecord& message : messages) {
      EXPECT_EQ(message.BbsId, "VISION3");
      EXPECT_EQ(message.Conference, "General");
    }
    EXPECT_TRUE(harness.ReadFile("BBS.LST").has_value());
    EXPECT_EQ(harness.ReadFile("VISION3.QCN")->size(), 2 * 19u);
    EXPECT_FALSE(harness.ReadFile("dl/VISION3.QWK").has_value());
    EXPECT_FALSE(harness.ReadFile("work/MESSAGES.DAT").has_value());
  }
}

// Damaged packets written by a QWK library, one after the other into the real base: every
// message is added, the mail already there stays, and the packets stay for another try.
TEST(QwkImportProgramTest, DamagedSamplesKeepTheBaseAndThePackets) {
  ProgramHarness harness;
  ConfigureForQwk(harness);
  size_t expected = 0;
  for (const auto& [sample, count] :
       std::vector<std::pair<std::string, size_t>>{{"DEMO1", 1}, {"MULTICNF", 3}}) {
    PutQwkSample(harness, sample);
    ProgramRun run = harness.RunWithoutTerminal({"/IMPORT", sample});
    EXPECT_EQ(run.exitCode, 2) << "a damaged packet is a failed import";
    EXPECT_NE(run.standardError.find(sample + ".QWK is kept; " + std::to_string(count) +
                                     " message(s) read before the damage were added."),
              std::string::npos)
        << run.standardError;
    expected += count;
    BaseOutside outside(harness, ProgramSetup{}.now);
    EXPECT_EQ(outside.Messages().size(), expected) << sample;
    EXPECT_TRUE(harness.ReadFile("dl/" + sample + ".QWK").has_value());
  }
}

// Import a QWK packet, reply to its first message in the reader (Alt-R, the text, Esc,
// save), then /EXPORT: the REP names the conference's number on the BBS and the number
// replied to, and the reply counts as sent.
TEST(QwkImportProgramTest, ReplyToAQwkMessageGoesOutInTheRep) {
  ProgramHarness harness;
  ConfigureForQwk(harness);
  PutQwkSample(harness, "VISION3");
  ASSERT_EQ(harness.RunWithoutTerminal({"/IMPORT", "VISION3"}).exitCode, 0);
  ProgramRun run =
      RunKeys(harness, Joined({{Key('r'), tui::AltKey('R'), tui::kF10},
                               Typed("Thanks!"),
                               {tui::kEsc, tui::kEnter, tui::kEsc, tui::kEnter, tui::kEsc}}));
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  run = harness.RunWithoutTerminal({"/EXPORT", "VISION3"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  const std::string out = harness.Directory() + "/out";
  ASSERT_EQ(platform::MakeDirectory(out), 0);
  platform::ChildRequest unzip;
  unzip.arguments = {platform::FindProgramOnPath("unzip"), "-q",
                     harness.Directory() + "/ul/VISION3.REP", "-d", out};
  ASSERT_TRUE(platform::RunCaptured(unzip, nullptr).Succeeded());
  const auto msg = harness.ReadFile("out/VISION3.MSG");
  ASSERT_TRUE(msg.has_value());
  qwk::RepContents back = qwk::DecodeRep(*msg);
  EXPECT_EQ(back.bbsId, "VISION3");
  ASSERT_EQ(back.messages.size(), 1u);
  EXPECT_EQ(back.messages[0].number, "1");  // General is conference 1 on the BBS
  EXPECT_EQ(back.messages[0].conference, 1);
  EXPECT_EQ(back.messages[0].reference, "1");
  EXPECT_EQ(back.messages[0].to, "SysOp");
  EXPECT_EQ(back.messages[0].subject, "Re: Welcome");

  BaseOutside outside(harness, ProgramSetup{}.now);
  for (const base::MessageRecord& m : outside.Messages()) EXPECT_EQ(m.Outgoing, 0) << m.Number;
}

struct ExitCodeCase {
  const char* name;
  Arguments arguments;
  int exitCode;
  std::string standardError;  // a line the run writes on standard error
};

class BatchExitCodeTest : public ::testing::TestWithParam<ExitCodeCase> {};

// A directory with a message base of one message, a download and a work directory;
// MYBBS's mail (no new message) is in the work directory, ready for /NOZIP.
void PrepareEmptyPacket(const ProgramHarness& harness) {
  {
    BaseOutside outside(harness, ProgramSetup{}.now);
    ASSERT_NE(outside.Base().Add(Message("old", base::Today() - 40)), 0);
  }
  settings::ReaderConfig config;
  config.WorkDir = harness.Directory() + "/work";
  config.DownloadDir = harness.Directory() + "/download";
  harness.WriteConfiguration(config);
  ASSERT_EQ(platform::MakeDirectory(config.WorkDir), 0);
  ASSERT_EQ(platform::MakeDirectory(config.DownloadDir), 0);
  harness.WriteFile("work/MYBBS.ml", {});
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// 0 when every batch operation did its work, 2 when one failed or had no packet, with its
// message on standard error; the operations after it still run.
TEST_P(BatchExitCodeTest, TellsAScriptWhetherEveryOperationDidItsWork) {
  const ExitCodeCase& c = GetParam();
  ProgramHarness harness;
  PrepareEmptyPacket(harness);
  ProgramRun run = harness.RunWithoutTerminal(c.arguments);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.standardError;
  EXPECT_NE(run.standardError.find(c.standardError), std::string::npos) << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BatchExitCodeTest,
    ::testing::Values(
        ExitCodeCase{"packetWithoutNewMail", {"/NOZIP", "/IMPORT", "MYBBS"}, 0, ""},
        ExitCodeCase{"pack", {"/PACK", "30"}, 0, ""},
        ExitCodeCase{"packWithoutABase",
                     {"/BASENAME", "NOBASE", "/PACK", "30"},
                     2,
                     "Unable to pack MESSAGES Files! -> Error Code = "},
        ExitCodeCase{"noPacket", {"/IMPORT", "MYBBS"}, 2, "MYBBS isn't available to import!\n"},
        ExitCodeCase{"noPacketFilesWithoutZip",
                     {"/NOZIP", "/IMPORT", "OTHER"},
                     2,
                     "OTHER isn't available to import!\n"},
        ExitCodeCase{"invalidIdentifier",
                     {"/IMPORT", "A.B", "/PACK", "30"},
                     2,
                     "\"A.B\" is not a valid BBS ID (1 to 8 letters, digits or _-$!#%&@^~)\n"},
        ExitCodeCase{"failureBeforeASuccess",
                     {"/NOZIP", "/IMPORT", "NONE", "/IMPORT", "MYBBS"},
                     2,
                     "NONE isn't available to import!\n"},
        ExitCodeCase{"syntaxErrorStaysFatal",
                     {"/IMPORT", "NONE", "/PACK"},
                     1,
                     "Fatal Error : Incorrect /PACK syntax!\n"}),
    [](const ::testing::TestParamInfo<ExitCodeCase>& info) { return info.param.name; });

TEST(BatchExitCodeTest, PackWhileAnotherReaderHasTheBaseFails) {
  ProgramHarness harness;
  const ProgramSetup setup;
  BaseOutside other(harness, setup.now);
  ASSERT_NE(other.Base().Add(Message("kept", base::Today() - 40)), 0);
  ProgramRun run = harness.RunWithoutTerminal({"/PACK", "30"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(EndsWith(run.standardError, "MESSAGES Files are in use by another program!\n"))
      << run.standardError;
  ASSERT_EQ(other.Messages().size(), 1u);
}

// On a terminal the status box says why; once the program's screen is gone the reason
// is kept for standard error.
TEST(BatchExitCodeTest, OnATerminalTheFailureIsKeptForStandardError) {
  ProgramHarness harness;
  PrepareEmptyPacket(harness);
  ProgramSetup setup;
  setup.arguments = {"/IMPORT", "NONE"};
  ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(FindWait(run, "NONE isn't available to import!"), nullptr);
  EXPECT_EQ(BatchFailuresOnScreen(), std::vector<std::string>{"NONE isn't available to import!"});
}

// Below 80 x 25 the terminal shows only the notice asking for a larger window: keys typed
// then do nothing unseen (BBS, Add, an identifier and Enter add no BBS); Esc, once the
// window is large again, leaves the bar and ends the program.
TEST(SmallWindowTest, KeysUnderTheEnlargeNoticeAreIgnored) {
  ProgramHarness harness;
  ProgramSetup setup;
  setup.keys = Joined({{Key('b'), Key('a')}, Typed("XY"), {tui::kEnter, tui::kEsc}});
  setup.resizes = {{0, 70, 20}, {5, 80, 25}};
  ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_FALSE(harness.ReadFile("BBS.LST").has_value());
}

// Esc and Ctrl-C are the ways out and still act under the notice: Esc on the bar ends
// the program while the window is small.
TEST(SmallWindowTest, EscStillActsUnderTheNotice) {
  ProgramHarness harness;
  ProgramSetup setup;
  setup.keys = {Key('x'), tui::kEsc};
  setup.resizes = {{0, 80, 20}};
  ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
}

}  // namespace
}  // namespace zr::core::testing
