/*
 * Exercises key reading with the macro reader installed: recording, assigning, playing back, the
 * shell key and the clock on the bottom row. Read queues physical keys on the headless terminal
 * and then takes a given number through tui::ReadKey, so the difference between typed and returned
 * keys shows what the macro layer swallowed or added. Recording and playback carry over from one
 * ReadKey call to the next, so a macro can start in one Read and finish in another. For the same
 * reason the fixture resets the engine and the table before and after each test.
 */
#include "settings/macro_key_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/colors.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "settings/bottom_clock.h"
#include "settings/macro_engine.h"
#include "settings/macro_table.h"
#include "settings_fixture.h"
#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::settings {
namespace {

using tui::kCtrlF10;
using tui::KeyCode;
using Keys = std::vector<KeyCode>;

const KeyCode kA = tui::KeyOfChar('a');
const KeyCode kB = tui::KeyOfChar('b');
const KeyCode kZ = tui::KeyOfChar('z');
const KeyCode kF5 = tui::kF5;

class MacroKeyReaderTest : public testing::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ResetMacroEngine();
    Macros().Clear();
    // With macros off the reader would hand the keys through unchanged, and most tests here would
    // have nothing to observe.
    SetMacrosEnabled(true);
    InstallMacroKeyReader([this] { ++shells_; });
  }
  void TearDown() override {
    ResetMacroEngine();
    Macros().Clear();
    SettingsTest::TearDown();
  }
  // Types `typed` and reads `count` keys through the program's key routine.
  Keys Read(const Keys& typed, size_t count) {
    for (KeyCode key : typed) terminal_->PushKey(key);
    Keys got;
    // The count has to match the keys that come back, not the keys typed. Asking for one too many
    // ends in KeyScriptExhausted.
    for (size_t i = 0; i < count; ++i) got.push_back(tui::ReadKey());
    return got;
  }
  Keys Words(KeyCode key) const {
    const Macro* macro = Macros().Find(key);
    // A key without a macro gives an empty list, so a missing macro shows up as a failed
    // comparison and not as a null access.
    return macro ? macro->words : Keys{};
  }
  int shells_ = 0;
};

TEST_F(MacroKeyReaderTest, RecordsAssignsAndPlaysBack) {
  // The first Ctrl-F10 is swallowed; the second is returned; F5 answers the prompt.
  EXPECT_EQ(Read({kCtrlF10, kA, kB, kCtrlF10, kF5}, 3), (Keys{kA, kB, kCtrlF10}));
  EXPECT_EQ(Words(kF5), (Keys{kA, kB, kMacroEndMark}));
  EXPECT_EQ(clock_.shown, (std::vector<std::string>{"Macro Recording On."}));
  EXPECT_EQ(terminal_->PendingKeys(), 0u);
  // Playing: F5 itself is not returned; the macro's keys come, then typing goes on.
  EXPECT_EQ(Read({kF5, kZ}, 3), (Keys{kA, kB, kZ}));
}

TEST_F(MacroKeyReaderTest, TheAssignPromptIsShownUntilTheKeyIsPressed) {
  terminal_->PushKeys({kCtrlF10, kCtrlF10});
  // The prompt waits for the key: the script runs out there.
  EXPECT_THROW(tui::ReadKey(), tui::KeyScriptExhausted);
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown |= terminal_->RowText(row).find(
                 "Recording Done.  Press Key to Assign Macro To, or Control-F10 to Abort.") !=
             std::string::npos;
  EXPECT_TRUE(shown);
}

TEST_F(MacroKeyReaderTest, NothingRecordedRemovesTheKeysMacro) {
  Macros().Store(kF5, Macro{{kZ, kMacroEndMark}, ""});
  // One read is enough for three typed keys: the first Ctrl-F10 is swallowed, F5 answers the
  // prompt, and only the second Ctrl-F10 is returned.
  EXPECT_EQ(Read({kCtrlF10, kCtrlF10, kF5}, 1), (Keys{kCtrlF10}));
  EXPECT_EQ(Macros().Find(kF5), nullptr);
  EXPECT_EQ(clock_.shown, (std::vector<std::string>{"Macro Recording On.", "Removing Macro."}));
}

