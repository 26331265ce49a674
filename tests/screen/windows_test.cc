/*
 * Pins where status and busy boxes are drawn, how windows stack, and that the screen's rows come
 * back once they close. Tests copy the painted screen first and compare rows with that copy at the
 * end. A status box is already gone when ShowStatus returns, so it is read from the picture the
 * clock kept during the wait; a busy box is still up and is read from the terminal.
 */
#include "screen/windows.h"

#include "screen/colors.h"
#include "screen/fatal_error.h"
#include "screen/program_values.h"
#include "screen_fixture.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

using testing::ScreenTest;

constexpr uint8_t kUpperLeft = 218, kLowerRight = 217;

struct BoxCase {
  int length;
  int rows;
  tui::Rect status;
  tui::Rect busy;
};

// The status box spans 40 - length / 2 - 2 to 40 + length / 2 + 2 with whole-number division, and
// its top row is rows / 2 - 2. Length 17 on 43 rows gives columns 30 to 50 and rows 19 to 21.
// Lengths 0 and 1 therefore share a box. The busy box sits one column further right.
const BoxCase kBoxCases[] = {
    {60, 25, {8, 10, 72, 12}, {9, 10, 73, 12}},
    {0, 25, {38, 10, 42, 12}, {39, 10, 43, 12}},
    {1, 25, {38, 10, 42, 12}, {39, 10, 43, 12}},
    {2, 25, {37, 10, 43, 12}, {38, 10, 44, 12}},
    {60, 50, {8, 23, 72, 25}, {9, 23, 73, 25}},
    {17, 43, {30, 19, 50, 21}, {31, 19, 51, 21}},
    {75, 25, {1, 10, 79, 12}, {2, 10, 80, 12}},
    {90, 25, {1, 10, 79, 12}, {2, 10, 80, 12}},  // longer texts are cut to 75
};

