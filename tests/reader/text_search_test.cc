// The reader's text search: the typed word and its direction, and Alt-/ and Shift-Alt-/
// over a real base in the current example's order.
#include "reader/text_search.h"

#include <gtest/gtest.h>

#include "reader/reader.h"
#include "reader_fixture.h"
#include "tui/input_parser.h"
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
  // Typed in UTF-8: a word the code page holds is searched as code page 437 (which finds
  // both encodings); one it cannot hold in UTF-8 texts only, its Latin letters in both cases.
  EXPECT_EQ(SearchForms("sch\xc3\xb6n"),
            (std::vector<std::string>{"sch\x94n", "sch\xc3\xb6n", "sch\xc3\x96n"}));
  EXPECT_EQ(SearchForms("\xe6\x97\xa5\xe6\x9c\xac"),
            (std::vector<std::string>{"\xe6\x97\xa5\xe6\x9c\xac"}));
  EXPECT_EQ(SearchForms("M\xc3\xbcller \xe2\x82\xac"),
            (std::vector<std::string>{"M\xc3\xbcller \xe2\x82\xac", "M\xc3\x9cLLER \xe2\x82\xac"}));
}

TEST(FindWordTest, FirstPlaceOfAnyFormCaseBlind) {
  const std::string text = "ein Gru\xc3\x9f\r\nSch\xc3\xb6n und sch\x94n\r\n\x1a sch\x94n";
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  const std::optional<FoundWord> found = FindWord(bytes, SearchForms("sch\xc3\xb6n"));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(text.substr(found->begin, found->end - found->begin), "Sch\xc3\xb6n");
  EXPECT_FALSE(FindWord(bytes, SearchForms("nirgends")).has_value());
  EXPECT_FALSE(FindWord(bytes, {"\xe2\x82\xac"}).has_value()) << "nothing after the 26";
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

// A word typed in UTF-8 (through the input parser, as the terminal sends it) finds the
// code page 437 and the UTF-8 spelling, and a word code page 437 lacks finds the UTF-8
// text; the view opens at the word's line with the word in the block colour.
TEST_F(TextSearchTest, Utf8WordFindsBothEncodingsAndIsHighlightedAtItsLine) {
  std::string lines;
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  testing::NumberedColors colors;
  AddMessages({WithText(Message("6", "ALL", "FAY", "Six"), lines + "so sch\x94n\r\n" + lines),
               WithText(Message("7", "ALL", "GUS", "Seven"),
                        "Sch\xc3\xb6n \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")});
  auto typed = [](const std::string& utf8) {
    tui::InputParser parser;
    for (char c : utf8) parser.Add(static_cast<uint8_t>(c));
    parser.Timeout();
    Keys keys{tui::kAltSlash, tui::CtrlKey('Y')};
    while (parser.HasKey()) keys.push_back(parser.TakeKey().key);
    keys.push_back(tui::kEnter);
    return keys;
  };
  Keys keys = typed("sch\xc3\xb6n");
  const size_t second = keys.size();
  for (tui::KeyCode k : typed("\xe6\x97\xa5\xe6\x9c\xac")) keys.push_back(k);
  const size_t third = keys.size();
  for (tui::KeyCode k : typed("-sch\xc3\xb6n")) keys.push_back(k);
  Read(keys);
  EXPECT_EQ(NumberShown(second), "6 ");
  // The text window starts at row 10; line 31 ("so schön") is at its top.
  EXPECT_EQ(RowBeforeKey(second, 10).substr(2, 9), "so sch\x94n ");
  const tui::CellScreen& shown = screens_[second];
  EXPECT_NE(shown.Get(6, 10).attr, shown.Get(3, 10).attr) << "the word is highlighted";
  EXPECT_EQ(shown.Get(6, 10).attr, shown.Get(10, 10).attr);
  EXPECT_NE(shown.Get(10, 10).attr, shown.Get(11, 10).attr) << "and nothing after it";
  EXPECT_EQ(NumberShown(third), "7 ");
  EXPECT_NE(screens_[third].RowUtf8(10).find("Sch\xc3\xb6n \xe6\x97\xa5"), std::string::npos);
  EXPECT_EQ(NumberShown(screens_.size() - 4), "6 ") << "backwards from 7 with a leading -";
}

}  // namespace
}  // namespace zr::reader
