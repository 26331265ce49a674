// Whole-program tests of the real program on a pseudo-terminal: a terminal type that
// cannot place the cursor (TERM=dumb), an unknown one, or none at all is refused with a
// message and exit code 1 before anything is drawn; a usable one shows the menu.
#include <gtest/gtest.h>

#include "settings/config_file.h"
#include "settings/reader_config.h"
#include "support/pseudo_terminal.h"
#include "support/temp_directory.h"

namespace zr::core::testing {
namespace {

struct TerminalTypeCase {
  const char* name;
  std::optional<std::string> term;
  std::string message;
};

class TerminalTypeTest : public ::testing::TestWithParam<TerminalTypeCase> {
 protected:
  // The program in a configured directory; "b" then "q" (BBS, Quit) end it from the menu.
  zr::testing::TerminalRun RunWith(const std::optional<std::string>& term) {
    const settings::ConfigBytes config = settings::EncodeConfig(settings::ReaderConfig{});
    directory_.WriteFile(settings::kDefaultConfigFileName,
                         std::vector<uint8_t>(config.begin(), config.end()));
    zr::testing::TerminalSetup setup;
    setup.arguments = {ZR_BINARY_DIR "/programs/zephread"};
    setup.directory = directory_.Path();
    setup.term = term;
    setup.typed = "bq";
    return zr::testing::RunOnPseudoTerminal(setup);
  }

  zr::testing::TempDirectory directory_{"zr-pty"};
};

TEST_P(TerminalTypeTest, IsRefusedWithItsReason) {
  const TerminalTypeCase& c = GetParam();
  const zr::testing::TerminalRun run = RunWith(c.term);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  // Refused before ncurses took the terminal: no alternate screen was entered.
  EXPECT_EQ(run.output.find("\x1B[?1049h"), std::string::npos) << run.output;
}

constexpr const char* kAdvice = "; set TERM to your terminal's type, such as xterm-256color.";

INSTANTIATE_TEST_SUITE_P(
    Types, TerminalTypeTest,
    ::testing::Values(
        TerminalTypeCase{"dumb", "dumb",
                         std::string("zephread needs a terminal that can place the cursor, "
                                     "which \"dumb\" cannot") +
                             kAdvice},
        TerminalTypeCase{"unknown", "no-such-terminal",
                         std::string("zephread does not know the terminal type "
                                     "\"no-such-terminal\"") +
                             kAdvice},
        TerminalTypeCase{"unset", std::nullopt,
                         std::string("zephread needs to know the terminal's type") + kAdvice}),
    [](const ::testing::TestParamInfo<TerminalTypeCase>& info) { return info.param.name; });

TEST_F(TerminalTypeTest, AnAddressableTerminalShowsTheMenu) {
  const zr::testing::TerminalRun run = RunWith("xterm");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("BBS Operations (ie, IMPORT, EXPORT, ADD)"), std::string::npos);
}

}  // namespace
}  // namespace zr::core::testing