// Running letters make a shifted or wrongly cut text compare unequal, which one repeated letter
// would not.
std::string TextOf(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// The box drawn at `r` on `shown`: corners, general colours, the text after a blank.
void ExpectBox(const tui::CellScreen& shown, const tui::Rect& r, const std::string& text,
               const std::string& title) {
  EXPECT_EQ(shown.Get(r.left, r.top).ch, kUpperLeft);
  EXPECT_EQ(shown.Get(r.right, r.bottom).ch, kLowerRight);
  EXPECT_EQ(shown.Get(r.left, r.top).attr, ColorOf(color::kGeneralBorder));
  EXPECT_NE(shown.Get(r.left - 1, r.top).ch, kUpperLeft);
  EXPECT_NE(shown.Get(r.right + 1, r.bottom).ch, kLowerRight);
  const std::string shownText = std::string(" ") + text.substr(0, 75);
  EXPECT_EQ(shown.TextAt(r.left + 1, r.top + 1, static_cast<int>(shownText.size())), shownText);
  EXPECT_EQ(shown.Get(r.left + 1, r.top + 1).attr, ColorOf(color::kGeneralText));
  // A title wider than the top border between the corners is not looked for. The 13 characters of
  // "Status Window" are skipped for length 2 (5 columns free) and checked for length 17 (19 free).
  if (!title.empty() && static_cast<int>(title.size()) <= r.Width() - 2) {
    size_t at = shown.RowText(r.top).find(title);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(shown.Get(static_cast<int>(at) + 1, r.top).attr, ColorOf(color::kGeneralTitle));
  }
}

TEST_F(ScreenTest, StatusBoxGeometryShownFor850MillisecondsThenGone) {
  for (const auto& c : kBoxCases) {
    SCOPED_TRACE(::testing::Message() << c.length << " characters, " << c.rows << " rows");
    // Each round expects exactly one wait, so the restart must also drop the waits of the round
    // before.
    Start(c.rows);
    ASSERT_EQ(ScreenRows, c.rows);
    PaintBackground();
    const tui::CellScreen before = tui::Screen();
    ShowStatus(TextOf(c.length));
    ASSERT_EQ(clock_.waits, std::vector<int>{850});
    ExpectBox(clock_.shown[0], c.status, TextOf(c.length), "Status Window");
    EXPECT_EQ(tui::Windows().Size(), 0);
    for (int row = 1; row <= c.rows; ++row) {
      EXPECT_EQ(terminal_->RowText(row), before.RowText(row)) << "row " << row;
    }
  }
}

TEST_F(ScreenTest, BusyBoxGeometryStaysUntilClosed) {
  for (const auto& c : kBoxCases) {
    SCOPED_TRACE(::testing::Message() << c.length << " characters, " << c.rows << " rows");
    Start(c.rows);
    PaintBackground();
    const tui::CellScreen before = tui::Screen();
    tui::Window& busy = ShowBusy(TextOf(c.length));
    EXPECT_TRUE(clock_.waits.empty());
    EXPECT_EQ(busy.Outer(), c.busy);
    EXPECT_EQ(tui::Windows().Top(), &busy);
    ExpectBox(terminal_->Shown(), c.busy, TextOf(c.length), "");
    CloseTopWindow();
    EXPECT_EQ(tui::Windows().Size(), 0);
    for (int row = 1; row <= c.rows; ++row) {
      EXPECT_EQ(tui::Screen().RowText(row), before.RowText(row)) << "row " << row;
    }
  }
}

TEST_F(ScreenTest, WindowsNestAndCloseInReverseOrder) {
  PaintBackground();
  const tui::CellScreen before = tui::Screen();
  tui::Window& outer = OpenWindow(5, 5, 40, 15, "Outer");
  EXPECT_FALSE(outer.IsOpen());  // shown only by ShowWindow
  ShowWindow(outer);
  outer.WriteText("x");
  tui::Window& inner = OpenWindow(10, 8, 30, 12, "Inner");
  ShowWindow(inner);
  EXPECT_EQ(inner.WhereX(), 1);
  EXPECT_EQ(inner.WhereY(), 1);
  EXPECT_EQ(tui::Windows().Size(), 2);
  // Cell 6,6 is the first one inside the outer border at 5,5 and lies clear of the inner window,
  // so the x written there can be checked while both are open.
  EXPECT_EQ(tui::Screen().Get(6, 6).attr, ColorOf(color::kGeneralText));
  CloseTopWindow();
  EXPECT_EQ(tui::Windows().Top(), &outer);
  EXPECT_EQ(tui::Screen().Get(6, 6).ch, 'x');
  CloseTopWindow();
  CloseTopWindow();  // nothing left: no effect
  EXPECT_EQ(tui::Windows().Size(), 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(tui::Screen().RowText(row), before.RowText(row));
}

TEST_F(ScreenTest, WindowThatDoesNotFitEndsTheProgram) {
  // The first four cross one screen edge each: left 0, top 0, right 81 of 80 columns, bottom 26 of
  // 25 rows. The last two are on the screen but only two columns wide or two rows high, which is
  // all border and leaves no interior.
  const tui::Rect bad[] = {{0, 1, 10, 5},   {1, 0, 10, 5},  {70, 1, 81, 5},
                           {1, 20, 10, 26}, {10, 5, 11, 9}, {10, 5, 20, 6}};
  for (const auto& r : bad) {
    // The key must be queued beforehand, as the test cannot push one while OpenWindow runs.
    terminal_->PushKey(tui::kEnter);
    EXPECT_EQ(ExitCodeOf([&] { OpenWindow(r.left, r.top, r.right, r.bottom, "Big One"); }), 1);
    EXPECT_TRUE(Shows("Fatal Error : Unable to Create Window : Big One"));
  }
}

TEST_F(ScreenTest, LineOutputModeWritesStatusAndBusyToStandardError) {
  SetHeadlessOutput(true);
  // A line longer than a box holds (a path, a server's answer) is written whole.
  const std::string longLine =
      "MYBBS: the download is no whole QWK packet; its bytes are kept as "
      "/home/user/mail/download/MYBBS-20270103-183000.BAD";
  ::testing::internal::CaptureStderr();
  ShowStatus("Invalid Path!");
  ShowStatus(longLine);
  // Words of a server's answer never reach the terminal as a control sequence.
  ShowStatus(
      "the upload failed (\x1b[2J\x9b"
      "31m)");
  tui::Window& busy = ShowBusy("Updating Flags...");
  const std::string written = ::testing::internal::GetCapturedStderr();
  // Each message takes one line. The escape byte comes out as ^[ and byte 0x9B as the four
  // characters \x9b. The literal passed in is split after \x9b because a hex escape would
  // otherwise swallow the digits 31.
  EXPECT_EQ(written, "Invalid Path!\n" + longLine +
                         "\nthe upload failed (^[[2J\\x9b31m)\nUpdating Flags...\n");
  EXPECT_TRUE(clock_.waits.empty());
  EXPECT_EQ(tui::Windows().Top(), &busy);  // still closed by the caller as usual
  CloseTopWindow();
  EXPECT_EQ(tui::Windows().Size(), 0);
}

}  // namespace
}  // namespace zr::screen
