// Whole-program tests of the files written for the user: saved messages and written
// blocks are Linux text files, with LF line ends and no end-of-text byte, however the
// message base stores the text.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/day_number.h"
#include "base_outside.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

// A base of two messages (stored with CR LF and a closing byte 26), read with `keys`;
// eXit and Esc end the program. The bytes of `file` afterwards.
std::string FileAfterReading(const std::vector<KeyCode>& keys, const std::string& file) {
  ProgramHarness harness;
  const ProgramSetup setup;
  {
    BaseOutside outside(harness, setup.now);
    for (const char* subject : {"First", "Second"}) {
      base::MessageRecord message = Message(subject, base::Today());
      message.SetText(
          {'L', 'i', 'n', 'e', ' ', '1', '\r', '\n', 'L', 'i', 'n', 'e', ' ', '2', '\r', '\n', 26});
      EXPECT_NE(outside.Base().Add(message), 0);
    }
  }
  ProgramSetup run;
  run.keys = {'r'};
  run.keys.insert(run.keys.end(), keys.begin(), keys.end());
  run.keys.insert(run.keys.end(), {tui::AltKey('X'), tui::kEsc});
  const ProgramRun result = harness.Run(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.scriptExhausted);
  const auto bytes = harness.ReadFile(file);
  EXPECT_TRUE(bytes.has_value()) << file;
  return bytes ? std::string(bytes->begin(), bytes->end()) : "";
}

std::vector<KeyCode> Then(std::vector<KeyCode> keys, const std::vector<KeyCode>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// Alt-S to SAVED.TXT, Next, Alt-S again (the name is offered and kept).
TEST(UserFileTest, SavedMessagesAreLinuxText) {
  const std::vector<KeyCode> keys = Then(Then({tui::AltKey('S')}, Typed("SAVED.TXT")),
                                         {tui::kEnter, tui::kRight, tui::AltKey('S'), tui::kEnter});
  const std::string saved = FileAfterReading(keys, "SAVED.TXT");
  EXPECT_EQ(saved.find('\r'), std::string::npos);
  EXPECT_EQ(saved.find('\x1a'), std::string::npos);
  EXPECT_EQ(saved.rfind("\n BBS: MYBBS ", 0), 0u) << saved;
  EXPECT_NE(saved.find("Line 1\nLine 2\n\n" + std::string(76, '-') + "\n\n\n BBS: MYBBS "),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.substr(saved.size() - 14), "Line 1\nLine 2\n");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 2 * (9 + 2) + 3);
}

// F7 and F8 mark the first line; Ctrl-K W writes it to BLOCK.TXT.
TEST(UserFileTest, WrittenBlocksAreLinuxText) {
  const std::vector<KeyCode> keys =
      Then(Then({tui::kF7, tui::kF8, tui::CtrlKey('K'), 'w'}, Typed("BLOCK.TXT")), {tui::kEnter});
  EXPECT_EQ(FileAfterReading(keys, "BLOCK.TXT"), "Line 1\n");
}

// A block to the end of the text leaves the closing byte 26 out as well.
TEST(UserFileTest, ABlockToTheEndOfTheTextHasNoEndOfTextByte) {
  const std::vector<KeyCode> keys = Then(
      Then({tui::kF7, tui::kDown, tui::kDown, tui::kF8, tui::CtrlKey('K'), 'w'}, Typed("END.TXT")),
      {tui::kEnter});
  EXPECT_EQ(FileAfterReading(keys, "END.TXT"), "Line 1\nLine 2\n");
}

}  // namespace
}  // namespace zr::core::testing
