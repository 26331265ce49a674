// The memo editor over UTF-8 text: the cursor moves over whole characters, delete and
// backspace remove whole characters, overwrite replaces one, wrapping and reformatting
// count the cells a character takes (wide ones two), and a code page 437 text turns
// UTF-8 through the foreign character handler. Keys come through the real input parser,
// as a terminal sends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "support/temp_directory.h"
#include "tui/input_parser.h"
#include "tui/memo_key_notation.h"
#include "tui/memo_view.h"

namespace zr::tui {
namespace {

// A step is either UTF-8 text, typed as the terminal sends it, or one named key.
struct Step {
  std::string text;
  KeyCode key = 0;
};
Step T(std::string text) {
  return {std::move(text), 0};
}
Step K(KeyCode key) {
  return {"", key};
}

using testing::Readable;
using testing::Stored;

void Press(MemoView& view, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.key != 0) {
      view.HandleKey(step.key);
      continue;
    }
    InputParser parser;
    for (char c : step.text) parser.Add(static_cast<uint8_t>(c));
    parser.Timeout();
    while (parser.HasKey()) view.HandleKey(parser.TakeKey().key);
  }
}

MemoSettings Utf8Settings(int margin) {
  MemoSettings s;
  s.area = {3, 2, 77, 12};
  s.tabWidth = 4;
  s.rightMargin = margin;
  s.wordWrap = true;
  s.lineLimit = 99;
  s.rendering = {TextCoding::kUtf8, false};
  return s;
}

struct Utf8Case {
  const char* name;
  std::string before;
  std::vector<Step> steps;
  std::string after;
  int cursorLine, cursorColumn;  // 0-based; the column in cells
  int margin = 72;
};

class MemoUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(MemoUtf8Test, EditsByWholeCharacters) {
  const Utf8Case& c = GetParam();
  std::vector<uint8_t> text = Stored(c.before);
  MemoView view(text, Utf8Settings(c.margin), nullptr, kEditingOn);
  Press(view, c.steps);
  EXPECT_EQ(Readable(view.TextBytes()), c.after);
  EXPECT_EQ(view.CursorLine(), c.cursorLine);
  EXPECT_EQ(view.CursorColumn(), c.cursorColumn);
  EXPECT_NE(view.StatusText().find("Column: " + std::to_string(c.cursorColumn + 1)),
            std::string::npos);
}

