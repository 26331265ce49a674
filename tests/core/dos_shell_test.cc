/*
 * Checks the way out to a command shell and back, from the menu and from inside a dialog. Smaller
 * tests cover setting a variable from a NAME=value text and choosing the shell program. The others
 * run the whole program on scripted keys with a small script as the shell, which writes down the
 * prompt and directory it was started with. Environment variables belong to the whole process, so
 * each change is made through a guard that undoes it.
 */
#include "core/dos_shell.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/environment_variable.h"
#include "platform/environment.h"
#include "program_harness.h"
#include "support/temp_directory.h"
#include "tui/keys.h"

namespace zr::core {
namespace {

using testing::ProgramHarness;
using testing::ProgramRun;
using testing::ProgramSetup;
using tui::KeyCode;

constexpr KeyCode kAltD = tui::AltKey('D');

// The cast comes first because char may be signed, and a character above 127 would otherwise reach
// KeyOfChar as a negative number.
KeyCode Key(char c) {
  return tui::KeyOfChar(static_cast<uint8_t>(c));
}

// Sets (or, with nothing, removes) a variable for one test and puts it back afterwards.
class VariableForTest {
 public:
  // The old value is read through name_, since the parameter has been moved from by then. This
  // relies on name_ being declared before previous_. The new value is set only after the old one
  // has been saved.
  VariableForTest(std::string name, std::optional<std::string> value)
      : name_(std::move(name)), previous_(platform::GetEnvironmentValue(name_)) {
    Apply(value);
  }
  ~VariableForTest() { Apply(previous_); }
  // A copy would put the old value back a second time, possibly over a change made in between.
  VariableForTest(const VariableForTest&) = delete;
  VariableForTest& operator=(const VariableForTest&) = delete;

 private:
  // Nothing and an empty string are different here: the first removes the variable, the second
  // leaves it set but empty.
  void Apply(const std::optional<std::string>& value) {
    if (value)
      platform::SetEnvironmentValue(name_, *value);
    else
      platform::UnsetEnvironmentValue(name_);
  }
  std::string name_;
  std::optional<std::string> previous_;
};

// The rows build on one another, as all of them work on the same variable. The second row sets
// "two", and the three malformed texts after it must leave that value alone.
TEST(SetEnvironmentVariableTest, Cases) {
  VariableForTest clean("ZR_TEST_VAR", std::nullopt);
  const struct {
    const char* text;
    int result;
    std::optional<std::string> after;
  } cases[] = {
      {"ZR_TEST_VAR=one", kEnvironmentDone, "one"},
      {" \tzr_test_var=two", kEnvironmentDone, "two"},  // blanks skipped, name upper-cased
      {"ZR_TEST_VAR=a=b", kEnvironmentMalformed, "two"},
      {"ZR_TEST_VAR", kEnvironmentMalformed, "two"},
      {"=x", kEnvironmentMalformed, "two"},
      {"Zr_Test_Var=", kEnvironmentDone, std::nullopt},  // an empty value removes
      {"ZR_TEST_VAR=", kEnvironmentDone, std::nullopt},  // removing nothing is no error
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SetEnvironmentVariable(c.text), c.result) << c.text;
    EXPECT_EQ(platform::GetEnvironmentValue("ZR_TEST_VAR"), c.after) << c.text;
  }
  // The lower-case names in the rows were raised to upper case, so no variable of that spelling
  // may have appeared.
  EXPECT_EQ(platform::GetEnvironmentValue("zr_test_var"), std::nullopt);
}

TEST(ShellProgramTest, ComspecThenShellThenBinSh) {
  VariableForTest comspec("COMSPEC", "/opt/cmd");
  VariableForTest shell("SHELL", "/bin/bash");
  EXPECT_EQ(ShellProgram(), "/opt/cmd");
  {
    // An empty COMSPEC is passed over like a missing one. The guards of this block end with it and
    // bring back the outer values.
    VariableForTest empty("COMSPEC", "");
    EXPECT_EQ(ShellProgram(), "/bin/bash");
    VariableForTest noShell("SHELL", std::nullopt);
    EXPECT_EQ(ShellProgram(), "/bin/sh");
  }
}

// A stand-in for the user's shell: writes what it sees to a file, then changes directory.
class ShellTest : public ::testing::Test {
 protected:
  // Each run of the script appends two lines, the prompt and the working directory, so the number
  // of lines also tells how often it ran. "(none)" is written only if PROMPT is unset, not if it
  // is empty.
  ShellTest() {
    tools_.WriteFile("shell",
                     "#!/bin/sh\n"
                     "printf '%s\\n' \"${PROMPT-(none)}\" >> \"$ZR_SHELL_OUT\"\n"
                     "pwd >> \"$ZR_SHELL_OUT\"\n"
                     "cd /\n",
                     true);
  }
  ProgramRun Run(const std::vector<KeyCode>& keys) {
    ProgramSetup setup;
    setup.keys = keys;
    return harness_.Run(setup);
  }
  // If the script never ran there is no file and the list is empty. A last line without a line
  // feed would be left out.
  std::vector<std::string> ShellSaw() const {
    const std::optional<std::vector<uint8_t>> bytes = tools_.ReadFile("out");
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t byte : bytes.value_or(std::vector<uint8_t>{})) {
      if (byte == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(byte);
      }
    }
    return lines;
  }

