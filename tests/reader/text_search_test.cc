// The reader's text search: the typed word and its direction, and Alt-/ and Shift-Alt-/
// over a real base in the current example's order.
#include "reader/text_search.h"

#include <gtest/gtest.h>

#include "reader/reader.h"
#include "reader_fixture.h"
#include "tui/keys.h"

namespace zr::reader {
namespace {

using testing::Message;
using Keys = std::vector<tui::KeyCode>;

TEST(TextSearchRequestTest, LeadingMinusSearchesBackwards) {
  struct Case {
    std::string typed;
    bool forward;
    std::string word;
    bool wantForward;
  };
  const Case cases[] = {
      {"word", true, "word", true},   {"  two words ", true, "two words", true},
      {"-word", true, "word", false}, {" -word", true, "word", false},
      {"word", false, "word", false}, {"-", true, "", false},
      {"", true, "", true},           {"a-b", true, "a-b", true},
  };
  for (const Case& c : cases) {
    const TextSearchRequest got = ParseTextSearch(c.typed, c.forward);
    EXPECT_EQ(got.word, c.word) << c.typed;
    EXPECT_EQ(got.forward, c.wantForward) << c.typed;
  }
  EXPECT_EQ(SearchForms("caf\x82"),
            (std::vector<std::string>{"caf\x82", "caf\xC3\xA9", "caf\xC3\x89"}));
  EXPECT_EQ(SearchForms("plain"), (std::vector<std::string>{"plain"}));
}

base::MessageRecord WithText(base::MessageRecord m, const std::string& text) {
  const std::string stored = text + "\r\n\x1A";
  m.SetText(std::vector<uint8_t>(stored.begin(), stored.end()));
  return m;
}

class TextSearchTest : public testing::ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    AddMessages({
        WithText(Message("1", "ALL", "ANN", "First"), "nothing here"),
        WithText(Message("2", "ALL", "BOB", "Second"), "a Zebra crossing"),
        WithText(Message("3", "ALL", "CY", "Third"), "plain"),
        WithText(Message("4", "ZEBRA FAN", "DI", "Fourth"), "plain"),
        WithText(Message("5", "ALL", "EVE", "Caf\xC3\xA9 talk"), "UTF-8 subject"),
    });
  }
  // Keys to type a word into the search window (after clearing what it offers).
  static Keys Word(const std::string& word) {
    Keys keys{tui::CtrlKey('Y')};
    for (char c : word) keys.push_back(tui::KeyOfChar(static_cast<uint8_t>(c)));
    keys.push_back(tui::kEnter);
    return keys;
  }
  void Read(Keys keys) {
    keys.insert(keys.end(), {tui::kEsc, tui::CtrlKey('Y'), 'N', tui::kEnter});
    Run([] { ReadMail(); }, keys);
  }
  std::string NumberShown(size_t screen) const { return RowBeforeKey(screen, 5).substr(51, 2); }
};

TEST_F(TextSearchTest, FindsTheWordInTextOrHeaderForwardsAndBackwards) {
  Keys keys{tui::kAltSlash};
  for (tui::KeyCode k : Word("zebra")) keys.push_back(k);
  keys.push_back(tui::kAltSlash);
  for (tui::KeyCode k : Word("zebra")) keys.push_back(k);
  keys.push_back(tui::kShiftAltSlash);
  for (tui::KeyCode k : Word("zebra")) keys.push_back(k);
  keys.push_back(tui::kAltSlash);
  for (tui::KeyCode k : Word("-ANN")) keys.push_back(k);
  Read(keys);
  const size_t afterFirst = Word("zebra").size() + 1;
  EXPECT_EQ(NumberShown(0), "1 ");
  EXPECT_EQ(NumberShown(afterFirst), "2 ");      // in the text, case-blind
  EXPECT_EQ(NumberShown(2 * afterFirst), "4 ");  // in To
  EXPECT_EQ(NumberShown(3 * afterFirst), "2 ");  // Shift-Alt-/: backwards
  EXPECT_EQ(NumberShown(4 * afterFirst), "1 ");  // a leading "-": backwards, in From
}

TEST_F(TextSearchTest, AccentedWordFindsTheUtf8SubjectAndMissesAreReported) {
  Keys keys{tui::kAltSlash};
  for (tui::KeyCode k : Word("CAF\x90")) keys.push_back(k);  // typed as code page 437
  keys.push_back(tui::kAltSlash);
  for (tui::KeyCode k : Word("nowhere")) keys.push_back(k);
  RunUntilKeysRunOut([] { ReadMail(); }, keys);  // the miss drops the keys typed ahead
  const size_t afterFirst = Word("CAF\x90").size() + 1;
  EXPECT_EQ(NumberShown(afterFirst), "5 ");
  EXPECT_TRUE(StatusShown("No More Messages Hold That Text!"));
  EXPECT_EQ(NumberShown(screens_.size() - 2), "5 ");  // a miss stays where it was
}

TEST_F(TextSearchTest, FollowsTheCurrentExample) {
  AddMessages({WithText(Message("6", "YOU", "FAY", "Mine"), "first of yours"),
               WithText(Message("7", "YOU", "GUS", "Also mine"), "a zebra for you")});
  // Yours narrows the example to mail addressed to YOU: the search walks only that.
  Keys keys{tui::AltKey('Y'), tui::kAltSlash};
  for (tui::KeyCode k : Word("zebra")) keys.push_back(k);
  keys.push_back(tui::kAltSlash);
  for (tui::KeyCode k : Word("-zebra")) keys.push_back(k);
  RunUntilKeysRunOut([] { ReadMail(); }, keys);
  EXPECT_EQ(NumberShown(1), "6 ");
  EXPECT_EQ(NumberShown(2 + Word("zebra").size()), "7 ");
  // Backwards, messages 4 and 2 hold the word, but are not the user's.
  EXPECT_TRUE(StatusShown("No More Messages Hold That Text!"));
}

}  // namespace
}  // namespace zr::reader