TEST_F(MacroKeyReaderTest, CtrlF10AtTheAssignPromptThrowsTheRecordingAway) {
  Macros().Store(kF5, Macro{{kZ, kMacroEndMark}, ""});
  // The last Ctrl-F10 is used up by the prompt, so four typed keys give two.
  EXPECT_EQ(Read({kCtrlF10, kA, kCtrlF10, kCtrlF10}, 2), (Keys{kA, kCtrlF10}));
  EXPECT_EQ(Words(kF5), (Keys{kZ, kMacroEndMark}));
  EXPECT_EQ(Macros().Count(), 1);
  EXPECT_FALSE(Recording());
}

TEST_F(MacroKeyReaderTest, TheBufferHolds1000WordsAndRefusesThe1001st) {
  // 999 keys and the stopping Ctrl-F10 fill the buffer: the end mark takes its place.
  Keys typed = {kCtrlF10};
  typed.insert(typed.end(), 999, kA);
  typed.insert(typed.end(), {kCtrlF10, kF5});
  // The 1000 keys returned are the 999 A keys and the stopping Ctrl-F10.
  Read(typed, 1000);
  Keys expected(999, kA);
  expected.push_back(kMacroEndMark);
  EXPECT_EQ(Words(kF5), expected);

  // 1001 keys: the 1001st and the stopping Ctrl-F10 find no room; the 1000 stay.
  typed = {kCtrlF10};
  typed.insert(typed.end(), 1000, kB);
  typed.insert(typed.end(), {kZ, kCtrlF10, tui::kF6});
  // The 1002 keys returned are 1000 times B, then Z and Ctrl-F10. A full buffer limits what is
  // recorded, not what the program gets to read.
  Read(typed, 1002);
  EXPECT_EQ(Words(tui::kF6), Keys(1000, kB));
  // There was no room for an end mark, so this macro is 1000 words without one and still plays in
  // full.
  EXPECT_EQ(Read({tui::kF6}, 1000), Keys(1000, kB));
}

TEST_F(MacroKeyReaderTest, MacrosOffMeansNoLookupAndNoRecording) {
  Macros().Store(kF5, Macro{{kZ, kMacroEndMark}, ""});
  SetMacrosEnabled(false);
  EXPECT_EQ(Read({kCtrlF10, kF5, kCtrlF10}, 3), (Keys{kCtrlF10, kF5, kCtrlF10}));
  EXPECT_FALSE(Recording());
  EXPECT_TRUE(clock_.shown.empty());
}

TEST_F(MacroKeyReaderTest, PlayedKeysAreNotLookedUpAndRecordingKeysAreNotPlayed) {
  Macros().Store(kF5, Macro{{tui::kF6, kMacroEndMark}, ""});
  Macros().Store(tui::kF6, Macro{{kZ, kMacroEndMark}, ""});
  // F6 comes back as itself although it has a macro of its own. A macro that contains its own key
  // therefore cannot play forever.
  EXPECT_EQ(Read({kF5}, 1), (Keys{tui::kF6}));
  // While recording, F5 is typed and recorded as itself.
  EXPECT_EQ(Read({kCtrlF10, kF5, kCtrlF10, tui::kF7}, 2), (Keys{kF5, kCtrlF10}));
  EXPECT_EQ(Words(tui::kF7), (Keys{kF5, kMacroEndMark}));
}

TEST_F(MacroKeyReaderTest, FullTableDropsTheRecording) {
  // The small key values fill the table without touching F5. If F5 were among them, the store
  // would be a replacement and would need no free place.
  for (KeyCode key = 1; key <= kMacroTableSize; ++key) Macros().Store(key, Macro{{kZ}, ""});
  Read({kCtrlF10, kA, kCtrlF10, kF5}, 2);
  EXPECT_EQ(Macros().Find(kF5), nullptr);
  EXPECT_EQ(clock_.shown.back(), "Macro Table Full - Unable to add macro.");
}

