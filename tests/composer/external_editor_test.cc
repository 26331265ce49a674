// The external editor key: the text handed to $VISUAL / $EDITOR as UTF-8 in a temporary
// file, the terminal given back and taken again, the edited text back in the composition.
#include "composer/external_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/message_base.h"
#include "composer/composer_hooks.h"
#include "platform/file.h"
#include "reader/reader.h"
#include "reader/reader_fixture.h"
#include "support/scoped_environment.h"
#include "tui/headless_terminal.h"
#include "tui/keys.h"
#include "tui/ui.h"
#include "tui/utf8_text.h"

namespace zr::composer {
namespace {

using reader::testing::Message;
using Keys = std::vector<tui::KeyCode>;

using zr::testing::ScopedEnvironment;

// An empty VISUAL counts as not set, so EDITOR is used, and the two blanks in its value yield no
// empty word between the arguments.
TEST(ExternalEditorCommandTest, VisualBeforeEditorSplitAtBlanks) {
  ScopedEnvironment visual("VISUAL", "");
  ScopedEnvironment editor("EDITOR", "emacs  -nw");
  EXPECT_EQ(ExternalEditorCommand(), (std::vector<std::string>{"emacs", "-nw"}));
  ScopedEnvironment visualSet("VISUAL", "vi");
  EXPECT_EQ(ExternalEditorCommand(), std::vector<std::string>{"vi"});
}

// Byte 0x82 is the e acute of code page 437, and CR LF turns into a single LF and back. Two
// failures are kept apart: malformed UTF-8 rejects the whole text, while a valid character without
// a counterpart is just left out.
TEST(Utf8TextTest, CodePage437BothWays) {
  const std::vector<uint8_t> memo = {'c', 'a', 'f', 0x82, '\r', '\n', '\t', 'x'};
  EXPECT_EQ(tui::MemoTextToUtf8(memo), "caf\xc3\xa9\n\tx");
  EXPECT_EQ(tui::Utf8ToMemoText("caf\xc3\xa9\n\tx"), memo);
  EXPECT_EQ(tui::Utf8ToMemoText("caf\xe9"), std::nullopt) << "Latin-1 is not UTF-8";
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(tui::Utf8ToMemoText("a\xe2\x82\xac"
                                "b"),
            (std::vector<uint8_t>{'a', 'b'}))
      << "the euro sign has no code page 437 form";
}

class ExternalEditorTest : public reader::testing::ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    InstallComposer();
  }
  // An editor script that keeps what it was given in seen.txt and writes `replacement`.
  std::string EditorScript(const std::string& replacement) {
    // The replacement becomes the format of a shell printf inside single quotes: octal escapes
    // such as \303 are turned into bytes there, and it must not contain a quote or a stray percent
    // sign. The path serves as the editor command, which is split at blanks, so it must have none.
    const std::string path = Path("editor.sh");
    const std::string script = "#!/bin/sh\ncp \"$1\" \"" + Path("seen.txt") + "\"\nprintf '" +
                               replacement + "' > \"$1\"\n";
    EXPECT_EQ(platform::WriteWholeFile(path, {script.begin(), script.end()}), 0);
    chmod(path.c_str(), 0700);
    return path;
  }
  std::string File(const std::string& name) {
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(Path(name), bytes);
    return {bytes.begin(), bytes.end()};
  }
  std::string StoredNewText() {
    base::OpenMessageBase();
    base::MessageRecord m;
    store::RecordRef ref = 0;
    for (bool first = true; base::FindNextMatch(first, base::ClearedExample(), m, ref);
         first = false) {
      if (m.Number == "(NEW)") return {m.Text.begin(), m.Text.end()};
    }
    return "<none>";
  }
};

TEST_F(ExternalEditorTest, TheEditedTextComesBackIntoTheComposition) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  ScopedEnvironment visual("VISUAL", EditorScript("caf\\303\\251 au lait\\nsecond line\\n"));
  // Alt-R starts the reply, F10 goes on to its text, and Alt-V runs the script on the two
  // characters typed. The Esc and Enter pairs then leave the composition and the reader.
  Run([] { reader::ReadMail(); },
      Keys{tui::AltKey('R'), tui::kF10, 'a', tui::KeyOfChar(0x82) /* e acute */, tui::AltKey('V'),
           tui::kEsc, tui::kEnter, tui::kEsc, tui::kEnter});
  EXPECT_EQ(File("seen.txt"), "a\xc3\xa9\n") << "the text as UTF-8, with a final line end";
  auto& terminal = dynamic_cast<tui::HeadlessTerminal&>(tui::CurrentTerminal());
  // One suspension that is no longer in force means the terminal was given away once and taken
  // back.
  EXPECT_EQ(terminal.SuspendCount(), 1);
  EXPECT_FALSE(terminal.Suspended());
  // The last line break the editor added goes again: the text had none.
  EXPECT_EQ(StoredNewText(),
            "caf\x82 au lait\r\nsecond line\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n\x1a");
}

TEST_F(ExternalEditorTest, AnEditorThatFailsLeavesTheTextAlone) {
  AddMessages({Message("2", "YOU", "JOHN SMITH", "Dragons")});
  // The command false exits with a failure status and does not touch the file.
  ScopedEnvironment visual("VISUAL", "false");
  Run([] { reader::ReadMail(); }, Keys{tui::AltKey('R'), tui::kF10, 'k', tui::AltKey('V'),
                                       tui::kEsc, tui::kEnter, tui::kEsc, tui::kEnter});
  EXPECT_TRUE(StatusShown("Editor failed - Message Text Unchanged."));
  // Just the first character is compared, since a tag block follows the typed text.
  EXPECT_EQ(StoredNewText().substr(0, 1), "k");
}

}  // namespace
}  // namespace zr::composer
