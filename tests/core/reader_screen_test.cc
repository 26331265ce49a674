// Whole-program tests of what the reader's screens show: the cursor on the example
// screen's toggle fields (Find) and the viewer's status line over a text that fits the
// view whole.
#include <gtest/gtest.h>

#include "base/day_number.h"
#include "base_outside.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

// Reads a base of one message with `keys`, then eXit and Esc end the program.
ProgramRun ReadWith(std::vector<KeyCode> keys) {
  ProgramHarness harness;
  const ProgramSetup setup;
  {
    BaseOutside outside(harness, setup.now);
    EXPECT_NE(outside.Base().Add(Message("only", base::Today())), 0);
  }
  ProgramSetup run;
  run.keys = {'r'};
  run.keys.insert(run.keys.end(), keys.begin(), keys.end());
  run.keys.insert(run.keys.end(), {tui::AltKey('X'), tui::kEsc});
  ProgramRun result = harness.Run(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.scriptExhausted);
  return result;
}

struct ToggleCursorCase {
  const char* name;
  int enters;  // Enter presses from the BBS field to the toggle
  int column;
  int row;
};

class ToggleCursorTest : public ::testing::TestWithParam<ToggleCursorCase> {};

// Find: "(Blank)" from the BBS pick list, Enter from field to field up to a toggle; the
// cursor stands visible on the toggle's first column, not on the help row.
TEST_P(ToggleCursorTest, StandsOnTheToggleField) {
  const ToggleCursorCase& c = GetParam();
  std::vector<KeyCode> keys = {tui::AltKey('F'), tui::kEnter};
  keys.insert(keys.end(), static_cast<size_t>(c.enters), tui::kEnter);
  const size_t onToggle = keys.size() + 1;  // the script starts with "r"
  keys.push_back(tui::kEsc);                // cancels Find
  const ProgramRun run = ReadWith(keys);
  ASSERT_GT(run.screensBeforeKey.size(), onToggle);
  const tui::CellScreen& shown = run.screensBeforeKey[onToggle];
  EXPECT_TRUE(shown.CursorVisible());
  EXPECT_EQ(shown.CursorColumn(), c.column);
  EXPECT_EQ(shown.CursorRow(), c.row);
}

INSTANTIATE_TEST_SUITE_P(Toggles, ToggleCursorTest,
                         ::testing::Values(ToggleCursorCase{"Security", 10, 52, 7},
                                           ToggleCursorCase{"Read", 11, 68, 7},
                                           ToggleCursorCase{"EchoFlag", 12, 16, 8},
                                           ToggleCursorCase{"PersonalRead", 13, 68, 8}),
                         [](const ::testing::TestParamInfo<ToggleCursorCase>& info) {
                           return info.param.name;
                         });

// The message's text fits the view whole: the status line says 100%, not how far down
// the cursor's line is.
TEST(ViewerStatusTest, AWholeTextInViewIsAllOfIt) {
  const ProgramRun run = ReadWith({tui::kDown});
  ASSERT_GE(run.screensBeforeKey.size(), 3u);
  EXPECT_EQ(run.screensBeforeKey[1].TextAt(1, 25, 32), " Line: 1      Column: 1    100% ");
  EXPECT_EQ(run.screensBeforeKey[2].TextAt(1, 25, 32), " Line: 2      Column: 1    100% ");
}

}  // namespace
}  // namespace zr::core::testing