TEST_F(MacroKeyReaderTest, AltDOpensTheShellAndTheReadGoesOn) {
  Macros().Store(kF5, Macro{{kAltD, kA, kMacroEndMark}, ""});
  // The typed Alt-D opens the shell and the same read goes on to B. F5 then plays Alt-D, which
  // opens it again, and that read goes on to A.
  EXPECT_EQ(Read({kAltD, kB, kF5}, 2), (Keys{kB, kA}));
  EXPECT_EQ(shells_, 2);
}

TEST_F(MacroKeyReaderTest, KeyWaitingSeesPlayedKeys) {
  Macros().Store(kF5, Macro{{kA, kB, kMacroEndMark}, ""});
  EXPECT_FALSE(tui::KeyPressed());
  EXPECT_EQ(Read({kF5}, 1), (Keys{kA}));
  // B is still to come from the macro, so a key counts as waiting although the terminal has none
  // queued.
  EXPECT_TRUE(tui::KeyPressed());
  EXPECT_EQ(Read({}, 1), (Keys{kB}));
  // Only the end mark is left of the macro now, and that does not count as a waiting key.
  EXPECT_FALSE(tui::KeyPressed());
}

TEST_F(MacroKeyReaderTest, ClockShowsTheInjectedTimeAndIsRedrawnWhenCovered) {
  const uint8_t help = ItemAttr(screen::color::kMenuHelp);
  clock_.Set({1995, 6, 1, 15, 7, 0});
  // The clock is brought up to date while a key is read, so each change of time below is followed
  // by a read.
  Read({kA}, 1);
  EXPECT_EQ(terminal_->Shown().TextAt(kClockColumn, 25, 8), " 3:07 pm");
  EXPECT_EQ(terminal_->AttrAt(kClockColumn, 25), help);
  // The clock text is eight characters wide, so this is its last column.
  EXPECT_EQ(terminal_->AttrAt(kClockColumn + 7, 25), help);

  // A window over the bottom row covers the clock; the next read writes it again, on top.
  tui::Window& box = screen::OpenWindow(60, 22, 79, 25, "");
  screen::ShowWindow(box);
  Read({kA}, 1);
  EXPECT_EQ(terminal_->Shown().TextAt(kClockColumn, 25, 8), " 3:07 pm");

  // The time moves on between reads; a text that did not change is not written again.
  clock_.Set({1995, 6, 1, 0, 5, 0});
  Read({kA}, 1);
  EXPECT_EQ(terminal_->Shown().TextAt(kClockColumn, 25, 8), "12:05 am");
  tui::Screen().Write(1, 25, "status", 0x07);
  const int presents = terminal_->PresentCount();
  // The clock text is the same as before, yet the read still presents the screen, and the status
  // text written above becomes visible.
  Read({kA}, 1);
  EXPECT_EQ(terminal_->Shown().TextAt(1, 25, 6), "status");
  EXPECT_EQ(screen::RememberedClockText(), "12:05 am");
  EXPECT_GT(terminal_->PresentCount(), presents);
}

TEST(ClockTextTest, TwelveHourPicture) {
  // Hour 0 is shown as 12 am and hour 12 as 12 pm, while 23 becomes 11 pm. A one-digit hour gets a
  // leading blank, which keeps the text at eight characters.
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {{0, 0, "12:00 am"}, {9, 5, " 9:05 am"}, {12, 30, "12:30 pm"}, {23, 59, "11:59 pm"}};
  for (const auto& c : cases)
    EXPECT_EQ(ClockText({2026, 1, 1, c.hour, c.minute, 0}), c.text) << c.hour << ":" << c.minute;
}

}  // namespace
}  // namespace zr::settings