// "日本語" is three wide characters, nine bytes; "ü" two bytes, one cell.
const std::string kNihongo = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
const std::string kNihon = "\xe6\x97\xa5\xe6\x9c\xac";
const std::string kGo = "\xe8\xaa\x9e";

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoUtf8Test,
    ::testing::Values(
        Utf8Case{"TypedInUtf8", "", {T("Sch\xc3\xb6n " + kNihon)}, "Sch\xc3\xb6n " + kNihon, 0, 10},
        Utf8Case{"CodePage437KeyGoesInAsUtf8", "", {K(KeyOfChar(0x82))}, "\xc3\xa9", 0, 1},
        Utf8Case{"CursorStepsOverWholeCharacters",
                 "Gr\xc3\xbc\xc3\x9f"
                 "e",
                 {K(kEnd), K(kLeft), K(kLeft), K(kLeft), T("x")},
                 "Grx\xc3\xbc\xc3\x9f"
                 "e",
                 0,
                 3},
        Utf8Case{"BackspaceRemovesAWholeCharacter",
                 "Gr\xc3\xbc\xc3\x9f"
                 "e",
                 {K(kEnd), K(kLeft), K(kLeft), K(kBackspace)},
                 "Gr\xc3\x9f"
                 "e",
                 0,
                 2},
        Utf8Case{"DelRemovesAWideCharacter", kNihongo, {K(kDel)}, "\xe6\x9c\xac" + kGo, 0, 0},
        Utf8Case{"OverwriteReplacesOneCharacter", kNihon, {K(kIns), T("x")}, "x\xe6\x9c\xac", 0, 1},
        Utf8Case{"UpAndDownKeepTheColumnInCells",
                 kNihongo + "\nabcdef",
                 {K(kDown), K(kEnd), K(kLeft), K(kUp), T("!")},
                 kNihon + "!" + kGo + "\nabcdef",
                 0,
                 5},
        Utf8Case{"WrapCountsWideCharactersTwice",
                 "",
                 {T(kNihongo + " " + kNihongo + " " + kNihon)},
                 kNihongo + "\n" + kNihongo + "\n" + kNihon,
                 2,
                 4,
                 10},
        Utf8Case{"AWideWordLongerThanTheLineIsCutBetweenCharacters",
                 "",
                 {T(kNihongo + kNihon)},
                 kNihon + "\n" + kGo + "\xe6\x97\xa5\n\xe6\x9c\xac",
                 2,
                 2,
                 5},
        Utf8Case{"ReformatCountsCells",
                 kNihon + "\n" + kNihon + "\nab",
                 {K(CtrlKey('B'))},
                 kNihon + " " + kNihon + "\nab",
                 1,
                 2,
                 10}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

// A code page 437 text asks its handler for a character the code page lacks; the handler
// turns it UTF-8 and the character goes in, the cursor staying on the same characters.
TEST(MemoUtf8HandlerTest, CodePage437TextTurnsUtf8) {
  std::vector<uint8_t> text = Stored("Caf\x82 5\nzwei");
  MemoSettings s = Utf8Settings(72);
  s.rendering = {};
  MemoView view(text, s, nullptr, kEditingOn);
  std::vector<char32_t> asked;
  view.SetForeignCharacterHandler([&](char32_t ch) {
    asked.push_back(ch);
    view.ConvertToUtf8();
    return true;
  });
  Press(view, {K(kEnd), T("\xe2\x82\xac")});
  EXPECT_EQ(asked, std::vector<char32_t>{0x20AC});
  EXPECT_TRUE(view.Utf8());
  EXPECT_EQ(Readable(view.TextBytes()), "Caf\xc3\xa9 5\xe2\x82\xac\nzwei");
  EXPECT_EQ(view.CursorColumn(), 7);
  Press(view, {T("\xc3\xbc")});  // no more questions once UTF-8
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(Readable(view.TextBytes()), "Caf\xc3\xa9 5\xe2\x82\xac\xc3\xbc\nzwei");
}

// Without a handler, or when it says no, the character is not typed; an arrow, which the
// code page has only as a control-range glyph, counts as lacking.
TEST(MemoUtf8HandlerTest, ARefusedCharacterIsNotTyped) {
  std::vector<uint8_t> text = Stored("a");
  MemoSettings s = Utf8Settings(72);
  s.rendering = {};
  MemoView view(text, s, nullptr, kEditingOn);
  Press(view, {K(kEnd), T("\xe2\x82\xac")});
  int asked = 0;
  view.SetForeignCharacterHandler([&](char32_t) { return ++asked, false; });
  Press(view, {T("\xe2\x86\x90"), T("\xc3\xa9")});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Readable(view.TextBytes()), "a\x82");
  EXPECT_FALSE(view.Utf8());
}

// Block files are the user's: a code page 437 block is written as UTF-8; a file read in
// is taken as UTF-8 when it is valid UTF-8, else as code page 437, and comes into the
// text's encoding (what the code page lacks becoming "?", counted).
TEST(MemoUtf8BlockFileTest, WrittenAsUtf8AndReadIntoTheTextsEncoding) {
  zr::testing::TempDirectory directory("zr-memo-utf8");
  const std::string path = directory.Path() + "/block.txt";
  std::vector<uint8_t> cp437 = Stored("sch\x94n \x1b");
  MemoSettings s = Utf8Settings(72);
  s.rendering = {};
  MemoView view(cp437, s, nullptr, kEditingOn);
  view.MarkBlockBegin();
  view.MarkBlockEnd();
  ASSERT_EQ(view.WriteBlock(path), BlockWriteResult::kWritten);
  std::vector<uint8_t> written;
  ASSERT_EQ(platform::ReadWholeFile(path, written), 0);
  EXPECT_EQ(std::string(written.begin(), written.end()), "sch\xc3\xb6n \xe2\x86\x90\n");

  const std::string utf8File = "\xe2\x82\xac sch\xc3\xb6n\n";
  ASSERT_EQ(platform::WriteWholeFile(path, {utf8File.begin(), utf8File.end()}), 0);
  size_t lost = 0;
  ASSERT_EQ(view.ReadBlockFile(path, &lost), BlockReadResult::kRead);
  EXPECT_EQ(lost, 1u);
  EXPECT_EQ(Readable(view.TextBytes()), "? sch\x94n\nsch\x94n \x1b");

  std::vector<uint8_t> text;
  MemoView utf8View(text, Utf8Settings(72), nullptr, kEditingOn);
  const std::string cp437File = "caf\x82\r\n";
  ASSERT_EQ(platform::WriteWholeFile(path, {cp437File.begin(), cp437File.end()}), 0);
  ASSERT_EQ(utf8View.ReadBlockFile(path, &lost), BlockReadResult::kRead);
  EXPECT_EQ(lost, 0u);
  EXPECT_EQ(Readable(utf8View.TextBytes()), "caf\xc3\xa9\n");
}

}  // namespace
}  // namespace zr::tui
