// Whole-program runs of the macros and the colour editor: the key reader in every screen,
// the macro file at start and end, and the colours taking effect at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/zephread.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "program_harness.h"
#include "screen/colors.h"
#include "settings/color_table.h"
#include "tui/headless_terminal.h"
#include "tui/keys.h"
#include "tui/terminal.h"
#include "tui/ui.h"

namespace zr::core {
namespace {

using testing::ProgramHarness;
using testing::ProgramRun;
using testing::ProgramSetup;
using testing::ScreenShows;
using tui::KeyCode;
using Bytes = std::vector<uint8_t>;

const Bytes kSignature = {0x87, 0x10, 0x00, 0x04};

KeyCode Key(char c) {
  return tui::KeyOfChar(static_cast<uint8_t>(c));
}

ProgramRun RunKeys(const ProgramHarness& harness, const std::vector<KeyCode>& keys) {
  ProgramSetup setup;
  setup.keys = keys;
  return harness.Run(setup);
}

bool Waited(const ProgramRun& run, const std::string& text) {
  for (const testing::ShownWait& wait : run.waits)
    if (ScreenShows(wait.shown, text)) return true;
  return false;
}

TEST(MacroProgramTest, FirstStartHasMacrosOffAndWritesTheSignatureAtTheEnd) {
  ProgramHarness harness;
  const ProgramRun run = RunKeys(harness, {tui::kCtrlF10, tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_FALSE(Waited(run, "Macro Recording On."));
  EXPECT_EQ(harness.ReadFile("ZEPHREAD.MAC"), kSignature);
}

TEST(MacroProgramTest, RecordAssignAndPlayBackThroughADialog) {
  ProgramHarness harness;
  harness.WriteFile("ZEPHREAD.MAC", kSignature);
  // Recorded on the bar: "b" opens BBS, "a" chooses Add; the stopping Ctrl-F10 goes to
  // the identifier prompt, F5 takes the macro. Esc leaves the prompt and the submenu.
  // F5 then plays "b", "a": the Add prompt is open again and takes "XY".
  const std::vector<KeyCode> keys = {tui::kCtrlF10, Key('b'),  Key('a'), tui::kCtrlF10, tui::kF5,
                                     tui::kEsc,     tui::kEsc, tui::kF5, Key('X'),      Key('Y'),
                                     tui::kEsc,     tui::kEsc, tui::kEsc};
  const ProgramRun run = RunKeys(harness, keys);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_TRUE(Waited(run, "Macro Recording On."));
  EXPECT_TRUE(
      ScreenShows(run.screensBeforeKey.at(4),
                  "Recording Done.  Press Key to Assign Macro To, or Control-F10 to Abort."));
  // The key after F5 is read with the Add prompt open again.
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey.at(8), "ID Of BBS to Add :"));
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey.at(10), "XY"));
  const Bytes expected = {0x87, 0x10, 0x00, 0x04,              // signature
                          0x00, 0x3F,                          // F5
                          0x03, 0x00,                          // three counted words
                          0x62, 0x30, 0x61, 0x1E, 0xFF, 0xFF,  // "b", "a", end mark
                          0xFF, 0xFF,                          // the further word
                          0x00};                               // no description
  EXPECT_EQ(harness.ReadFile("ZEPHREAD.MAC"), expected);

  // The next start plays the macro from the file.
  const ProgramRun again = RunKeys(harness, {tui::kF5, Key('Z'), tui::kEsc, tui::kEsc, tui::kEsc});
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_TRUE(ScreenShows(again.screensBeforeKey.at(1), "ID Of BBS to Add :"));
  EXPECT_EQ(harness.ReadFile("ZEPHREAD.MAC"), expected);
}

// The macro file is replaced in one step (a new file renamed over it), never truncated and
// written again, which a stop in between left short and unreadable: a second name of the
// old file keeps the old bytes.
TEST(MacroProgramTest, TheMacroFileIsReplacedInOneStep) {
  ProgramHarness harness;
  harness.WriteFile("ZEPHREAD.MAC", kSignature);
  ASSERT_EQ(::link((harness.Directory() + "/ZEPHREAD.MAC").c_str(),
                   (harness.Directory() + "/OLD.MAC").c_str()),
            0);
  const std::vector<KeyCode> keys = {tui::kCtrlF10, Key('b'),  tui::kCtrlF10, tui::kF5,
                                     tui::kEsc,     tui::kEsc, tui::kEsc};
  const ProgramRun run = RunKeys(harness, keys);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(harness.ReadFile("ZEPHREAD.MAC"), kSignature);
  EXPECT_EQ(harness.ReadFile("OLD.MAC"), kSignature);
}

