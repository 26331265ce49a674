// Whole-program tests of the operations behind the menus and the batch switches: the real
// start-up and main loop on a headless terminal (or none), checked by the screens shown
// and the bytes of the files left behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/day_number.h"
#include "base/message_base.h"
#include "base/search_example.h"
#include "base_outside.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "program_harness.h"
#include "screen/colors.h"
#include "settings/color_table.h"
#include "settings/reader_config.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

constexpr KeyCode Key(char c) {
  return static_cast<KeyCode>(static_cast<uint8_t>(c));
}

std::vector<KeyCode> Typed(const std::string& text) {
  std::vector<KeyCode> keys;
  for (char c : text) keys.push_back(Key(c));
  return keys;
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
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError.find("MY.CFG not Found - Creating New Configuration File.\n"), 0u)
      << run.standardError;
  EXPECT_EQ(harness.ReadFile("MY.CFG").value_or(std::vector<uint8_t>{}).size(), 469u);
  EXPECT_EQ(harness.ReadFile("MY.TAG").value_or(std::vector<uint8_t>{}).size(), 511u);
  EXPECT_FALSE(harness.ReadFile("CONFIG.ZYR").has_value());
  EXPECT_FALSE(harness.ReadFile("TAGS.ZYR").has_value());
  // The names belong to that run: the next one without the options uses the defaults.
  ASSERT_EQ(harness.RunWithoutTerminal({"/PACK", "0"}).exitCode, 0);
  EXPECT_EQ(harness.ReadFile("CONFIG.ZYR").value_or(std::vector<uint8_t>{}).size(), 469u);
  EXPECT_EQ(harness.ReadFile("TAGS.ZYR").value_or(std::vector<uint8_t>{}).size(), 511u);
}

// Without a terminal nothing pauses: neither the first start's notice nor a status text.
TEST(FirstStartTest, WithoutTerminalNothingPauses) {
  ProgramHarness harness(StartIn::kEmptyDirectory);
  ProgramRun run = harness.RunWithoutTerminal({"/IMPORT", "NONE", "/PACK", "0"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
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

base::MessageRecord Message(const std::string& subject, int32_t importDate) {
  base::MessageRecord message;
  message.Conference = "General";
  message.To = "ALL";
  message.From = "SYSOP";
  message.Subject = subject;
  message.Number = "1";
  message.BbsId = "MYBBS";
  message.ImportDate = importDate;
  message.SetText({'H', 'i', '\r', '\n', 26});
  return message;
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
// line 4, every label on its row, the help line of the highlighted entry on the last row
// and the pick characters (the second of "eXit", the seventh of "Block End") in the pick
// colour; "x" then chooses eXit, which writes the read flags and ends the program.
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
  EXPECT_EQ(menu.Get(2, 4).ch, 0xC9);
  EXPECT_EQ(menu.Get(2, 22).ch, 0xC8);
  const std::vector<std::string> labels = {
      "Next        (Right Arrow)", "Prev        (Left Arrow)", "Reply       (Alt-R)",
      "Enter       (Alt-E)",       "Quick Scan  (Alt-Q)",      "Find        (Alt-F)",
      "Clear       (Alt-C)",       "Unread      (Alt-U)",      "Yours       (Alt-Y)",
      "Kill        (Alt-K)",       "Save        (Alt-S)",      "Another     (Alt-A)",
      "What        (Alt-W)",       "eXit        (Alt-X)",      "Block Begin (Ctrl-K,B)",
      "Block End   (Ctrl-K,K)",    "Block Write (Ctrl-K,W)"};
  for (size_t i = 0; i < labels.size(); ++i) {
    const int row = 5 + static_cast<int>(i);
    EXPECT_EQ(menu.TextAt(4, row, static_cast<int>(labels[i].size())), labels[i]) << row;
  }
  const std::string help = "Display Next Message Matching Current Search Specification";
  EXPECT_EQ(menu.RowText(25), help + std::string(80 - help.size(), ' '));
  const auto& colors = settings::kColorDefaults;
  EXPECT_EQ(menu.Get(4, 5).attr, colors.Attr(screen::color::kMenuBar));
  EXPECT_EQ(menu.Get(5, 18).attr, colors.Attr(screen::color::kMenuPick));   // X of eXit
  EXPECT_EQ(menu.Get(4, 18).attr, colors.Attr(screen::color::kMenuText));   // e of eXit
  EXPECT_EQ(menu.Get(10, 20).attr, colors.Attr(screen::color::kMenuPick));  // E of Block End
  EXPECT_EQ(menu.Get(4, 20).attr, colors.Attr(screen::color::kMenuText));
  EXPECT_EQ(menu.Get(1, 25).attr, colors.Attr(screen::color::kMenuHelp));

  BaseOutside outside(harness, setup.now);
  const std::vector<base::MessageRecord> messages = outside.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].PersonalRead, 1) << "eXit updates the read flags";
}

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

}  // namespace
}  // namespace zr::core::testing
