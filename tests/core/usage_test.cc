// zephread --help: what asks for it, what the text covers, and the real program printing
// it and ending with exit code 0 without creating or changing a file.
#include "core/usage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "support/temp_directory.h"

namespace zr::core {
namespace {

// The match is exact and case-sensitive, but its position is free: {"/MONO", "-h"} asks for help
// though the flag comes second, while "--HELP", "-help" and "--help=1" do not, and neither does an
// empty list.
TEST(UsageTest, OnlyTheExactHelpParametersAskForIt) {
  struct Case {
    Arguments arguments;
    bool help;
  };
  const Case cases[] = {
      {{"--help"}, true},  {{"-h"}, true},     {{"/MONO", "-h"}, true},       {{}, false},
      {{"--HELP"}, false}, {{"-help"}, false}, {{"/IMPORT", "MYBBS"}, false}, {{"--help=1"}, false},
  };
  for (const Case& c : cases) {
    // The empty list has no first element, so the failure text must not index it.
    EXPECT_EQ(AsksForHelp(c.arguments), c.help) << (c.arguments.empty() ? "" : c.arguments[0]);
  }
}

TEST(UsageTest, NamesEveryOptionTheExitCodesAndTheFiles) {
  const std::string text = UsageText();
  // Each option as a word of its own (so "/50" is not found inside "/500").
  auto named = [&](std::string_view word) {
    // A hit followed by another character is not the end of the search: it resumes one byte later,
    // so a longer option listed first cannot hide the shorter one. A word that ends the text
    // counts as followed by a line end.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const char after = at + word.size() < text.size() ? text[at + word.size()] : '\n';
      if (after == ' ' || after == '\n') return true;
    }
    return false;
  };
  // Driven by the option table, so an option added there fails here until the usage text names it.
  for (const OptionSpec& option : kOptionTable) EXPECT_TRUE(named(option.text)) << option.text;
  // These are plain substring searches, so punctuation may follow an item.
  for (const char* item :
       {"Exit codes",   "128 + signal",    "CONFIG.ZYR",   "COLORS.ZYR",  "TAGS.ZYR",
        "ZEPHREAD.MAC", "BBS.LST",         "MESSAGES.DAT", "MESSAGES.IX", ".DL",
        ".UL",          "--help",          ".QWK",         ".REP",        ".QCN",
        "MESSAGES.THR", "zephread-update", "Alt-R",        "Alt-E",       "Alt-T",
        "Alt-V",        "Alt-H",           "Alt-N",        "Alt-P",       "Alt-Q",
        "Alt-/",        "Ctrl-K B",        "Ctrl-K K",     "Ctrl-K W",    "Ctrl-K R",
        "Ctrl-K C",     "Ctrl-K V",        "Ctrl-K Y",     "Ctrl-K H",    "Ctrl-F10",
        "Alt-D"}) {
    EXPECT_NE(text.find(item), std::string::npos) << item;
  }
}

#ifdef ZR_ZEPHREAD_PROGRAM
TEST(UsageTest, TheProgramPrintsItAndTouchesNoFile) {
  zr::testing::TempDirectory directory;
  for (const char* flag : {"--help", "-h"}) {
    platform::ChildRequest request;
    request.arguments = {ZR_ZEPHREAD_PROGRAM, flag};
    request.workingDirectory = directory.Path();
    // Declared inside the loop, so the second flag's output is compared without the first's.
    std::string out, err;
    const platform::ChildResult result =
        platform::RunCaptured(request, [&](platform::OutputStream stream, std::string_view bytes) {
          (stream == platform::OutputStream::Standard ? out : err).append(bytes);
        });
    EXPECT_TRUE(result.Succeeded()) << flag << " exit " << result.exitCode;
    EXPECT_EQ(out, UsageText());
    EXPECT_EQ(err, "");
    // Both flags share the directory, so a file left by the first run would fail the second check
    // too.
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path())) << flag;
  }
}
#endif

}  // namespace
}  // namespace zr::core