TEST(MacroProgramTest, EditMacroSwitchesMacrosOnOnAFirstStart) {
  ProgramHarness harness;
  // Utilities, Edit Macro, F6, "q" typed into the macro, accepted; Esc, Esc end the run;
  // on the bar F6 now types "q", which the bar ignores.
  const ProgramRun run =
      RunKeys(harness, {Key('u'), Key('e'), tui::kF6, Key('q'), tui::kEnter, tui::kEsc, tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey.at(2), "Press Key for macro to edit"));
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey.at(3), " Macro: F6"));
  const Bytes expected = {0x87, 0x10, 0x00, 0x04, 0x00, 0x40, 0x02, 0x00,
                          0x71, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  EXPECT_EQ(harness.ReadFile("ZEPHREAD.MAC"), expected);
}

TEST(MacroProgramTest, UnreadableMacroFileEndsTheProgram) {
  ProgramHarness harness;
  harness.WriteFile("ZEPHREAD.MAC", {0x87, 0x10, 0x00});
  const ProgramRun run = RunKeys(harness, {tui::kEnter});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey.at(0), "Unable to Load Macro File! (ZEPHREAD.MAC)"));
}

// Types its keys, then reports SIGTERM as the terminal backend does when one arrives.
class TerminatedTerminal : public tui::HeadlessTerminal {
 public:
  std::optional<KeyCode> ReadKey(int timeoutMs) override {
    if (PendingKeys() == 0 && timeoutMs != 0) throw platform::TerminationRequested{SIGTERM};
    return HeadlessTerminal::ReadKey(timeoutMs);
  }
};

TEST(MacroProgramTest, SigtermWritesTheMacroFile) {
  ProgramHarness harness;
  zr::testing::CurrentDirectoryScope inDirectory(harness.Directory());
  platform::FixedClock clock({2026, 12, 22, 10, 30, 0});
  platform::SetCurrentClock(&clock);
  auto terminal = std::make_unique<TerminatedTerminal>();
  // Edit Macro on F5 with "x" accepted; then SIGTERM while the menu waits.
  for (KeyCode key : {Key('u'), Key('e'), tui::kF5, Key('x'), tui::kEnter}) terminal->PushKey(key);
  tui::InstallTerminal(std::move(terminal));
  const int exitCode = RunZephread({});
  tui::UninstallTerminal();
  platform::SetCurrentClock(nullptr);
  EXPECT_EQ(exitCode, 128 + SIGTERM);
  const Bytes expected = {0x87, 0x10, 0x00, 0x04, 0x00, 0x3F, 0x02, 0x00,
                          0x78, 0x2D, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  EXPECT_EQ(harness.ReadFile("ZEPHREAD.MAC"), expected);
}

TEST(ColorProgramTest, MenuTakesTheNewColourAtOnceAndTheNextStartLoadsIt) {
  ProgramHarness harness;
  const uint8_t menuText = settings::kColorDefaults.Attr(screen::color::kMenuText);
  const uint8_t changed = static_cast<uint8_t>((menuText & 0xF0) | ((menuText + 1) & 0x0F));
  ASSERT_NE((menuText & 0x0F), 15) << "the fixture moves the foreground one right";
  // Utilities, Colors, item 16 "Menu Text Color", one to the right, accepted; then Esc
  // closes the list (writing the file), Esc, Esc end the run.
  std::vector<KeyCode> keys = {Key('u'), Key('o')};
  keys.insert(keys.end(), 15, tui::kDown);
  keys.insert(keys.end(), {tui::kEnter, tui::kRight, tui::kEnter, tui::kEsc, tui::kEsc, tui::kEsc});
  const ProgramRun run = RunKeys(harness, keys);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  // "Read" on the bar (after its pick character) is drawn in the menu text colour: new as
  // soon as the list is back.
  const size_t listBack = 2 + 15 + 3;
  EXPECT_EQ(run.screensBeforeKey.at(2).Get(9, 2).attr, menuText);
  EXPECT_EQ(run.screensBeforeKey.at(listBack).Get(9, 2).attr, changed);
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey.at(listBack), "Select Color to Edit"));
  const std::optional<Bytes> file = harness.ReadFile("COLORS.ZYR");
  ASSERT_TRUE(file.has_value());
  ASSERT_EQ(file->size(), 90u);
  EXPECT_EQ(file->at(15), changed);

  const ProgramRun next = RunKeys(harness, {tui::kEsc});
  EXPECT_EQ(next.screensBeforeKey.at(0).Get(9, 2).attr, changed);
}

}  // namespace
}  // namespace zr::core
