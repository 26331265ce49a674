/*
 * Runs the entry routines for text, file names, yes/no answers and numbers against a scripted
 * terminal. The keys are queued before the call, because the routine reads them itself and returns
 * only when an entry is accepted or left with Esc. A test then compares the return value, the
 * caller's variable, the global EscapedFlag, the cells shown and the status messages. A refused
 * entry keeps the routine reading, so such tests queue the bad answer and the good one together.
 * File names are relative to the current directory.
 */
#include "screen/entry.h"

#include <filesystem>
#include <fstream>

#include "platform/environment.h"
#include "screen/colors.h"
#include "screen/fatal_error.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "screen_fixture.h"
#include "tui/keys.h"
#include "tui/ui.h"

namespace zr::screen {
namespace {

namespace fs = std::filesystem;
using testing::ScreenTest;

// Ctrl-Y empties the field being edited.
constexpr tui::KeyCode kClear = tui::CtrlKey('Y');

class EntryTest : public ScreenTest {
 protected:
  // A window with a prompt, the field following it at the cursor.
  void OpenPrompt() {
    // The frame takes the outer cells, so a window opened at 5, 5 has its first text cell at 6, 6
    // and the field after the prompt starts at column 12.
    tui::Window& window = OpenWindow(5, 5, 60, 9, "Entry");
    ShowWindow(window);
    window.WriteText("Name: ");
  }
  // Types `text` over the whole field, then Enter.
  void TypeLine(const std::string& text) {
    // The field opens with the caller's text in it. Clearing it first means that TypeLine("")
    // enters an empty text instead of accepting what was offered.
    terminal_->PushKey(kClear);
    terminal_->PushText(text);
    terminal_->PushKey(tui::kEnter);
  }
};

TEST_F(EntryTest, FieldAtTheWindowCursorInTheEntryColours) {
  OpenPrompt();
  TypeLine("HELLO");
  std::string text = "old";
  // After the width and the text, the flags are: convert to upper case, allow an empty text, the
  // file must exist, the file must be creatable.
  ASSERT_TRUE(EnterLine(20, text, false, false, false, false));
  EXPECT_EQ(text, "HELLO");
  EXPECT_FALSE(EscapedFlag);
  // Window interior starts at column 6, row 6; "Name: " takes six cells.
  EXPECT_EQ(terminal_->Shown().TextAt(12, 6, 5), "HELLO");
  EXPECT_EQ(terminal_->AttrAt(12, 6), ColorOf(color::kInputField));
}

TEST_F(EntryTest, ControlCharactersShowInTheAlternateTextColour) {
  // A colour set here by hand lets the test tell the control character's cell from its neighbours
  // in the input field colour.
  Colors().Set(color::kReadAlternate, 0x5D);
  OpenPrompt();
  // Enter alone accepts the offered text, so the control byte has to come through the editor
  // unchanged.
  terminal_->PushKey(tui::kEnter);
  // The literal is split because a hex escape takes in every hex digit that follows: "\x01b" would
  // be the single byte 0x1B.
  std::string text =
      "a\x01"
      "b";
  ASSERT_TRUE(EnterLine(20, text, false, false, false, false));
  EXPECT_EQ(text,
            "a\x01"
            "b");
  EXPECT_EQ(terminal_->Shown().TextAt(12, 6, 3), "aAb");  // byte 1 shows as its letter
  EXPECT_EQ(terminal_->AttrAt(12, 6), ColorOf(color::kInputField));
  EXPECT_EQ(terminal_->AttrAt(13, 6), 0x5D);
  EXPECT_EQ(terminal_->AttrAt(14, 6), ColorOf(color::kInputField));
}

TEST_F(EntryTest, UpperCaseAndEscRestoresTheText) {
  OpenPrompt();
  TypeLine("mixed Case");
  std::string text;
  ASSERT_TRUE(EnterLine(20, text, true, false, false, false));
  EXPECT_EQ(text, "MIXED CASE");

  // No clearing here: the letters go into the field that offers MIXED CASE, and Esc drops the
  // edit, so the caller's text is still the one from the first entry.
  terminal_->PushText("xyz");
  terminal_->PushKey(tui::kEsc);
  EXPECT_FALSE(EnterLine(20, text, true, false, false, false));
  EXPECT_TRUE(EscapedFlag);
  EXPECT_EQ(text, "MIXED CASE");
}

// The empty line is refused without a status message and the routine goes on to read "x". No keys
// left over shows that both lines were consumed by the one call. With the empty text allowed, the
// same keys return at once.
TEST_F(EntryTest, EmptyTextRepeatsUnlessAllowed) {
  OpenPrompt();
  TypeLine("");
  TypeLine("x");
  std::string text = "a";
  ASSERT_TRUE(EnterLine(10, text, false, false, false, false));
  EXPECT_EQ(text, "x");
  EXPECT_EQ(terminal_->PendingKeys(), 0u);

  TypeLine("");
  ASSERT_TRUE(EnterLine(10, text, false, true, false, false));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(StatusTexts().empty());
}

// A name that fails a file check is reported and the entry stays; the next one is taken.
struct FileCheckCase {
  const char* name;
  const char* directory;  // made first, when set
  const char* file;       // made first (empty), when set
  const char* refused;
  const char* taken;
  bool upperCase, mustExist, mustBeCreatable;
  // The messages expected for the refused name, in the order they appear. The comparison is exact,
  // so the accepted name must add none.
  std::vector<std::string> statuses;
  const char* leftEmpty;  // a directory the check's test file must not stay in
};

class EntryFileCheckTest : public EntryTest, public ::testing::WithParamInterface<FileCheckCase> {};

TEST_P(EntryFileCheckTest, ShowsTheReasonAndStays) {
  const FileCheckCase& c = GetParam();
  if (c.directory) fs::create_directory(c.directory);
  // The temporary stream creates the file and closes it at the end of the statement, before the
  // entry looks for it.
  if (c.file) std::ofstream(c.file) << "";
  OpenPrompt();
  TypeLine(c.refused);
  TypeLine(c.taken);
  std::string text;
  ASSERT_TRUE(EnterLine(30, text, c.upperCase, false, c.mustExist, c.mustBeCreatable));
  EXPECT_EQ(text, c.taken);
  EXPECT_EQ(StatusTexts(), c.statuses);
  // To find out whether a name can be created, the check makes the file for a moment. Neither that
  // file nor anything else may remain in the directory afterwards.
  if (c.leftEmpty) {
    EXPECT_FALSE(fs::exists(c.taken));  // the test file is gone again
    EXPECT_TRUE(fs::is_empty(c.leftEmpty));
  }
}

// In the second case "*.DL" is accepted because a pattern counts as existing when a file matches
// it, here MYBBS.DL. In the third, the refused name fails both checks and the path message comes
// first; THERE.TXT passes both, so an existing file also counts as creatable.
INSTANTIATE_TEST_SUITE_P(Checks, EntryFileCheckTest,
                         ::testing::Values(FileCheckCase{"MustBeCreatableShowsInvalidPath",
                                                         "dl",
                                                         nullptr,
                                                         "missing/NEW.TXT",
                                                         "dl/NEW.TXT",
                                                         false,
                                                         false,
                                                         true,
                                                         {"Invalid Path!"},
                                                         "dl"},
                                           FileCheckCase{"MustExistShowsFileDoesNotExist",
                                                         nullptr,
                                                         "MYBBS.DL",
                                                         "OTHER.DL",
                                                         "*.DL",
                                                         true,
                                                         true,
                                                         false,
                                                         {"File does not Exist!"},
                                                         nullptr},
                                           FileCheckCase{"BothChecksShowBothReasons",
                                                         nullptr,
                                                         "THERE.TXT",
                                                         "missing/X.TXT",
                                                         "THERE.TXT",
                                                         false,
                                                         true,
                                                         true,
                                                         {"Invalid Path!", "File does not Exist!"},
                                                         nullptr}),
                         [](const ::testing::TestParamInfo<FileCheckCase>& info) {
                           // GoogleTest builds the test's name from this, so the case names may
                           // hold only letters, digits and underscores.
                           return info.param.name;
                         });

// Empty text is not allowed here, yet the refusal is not silent as it is without file checks: each
// check that is switched on gives its reason.
TEST_F(EntryTest, AnEmptyNameStillShowsTheReasonsOfTheChecks) {
  std::ofstream("THERE.TXT") << "";
  struct Case {
    bool mustExist;
    bool mustBeCreatable;
    std::vector<std::string> reasons;
  };
  const Case cases[] = {
      {true, false, {"File does not Exist!"}},
      {false, true, {"Invalid Path!"}},
      {true, true, {"Invalid Path!", "File does not Exist!"}},
  };
  for (const auto& c : cases) {
    // All cases run in one fixture, so messages from the previous case would otherwise be counted
    // again.
    clock_.shown.clear();
    OpenPrompt();
    TypeLine("");
    TypeLine("THERE.TXT");
    std::string text;
    ASSERT_TRUE(EnterLine(30, text, false, false, c.mustExist, c.mustBeCreatable));
    EXPECT_EQ(text, "THERE.TXT");
    EXPECT_EQ(StatusTexts(), c.reasons) << c.mustExist << c.mustBeCreatable;
    CloseTopWindow();
  }
}

// A file name typed with a leading "~/" names a file in the home directory: the checks
// and the caller see the expanded name; "~" elsewhere in a name stays.
TEST_F(EntryTest, AFileNameExpandsALeadingTilde) {
  const fs::path home = fs::current_path() / "home";
  fs::create_directory(home);
  std::ofstream(home / "there.txt") << "";
  // HOME belongs to the whole process, so the old value is kept and put back at the end for the
  // tests that follow.
  const std::optional<std::string> oldHome = platform::GetEnvironmentValue("HOME");
  platform::SetEnvironmentValue("HOME", home.string());
  // A lone "~" becomes the home directory without a slash at the end. In "a~/b" the tilde is not
  // the first character, so the name is returned as typed.
  const struct {
    const char* typed;
    bool mustExist;
    bool mustBeCreatable;
    std::string expected;
  } cases[] = {
      {"~/x.txt", false, true, (home / "x.txt").string()},
      {"~/there.txt", true, false, (home / "there.txt").string()},
      {"~", false, false, home.string()},
      {"a~/b", false, false, "a~/b"},
  };
  for (const auto& c : cases) {
    clock_.shown.clear();
    OpenPrompt();
    TypeLine(c.typed);
    std::string text;
    ASSERT_TRUE(EnterFileName(30, text, false, c.mustExist, c.mustBeCreatable)) << c.typed;
    EXPECT_EQ(text, c.expected);
    EXPECT_TRUE(StatusTexts().empty()) << c.typed;
    CloseTopWindow();
  }
  EXPECT_FALSE(fs::exists(home / "x.txt"));  // the creatable check leaves nothing behind
  if (oldHome) platform::SetEnvironmentValue("HOME", *oldHome);
}

TEST_F(EntryTest, EscLeavesWithoutAnyCheck) {
  OpenPrompt();
  terminal_->PushKey(tui::kEsc);
  std::string text = "missing/NEW.TXT";
  // The offered name lies in a missing directory and would fail both checks, so the empty status
  // list shows that Esc bypasses them.
  EXPECT_FALSE(EnterLine(30, text, false, false, true, true));
  EXPECT_EQ(text, "missing/NEW.TXT");
  EXPECT_TRUE(StatusTexts().empty());
}

TEST_F(EntryTest, AskYesNoRepeatsUntilYOrN) {
  struct Case {
    std::vector<tui::KeyCode> keys;
    bool offered;
    bool result;
    bool answer;
    bool escaped;
  };
  const tui::KeyCode y = 'y', n = 'N', j = 'J', blank = ' ', enter = tui::kEnter, esc = tui::kEsc;
  // Each row holds the keys, the answer offered, the expected return value, the answer afterwards
  // and the Esc flag. Enter alone takes the offered answer; J, a blank or an emptied field is
  // refused and asked again. In {n, esc} the N was typed but not entered, so the offered true
  // stays.
  const Case cases[] = {
      {{enter}, true, true, true, false},
      {{enter}, false, true, false, false},
      {{y, enter}, false, true, true, false},
      {{n, enter}, true, true, false, false},
      {{j, enter, y, enter}, false, true, true, false},
      {{blank, enter, n, enter}, true, true, false, false},
      {{kClear, enter, y, enter}, false, true, true, false},
      {{esc}, true, false, true, true},
      {{esc}, false, false, false, true},
      {{n, esc}, true, false, true, true},
      {{j, enter, esc}, true, false, true, true},  // Esc after a refused letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    OpenPrompt();
    for (tui::KeyCode key : c.keys) terminal_->PushKey(key);
    bool answer = c.offered;
    EXPECT_EQ(AskYesNo(answer), c.result);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(EscapedFlag, c.escaped);
    // Leftover keys would mean that the question ended earlier than the row says, for instance by
    // accepting a refused letter.
    EXPECT_EQ(terminal_->PendingKeys(), 0u);
    CloseTopWindow();
  }
}

TEST_F(EntryTest, NumberEntriesOfBothSizes) {
  OpenPrompt();
  // This is the largest value a uint16_t holds, and it fills the five-character field completely.
  // The variable's type picks the overload; the int32_t one below also takes a sign.
  TypeLine("65535");
  uint16_t word = 7;
  ASSERT_TRUE(EnterNumber(5, word));
  EXPECT_EQ(word, 65535);

  TypeLine("-123456");
  int32_t longInt = 0;
  ASSERT_TRUE(EnterNumber(8, longInt));
  EXPECT_EQ(longInt, -123456);

  terminal_->PushText("9");
  terminal_->PushKey(tui::kEsc);
  EXPECT_FALSE(EnterNumber(5, word));
  EXPECT_TRUE(EscapedFlag);
  EXPECT_EQ(word, 65535);
}

// No keys are queued, so each call has to return by itself. Every variable keeps its value and
// nothing is drawn, even where an empty text is allowed.
TEST_F(EntryTest, LineOutputModeAnswersEveryQuestionWithEsc) {
  SetHeadlessOutput(true);
  std::string text = "keep";
  bool answer = true;
  uint16_t word = 3;
  int32_t longInt = -4;
  EXPECT_FALSE(EnterLine(10, text, false, true, false, false));
  EXPECT_TRUE(EscapedFlag);
  // Cleared by hand between calls, since a flag left set by the previous call would hide one that
  // fails to set it.
  EscapedFlag = false;
  EXPECT_FALSE(AskYesNo(answer));
  EXPECT_TRUE(EscapedFlag);
  EscapedFlag = false;
  EXPECT_FALSE(EnterNumber(5, word));
  EXPECT_TRUE(EscapedFlag);
  EXPECT_FALSE(EnterNumber(5, longInt));
  EXPECT_EQ(text, "keep");
  EXPECT_TRUE(answer);
  EXPECT_EQ(word, 3);
  EXPECT_EQ(longInt, -4);
  EXPECT_EQ(terminal_->PresentCount(), 0);
}

}  // namespace
}  // namespace zr::screen
