// Whole-program tests: the real start-up and main loop on a headless terminal.
#include <gtest/gtest.h>

#include "core/zephread.h"
#include "program_harness.h"
#include "screen/colors.h"
#include "settings/color_table.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

// The key code of a plain character, used for the pick characters of the menus. The step through
// uint8_t keeps the value from being negative.
constexpr KeyCode Key(char c) {
  return static_cast<KeyCode>(static_cast<uint8_t>(c));
}

// The attribute expected for a colour item when the run has neither a COLORS.ZYR nor /MONO.
uint8_t DefaultColor(int item) {
  return settings::kColorDefaults.Attr(item);
}

// Runs a key script at the default 80 columns and the default fixed time. Calls on the same
// harness share its directory, so files written before one run are there for the next.
ProgramRun RunKeys(const ProgramHarness& harness, std::vector<KeyCode> keys,
                   Arguments arguments = {}, int rows = 25) {
  ProgramSetup setup;
  setup.keys = std::move(keys);
  setup.arguments = std::move(arguments);
  setup.rows = rows;
  return harness.Run(setup);
}

TEST(ProgramTest, ShowsTheBarWithItsHelpLineInTheMenuColours) {
  ProgramHarness harness;
  ProgramRun run = RunKeys(harness, {tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.screensBeforeKey.empty());
  // Entry 0 is the screen at the moment Esc was read, with the menu still up. The final screen
  // would not do, as Esc takes the menu away.
  const tui::CellScreen& screen = run.screensBeforeKey[0];
  // The bar is 34 columns wide: a corner, 32 double-line characters and a corner, given as code
  // page 437 bytes. Positions are column first, then row, both counted from 1.
  EXPECT_EQ(screen.TextAt(1, 1, 34), "\xC9" + std::string(32, '\xCD') + "\xBB");
  EXPECT_EQ(screen.TextAt(1, 2, 34), "\xBA BBS  Read  Utilities           \xBA");
  EXPECT_EQ(screen.TextAt(1, 3, 34), "\xC8" + std::string(32, '\xCD') + "\xBC");
  EXPECT_EQ(screen.TextAt(1, 25, 40), "BBS Operations (ie, IMPORT, EXPORT, ADD)");
  EXPECT_EQ(screen.Get(1, 25).attr, DefaultColor(screen::color::kMenuHelp));
  EXPECT_EQ(screen.Get(1, 1).attr, DefaultColor(screen::color::kMenuBorder));
  // Three colours meet on this row: the highlighted entry has the bar colour, while an entry
  // without the highlight has its pick character in one colour and its other letters in another.
  EXPECT_EQ(screen.Get(3, 2).attr, DefaultColor(screen::color::kMenuBar));   // "B" highlighted
  EXPECT_EQ(screen.Get(8, 2).attr, DefaultColor(screen::color::kMenuPick));  // "R" of Read
  EXPECT_EQ(screen.Get(9, 2).attr, DefaultColor(screen::color::kMenuText));  // "e" of Read
}

// One menu entry: the keys that move the highlight to it, where its label starts, and the help
// text that belongs to it on the bottom row.
struct SubmenuCase {
  const char* name;
  std::vector<KeyCode> keys;  // the last one leads to the screen looked at
  int labelColumn;
  int row;
  std::string label;
  std::string help;
};

class SubmenuTest : public ::testing::TestWithParam<SubmenuCase> {};

TEST_P(SubmenuTest, ShowsEntryAndHelpLine) {
  const SubmenuCase& c = GetParam();
  ProgramHarness harness;
  std::vector<KeyCode> keys = c.keys;
  // One Esc closes the submenu and the next leaves the bar. For the cases that stay on the bar the
  // first Esc already ends the program and the second is not read, which does no harm: only a
  // script that is too short sets scriptExhausted.
  keys.insert(keys.end(), {tui::kEsc, tui::kEsc});
  ProgramRun run = RunKeys(harness, keys);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  // The screen kept when the first added Esc was read, so after all keys of the case have taken
  // effect. For bbsImport, with two keys, that is entry 2.
  const tui::CellScreen& screen = run.screensBeforeKey.at(c.keys.size());
  EXPECT_EQ(screen.TextAt(c.labelColumn, c.row, static_cast<int>(c.label.size())), c.label);
  // Compares the whole row, so leftovers of a longer help text from the entry before would be
  // noticed too.
  EXPECT_EQ(screen.RowText(25), BottomRowWithClock(c.help, ProgramSetup{}.now));
  // The label alone would be on the screen with any entry of its submenu chosen; the bar colour
  // proves that the keys landed on this one.
  EXPECT_EQ(screen.Get(c.labelColumn, c.row).attr, DefaultColor(screen::color::kMenuBar));
}

// Entries start on row 4 and take one row each: the BBS submenu fills rows 4 to 10, Utilities rows
// 4 to 9. Some cases come from below with End, as bbsDelete does: End goes to Quit on row 10 and
// Up to row 9. A new entry moves the rows below it and may change the key counts. The case names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SubmenuTest,
    ::testing::Values(
        SubmenuCase{"bbsFirst", {tui::kEnter}, 5, 4, "Export", "Export Mail for Uploading"},
        SubmenuCase{"bbsImport",
                    {tui::kEnter, tui::kDown},
                    5,
                    5,
                    "Import",
                    "Import Downloaded Mail Into Reader"},
        SubmenuCase{"bbsCall",
                    {tui::kEnter, tui::kDown, tui::kDown},
                    5,
                    6,
                    "Call BBS",
                    "Send Replies to a QWK BBS, Fetch and Import its New Mail"},
        SubmenuCase{"bbsNetwork",
                    {tui::kEnter, tui::kDown, tui::kDown, tui::kDown},
                    5,
                    7,
                    "Network",
                    "Show or Edit How to Call a QWK BBS over the Network"},
        SubmenuCase{"bbsAdd",
                    {tui::kEnter, tui::kDown, tui::kDown, tui::kDown, tui::kDown},
                    5,
                    8,
                    "Add",
                    "Add a BBS to the Reader"},
        SubmenuCase{"bbsDelete",
                    {tui::kEnter, tui::kEnd, tui::kUp},
                    5,
                    9,
                    "Delete",
                    "Delete a BBS from Reader"},
        SubmenuCase{"bbsQuit", {tui::kEnter, tui::kEnd}, 5, 10, "Quit", "Leave the Reader"},
        SubmenuCase{"utilitiesFirst",
                    {tui::kRight, tui::kRight, tui::kEnter},
                    16,
                    4,
                    "Repair/Purge",
                    "Repair/Purge Mail From Reader Mail File"},
        SubmenuCase{"editMacro",
                    {tui::kRight, tui::kRight, tui::kEnter, tui::kDown},
                    16,
                    5,
                    "Edit Macro",
                    "Edit a Keyboard Macro"},
        SubmenuCase{"configuration",
                    {tui::kRight, tui::kRight, tui::kEnter, tui::kDown, tui::kDown},
                    16,
                    6,
                    "Configuration",
                    "Change Reader's Configuration"},
        SubmenuCase{"tagLines",
                    {tui::kRight, tui::kRight, tui::kEnter, tui::kEnd, tui::kUp, tui::kUp},
                    16,
                    7,
                    "Tag Lines",
                    "Edit your Tag Line(s) and Tag Line Options."},
        SubmenuCase{"colors",
                    {tui::kRight, tui::kRight, tui::kEnter, tui::kEnd, tui::kUp},
                    16,
                    8,
                    "Colors",
                    "Edit the Colors used by the Reader"},
        SubmenuCase{"dosShell",
                    {tui::kRight, tui::kRight, tui::kEnter, tui::kEnd},
                    16,
                    9,
                    "DOS Shell",
                    "Shell To DOS (Alt-D From Anywhere)"},
        SubmenuCase{"readOnBar", {tui::kRight}, 8, 2, "Read", "Read Mail In Reader"},
        SubmenuCase{"utilitiesOnBar",
                    {tui::kRight, tui::kRight},
                    14,
                    2,
                    "Utilities",
                    "Utilities (ie, Repair/Purge, Configuration)"}),
    [](const ::testing::TestParamInfo<SubmenuCase>& info) { return info.param.name; });