  // Declared before the two guards below because they take paths from it. Destruction goes the
  // other way, so the variables are put back before the directory object ends.
  zr::testing::TempDirectory tools_{"zr-shell"};
  ProgramHarness harness_;
  VariableForTest comspec_{"COMSPEC", tools_ / "shell"};
  VariableForTest out_{"ZR_SHELL_OUT", tools_ / "out"};
};

TEST_F(ShellTest, MenuEntryRunsTheShellWithTheReminderPromptAndPutsEverythingBack) {
  VariableForTest prompt("PROMPT", "$P$G");
  const ProgramRun run = Run({Key('u'), Key('d'), tui::kEsc, tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  // The script of keys must be enough to leave the program; running out of keys would mean that it
  // was waiting somewhere unexpected.
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_EQ(run.suspends, 1);
  // Exactly two lines mean a single run. The reminder stands in front of the user's own prompt,
  // and the shell starts in the program's directory.
  EXPECT_EQ(ShellSaw(), (std::vector<std::string>{"Type Exit to Return to Zephyrin$_$P$G",
                                                  harness_.Directory()}));
  EXPECT_EQ(platform::GetEnvironmentValue("PROMPT"), "$P$G");
  // The shell's cd moved nothing: the macro file is written into the program's directory.
  EXPECT_TRUE(harness_.ReadFile("ZEPHREAD.MAC").has_value());
  // The menu came back on the entry chosen, and no status box told of a failure.
  EXPECT_TRUE(run.waits.empty());
}

TEST_F(ShellTest, WithoutPromptTheReminderStandsAloneAndPromptIsGoneAfterwards) {
  VariableForTest prompt("PROMPT", std::nullopt);
  const ProgramRun run = Run({Key('u'), Key('d'), tui::kEsc, tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(ShellSaw().at(0), "Type Exit to Return to Zephyrin$_");
  // A variable that was missing before must be missing again, not left behind as an empty one.
  EXPECT_EQ(platform::GetEnvironmentValue("PROMPT"), std::nullopt);
}

// Screens are numbered by the key they precede. Alt-D is key 4, so screen 4 shows the dialog just
// before the shell and screen 5 just after it, when "C" is about to be read. Screen 6 then shows
// the finished "ABC".
TEST_F(ShellTest, AltDInsideADialogReturnsToItIntact) {
  // BBS, Add asks for an identifier: "AB", Alt-D, then "C" goes on in the same field.
  const std::vector<KeyCode> keys = {Key('b'), Key('a'),  Key('A'),  Key('B'), kAltD,
                                     Key('C'), tui::kEsc, tui::kEsc, tui::kEsc};
  const ProgramRun run = Run(keys);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_EQ(run.suspends, 1);
  // One run of the script writes two lines, so the shell was started and it was started once.
  ASSERT_EQ(ShellSaw().size(), 2u);
  // What was shown when Alt-D was pressed is shown again when the next key is read.
  const tui::CellScreen& before = run.screensBeforeKey.at(4);
  const tui::CellScreen& after = run.screensBeforeKey.at(5);
  // Text and attributes are both compared, because a screen put back with the right letters could
  // still have lost its colours.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(after.RowText(row), before.RowText(row)) << row;
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(after.Get(column, row).attr, before.Get(column, row).attr) << column << "," << row;
  }
  EXPECT_EQ(after.CursorColumn(), before.CursorColumn());
  EXPECT_EQ(after.CursorRow(), before.CursorRow());
  EXPECT_TRUE(testing::ScreenShows(run.screensBeforeKey.at(6), "ABC"));
}

TEST_F(ShellTest, AShellThatCannotStartIsReported) {
  VariableForTest prompt("PROMPT", "$P$G");
  // Overrides the fixture's COMSPEC for this test with a path at which no file was written.
  VariableForTest missing("COMSPEC", tools_ / "no-such-shell");
  const ProgramRun run = Run({Key('u'), Key('d'), tui::kEsc, tui::kEsc});
  ASSERT_EQ(run.exitCode, 0);
  // Has to hold before waits[0] is read. The one wait is the box that reports the failure.
  ASSERT_EQ(run.waits.size(), 1u);
  EXPECT_TRUE(testing::ScreenShows(run.waits[0].shown, "Unable to Shell!"));
  // The prompt is put back on the failing way too, although no shell ever used the changed one.
  EXPECT_EQ(platform::GetEnvironmentValue("PROMPT"), "$P$G");
}

}  // namespace
}  // namespace zr::core
