/*
 * Ends the program through FatalError and FatalErrorPlain and checks the exit code, the text
 * written and what is left on the screen. With a terminal, both ring the bell twice, write the
 * message and a prompt below it, and read keys until Enter; FatalError removes the open windows
 * first, while FatalErrorPlain keeps them. Line output mode and a missing terminal send the text
 * to standard error instead.
 */
#include "screen/fatal_error.h"

#include "screen/program_values.h"
#include "screen/windows.h"
#include "screen_fixture.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

using testing::ScreenTest;

TEST_F(ScreenTest, FatalErrorRemovesEveryWindowAndWaitsForEnter) {
  tui::Window& outer = OpenWindow(1, 1, 80, 20, "Outer");
  ShowWindow(outer);
  tui::Window& inner = OpenWindow(10, 5, 50, 15, "Inner");
  ShowWindow(inner);
  // Column 30 shows that the message doesn't continue on the cursor's line: it begins at column 1
  // of row 4.
  tui::Screen().SetCursor(30, 3);
  terminal_->PushText("xy");  // typed before Enter: not the end yet
  terminal_->PushKey(tui::kEnter);
  terminal_->PushText("after");

  EXPECT_EQ(ExitCodeOf([] { FatalError("Error Opening BBS.LST"); }), 1);

  EXPECT_EQ(tui::Windows().Size(), 0);
  EXPECT_EQ(terminal_->PendingKeys(), 5u);  // only keys up to Enter were read
  EXPECT_EQ(terminal_->BellCount(), 2);     // the bell, and the one opening the line
  const std::string blank(80, ' ');
  EXPECT_EQ(terminal_->RowText(3), blank);  // the cursor's line ends: an empty line
  EXPECT_EQ(terminal_->RowText(4), "Fatal Error : Error Opening BBS.LST" + std::string(45, ' '));
  EXPECT_EQ(terminal_->RowText(5), blank);
  EXPECT_EQ(terminal_->RowText(6), "press (enter) to return to DOS." + std::string(49, ' '));
  EXPECT_EQ(terminal_->RowText(1), blank);  // the window frames are gone
  EXPECT_EQ(LastFatalText(), "Error Opening BBS.LST");
}

TEST_F(ScreenTest, FatalErrorPlainKeepsWindowsAndUsesItsOwnText) {
  tui::Window& window = OpenWindow(1, 10, 80, 14, "Kept");
  ShowWindow(window);
  tui::Screen().SetCursor(1, 1);
  terminal_->PushKey(tui::kEnter);

  // Two line feeds come before this text, so it moves from row 1 to row 3, and three more put the
  // prompt on row 6.
  EXPECT_EQ(ExitCodeOf([] { FatalErrorPlain("Unable to Load Macro File! (X.MAC)"); }), 1);

  EXPECT_EQ(tui::Windows().Size(), 1);
  EXPECT_EQ(terminal_->BellCount(), 2);
  EXPECT_EQ(terminal_->RowText(3).substr(0, 50),
            "FATAL ERROR : Unable to Load Macro File! (X.MAC)  ");
  EXPECT_EQ(terminal_->RowText(6).substr(0, 31), "press (enter) to return to DOS.");
  EXPECT_EQ(LastFatalText(), "Unable to Load Macro File! (X.MAC)");
}

TEST_F(ScreenTest, FatalErrorScrollsAtTheBottomOfTheScreen) {
  tui::Screen().Write(1, 25, "last line", 0x07);
  tui::Screen().SetCursor(10, 25);
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(ExitCodeOf([] { FatalError("Boom"); }), 1);
  // The text holds four line feeds, and each one scrolls when the cursor is on row 25, so the old
  // line moves up from 25 to 21.
  EXPECT_EQ(terminal_->RowText(21).substr(0, 9), "last line");
  EXPECT_EQ(terminal_->RowText(22).substr(0, 18), "Fatal Error : Boom");
  EXPECT_EQ(terminal_->RowText(24).substr(0, 31), "press (enter) to return to DOS.");
  EXPECT_EQ(terminal_->RowText(25), std::string(80, ' '));
}

TEST_F(ScreenTest, FatalErrorsInLineOutputModeAreOneLineWithoutWaiting) {
  SetHeadlessOutput(true);
  ShowWindow(OpenWindow(1, 1, 20, 5, "Open"));
  struct Case {
    void (*end)(std::string_view);
    const char* text;
  };
  // Both functions write the same "Fatal Error : " prefix in this mode, unlike on the screen,
  // where FatalErrorPlain uses capitals.
  const Case cases[] = {{FatalError, "Incorrect /PACK syntax!"},
                        {FatalErrorPlain, "CONFIG.ZYR is the incorrect size!"}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ExitCodeOf([&] { c.end(c.text); }), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("Fatal Error : ") + c.text + "\n");
  }
  EXPECT_EQ(terminal_->BellCount(), 0);
  // No Enter was queued, so the exit must come without a key or a timed wait.
  EXPECT_TRUE(clock_.waits.empty());
}

TEST_F(ScreenTest, FatalErrorWithoutTerminalWritesTheLinesToStandardError) {
  tui::UninstallTerminal();
  ::testing::internal::CaptureStderr();
  // The text keeps its bells and line feeds here, so the two functions differ in their spacing as
  // well as their wording.
  EXPECT_EQ(ExitCodeOf([] { FatalError("No Screen"); }), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\a\n\aFatal Error : No Screen\n\npress (enter) to return to DOS.\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ExitCodeOf([] { FatalErrorPlain("No Screen"); }), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "\n\n\aFATAL ERROR\a : No Screen\n\n\npress (enter) to return to DOS.\n");
}

}  // namespace
}  // namespace zr::screen