TEST(ProgramTest, SubmenuFramesAreDoubleLinesAtTheirCorners) {
  ProgramHarness harness;
  ProgramRun run = RunKeys(harness, {Key('b'), tui::kEsc, Key('u'), tui::kEsc, tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  // Key 0 is 'b', so entry 1, kept when the Esc after it was read, shows the BBS submenu. In the
  // same way entry 3 shows Utilities, opened by key 2.
  const tui::CellScreen& bbs = run.screensBeforeKey.at(1);
  EXPECT_EQ(bbs.Get(3, 3).ch, 0xC9);
  // The frame is two rows taller than its list: seven entries on rows 4 to 10 give corners on rows
  // 3 and 11. Utilities has six entries, so its lower corner is on row 10. The upper corners lie
  // on the row of the bar's own lower border.
  EXPECT_EQ(bbs.Get(3, 11).ch, 0xC8);
  EXPECT_EQ(bbs.Get(14, 3).ch, 0xBB);
  EXPECT_EQ(bbs.Get(14, 11).ch, 0xBC);
  EXPECT_EQ(bbs.Get(3, 5).ch, 0xBA);
  const tui::CellScreen& utilities = run.screensBeforeKey.at(3);
  EXPECT_EQ(utilities.Get(14, 3).ch, 0xC9);
  EXPECT_EQ(utilities.Get(14, 10).ch, 0xC8);
  // "o", the second character of "Colors", is its pick character.
  EXPECT_EQ(utilities.Get(17, 8).ch, 'o');
  EXPECT_EQ(utilities.Get(17, 8).attr, DefaultColor(screen::color::kMenuPick));
  // The "C" has the plain text colour, which also shows that Colors is not the highlighted entry
  // here.
  EXPECT_EQ(utilities.Get(16, 8).attr, DefaultColor(screen::color::kMenuText));
}

// A key script that has to bring the program to its normal end.
struct EndCase {
  const char* name;
  std::vector<KeyCode> keys;
};

class EndTest : public ::testing::TestWithParam<EndCase> {};

// Each script ends the program exactly at its last key: had a pick character not chosen
// its entry, the program would have asked for more keys than the script holds.
TEST_P(EndTest, EndsWithExitCodeZero) {
  ProgramHarness harness;
  ProgramRun run = RunKeys(harness, GetParam().keys);
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "");
}

// The scripts reach the end in different ways: Esc on the bar, pick characters in either case, or
// arrows. In quitByArrows, Down opens the BBS submenu, End goes to Quit, its last entry, and Enter
// chooses it. In readThenQuit the program has to come back to the menu after Read, or the last two
// keys would not end it.
INSTANTIATE_TEST_SUITE_P(
    Table, EndTest,
    ::testing::Values(EndCase{"escOnBar", {tui::kEsc}},
                      EndCase{"escFromSubmenuThenBar", {tui::kEnter, tui::kEsc, tui::kEsc}},
                      EndCase{"quitByPicks", {Key('b'), Key('q')}},
                      EndCase{"quitByUpperCasePicks", {Key('B'), Key('Q')}},
                      EndCase{"quitByArrows", {tui::kDown, tui::kEnd, tui::kEnter}},
                      EndCase{"readThenQuit", {Key('r'), Key('b'), Key('q')}},
                      // After a choice the menu opens again on the same submenu; the
                      // entries without their module yet come straight back to it.
                      EndCase{"entriesWithoutTheirModuleReturnToTheMenu",
                              {Key('b'), Key('e'), Key('u'), Key('e'), Key('o'), Key('d'),
                               tui::kEsc, Key('b'), Key('q')}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Leaving the bar with Esc takes the menu and its help line off the screen before the
// program ends.
TEST(ProgramTest, EscOnTheBarTakesTheMenuOffTheScreen) {
  ProgramHarness harness;
  ProgramRun run = RunKeys(harness, {Key('u'), tui::kEsc, tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  const std::string blank(80, ' ');
  // No key is read after the last Esc, so only the final grid can show this. Rows 1 to 3 held the
  // bar, row 4 the first entry of the submenu and row 25 the help line; 80 blanks there mean that
  // the clock is gone as well.
  for (int row : {1, 2, 3, 4, 25}) EXPECT_EQ(run.finalScreen.RowText(row), blank) << row;
}

// `text` leaves out the "Fatal Error : " in front, which both tests below add themselves.
struct SyntaxCase {
  const char* name;
  Arguments arguments;
  std::string text;
  // What the operations before the faulty switch said (without a terminal).
  std::string earlierLines = "";
};

class BatchSyntaxTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(BatchSyntaxTest, EndsOnTheScreenWithTheFatalText) {
  const SyntaxCase& c = GetParam();
  ProgramHarness harness;
  // The script allows one key: a second read after the fatal text would set scriptExhausted. The
  // blank that ends the searched text below makes sure that the message stops there and does not
  // run on.
  ProgramRun run = RunKeys(harness, {tui::kEnter}, c.arguments);
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_EQ(run.exitCode, 1);
  // The bell is sent to the terminal, not drawn.
  EXPECT_TRUE(ScreenShows(run.shownScreen, "Fatal Error : " + c.text + " "))
      << "no \"Fatal Error : " << c.text << "\" on the screen";
}

TEST_P(BatchSyntaxTest, EndsWithOneErrorLineWithoutTerminal) {
  const SyntaxCase& c = GetParam();
  ProgramHarness harness;
  ProgramRun run = harness.RunWithoutTerminal(c.arguments);
  EXPECT_EQ(run.exitCode, 1);
  // Compares the whole stream, so the order counts: for exportAfterImport the line about MYBBS
  // comes first and the fatal line after it, with nothing else around them.
  EXPECT_EQ(run.standardError, c.earlierLines + "Fatal Error : " + c.text + "\n");
}

// The switches are given in both cases, but the message names them in capitals. /PACK fails both
// with no value after it and with a word in place of a number.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchSyntaxTest,
    ::testing::Values(SyntaxCase{"export", {"/EXPORT"}, "Incorrect /EXPORT syntax!"},
                      SyntaxCase{"import", {"/MONO", "/import"}, "Incorrect /IMPORT syntax!"},
                      SyntaxCase{"packLast", {"/PACK"}, "Incorrect /PACK syntax!"},
                      SyntaxCase{"packWord", {"/pack", "seven"}, "Incorrect /PACK syntax!"},
                      // The import runs first (and finds no packet), then the error.
                      SyntaxCase{"exportAfterImport",
                                 {"/IMPORT", "MYBBS", "/EXPORT"},
                                 "Incorrect /EXPORT syntax!",
                                 "MYBBS isn't available to import!\n"}),
    [](const ::testing::TestParamInfo<SyntaxCase>& info) { return info.param.name; });

TEST(ProgramTest, ColourFileOfWrongSizeEndsWithThePlainFatalText) {
  ProgramHarness harness;
  // One byte short of the 90 that the next test uses as the right size.
  harness.WriteFile("COLORS.ZYR", std::vector<uint8_t>(89, 0x1E));
  ProgramRun run = RunKeys(harness, {tui::kEnter});
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_EQ(run.exitCode, 1);
  // The two bells are sent to the terminal, not drawn.
  EXPECT_TRUE(ScreenShows(
      run.shownScreen, "FATAL ERROR : COLORS.ZYR is the incorrect size!  Delete it and try again"));
}

TEST(ProgramTest, ColourFileOfRightSizeColoursTheMenus) {
  ProgramHarness harness;
  std::vector<uint8_t> colors(90, 0x07);
  // Items are numbered from 1 and the bytes of the file from 0, hence the -1. As the other 89
  // bytes differ from this one, reading the table one place off would give 0x07 and fail the
  // check.
  colors[screen::color::kMenuHelp - 1] = 0x4F;
  harness.WriteFile("COLORS.ZYR", colors);
  ProgramRun run = RunKeys(harness, {tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.screensBeforeKey.at(0).Get(1, 25).attr, 0x4F);
}

TEST(ProgramTest, MonoChoosesTheMonochromeDefaults) {
  ProgramHarness harness;
  ProgramRun run = RunKeys(harness, {tui::kEsc}, {"/mono"});
  ASSERT_EQ(run.exitCode, 0);
  // Column 3 of row 2 is the highlighted "B" of BBS, the same cell that has the default bar colour
  // in the first test.
  EXPECT_EQ(run.screensBeforeKey.at(0).Get(3, 2).attr,
            settings::kMonochromeDefaults.Attr(screen::color::kMenuBar));
}

TEST(ProgramTest, HelpLineIsTheLastRowOnFiftyRows) {
  ProgramHarness harness;
  ProgramRun run = RunKeys(harness, {tui::kEsc}, {}, 50);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.screensBeforeKey.at(0).TextAt(1, 50, 40),
            "BBS Operations (ie, IMPORT, EXPORT, ADD)");
}

TEST(ProgramTest, NoMouseSwitchesMouseReportingOff) {
  ProgramHarness harness;
  EXPECT_FALSE(RunKeys(harness, {tui::kEsc}, {"/NOMOUSE"}).mouseEnabled);
  // With a blank in front the argument is not taken as the switch, so the mouse stays on. The
  // value is read from the terminal after the run and is not just the default of ProgramRun.
  EXPECT_TRUE(RunKeys(harness, {tui::kEsc}, {" /NOMOUSE"}).mouseEnabled);
}

// The options of the DOS screen kit and the overlay manager are accepted and change
// nothing: the rows follow the terminal.
TEST(ProgramTest, ScreenKitOptionsChangeNothing) {
  ProgramHarness harness;
  // Both runs have the same fixed time, so even the bottom row with its clock can be compared as
  // text. Colour is compared at one cell only, the highlighted "B".
  const ProgramRun plain = RunKeys(harness, {tui::kEsc});
  const ProgramRun options = RunKeys(
      harness, {tui::kEsc}, {"/50", "/43", "/NOEMS", "/slowscreen", "/NOSNOW", "/BIOSSCROLL"});
  ASSERT_EQ(options.exitCode, 0);
  ASSERT_EQ(plain.exitCode, 0);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(options.screensBeforeKey.at(0).RowText(row),
              plain.screensBeforeKey.at(0).RowText(row))
        << row;
  }
  EXPECT_EQ(options.screensBeforeKey.at(0).Get(3, 2).attr,
            plain.screensBeforeKey.at(0).Get(3, 2).attr);
}

struct SizeCase {
  int columns;
  int rows;
};

class TerminalSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TerminalSizeTest, TooSmallTerminalGetsTheSizeMessage) {
  ProgramHarness harness;
  ProgramSetup setup;
  setup.columns = GetParam().columns;
  setup.rows = GetParam().rows;
  // The setup holds no keys, so the size has to be refused before the program reads one; running
  // out of keys would leave the exit code at -1 instead of 1.
  ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            "zephread needs a terminal of at least 80 columns and 25 rows (this one has " +
                std::to_string(setup.columns) + " x " + std::to_string(setup.rows) + ").\n");
}

// The first size fails on its width alone, the second on its height alone and the third on both.
// The smallest size that passes, 80 x 25, is the default of the other tests.
INSTANTIATE_TEST_SUITE_P(Table, TerminalSizeTest,
                         ::testing::Values(SizeCase{79, 25}, SizeCase{80, 24}, SizeCase{40, 10}));

TEST(ProgramTest, WithoutTerminalAndBatchSwitchSaysItNeedsATerminal) {
  ProgramHarness harness;
  // /MONO only chooses colours and gives the program nothing to do without a screen, unlike the
  // batch switches tested above.
  ProgramRun run = harness.RunWithoutTerminal({"/MONO"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, NeedsTerminalText() + "\n");
}

TEST(ProgramTest, WiderTerminalShowsTheGridAtItsLeft) {
  ProgramHarness harness;
  ProgramSetup setup;
  setup.columns = 100;
  setup.keys = {tui::kEsc};
  ProgramRun run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0);
  // The same columns as on an 80-column terminal. A grid centred in 100 columns would start 10
  // further right, with the first "B" at column 13 instead of 3.
  EXPECT_EQ(run.screensBeforeKey.at(0).TextAt(2, 2, 4), " BBS");
}

}  // namespace
}  // namespace zr::core::testing
