// The composer's pure parts: quoting, the exit checks, the headers of a reply and a new
// message, and the key bindings.
#include <gtest/gtest.h>

#include <array>

#include "base/day_number.h"
#include "base_support/sample_record.h"
#include "composer/composer_keys.h"
#include "composer/exit_checks.h"
#include "composer/quote_block.h"
#include "composer/start_message.h"
#include "fields/byte_fields.h"
#include "platform/clock.h"
#include "screen/fatal_error.h"
#include "screen/program_exit.h"
#include "settings/reader_config.h"

namespace zr::composer {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}
std::string Text(const std::vector<uint8_t>& b) {
  return {b.begin(), b.end()};
}

struct QuoteCase {
  const char* name;
  std::string block;
  std::string prefix;
  std::string quoted;
};

class QuoteLinesTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteLinesTest, PutsThePrefixBeforeEveryLine) {
  EXPECT_EQ(Text(QuoteLines(Bytes(GetParam().block), GetParam().prefix)), GetParam().quoted);
}

const std::string k70(70, 'x');

// The limit covers prefix and text together but not the line break: 4 + 68 = 72. Quoted lines end
// in CR LF, whether they came with CR LF, a bare LF or, at the end of the block, no break. A block
// that ends in a break gets no extra quoted line behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteLinesTest,
    ::testing::Values(
        QuoteCase{"TwoLines", "one\r\ntwo\r\n", "JS> ", "JS> one\r\nJS> two\r\n"},
        QuoteCase{"EmptyLineKeepsThePrefix", "one\r\n\r\ntwo\r\n", "JS> ",
                  "JS> one\r\nJS> \r\nJS> two\r\n"},
        QuoteCase{"CutAt72", k70 + "\r\n", "JS> ", "JS> " + k70.substr(0, 68) + "\r\n"},
        QuoteCase{"EmptyPrefixStillCuts", k70 + "abcd\r\n", "", k70 + "ab\r\n"},
        QuoteCase{"LastLineWithoutBreakIsQuotedWhole", "one\r\nab", "> ", "> one\r\n> ab\r\n"},
        QuoteCase{"LineFeedsAlone", "one\ntwo\n", "> ", "> one\r\n> two\r\n"},
        QuoteCase{"SecondQuoteDoublesThePrefix", "JS> one\r\n", "JS> ", "JS> JS> one\r\n"}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return info.param.name; });

// A prefix without the mark comes back as it is, and a second mark stays in place. Initials go in
// untrimmed, so two blanks still fill the brackets.
TEST(QuotePrefixTest, ReplacesTheFirstInitialsMark) {
  EXPECT_EQ(QuotePrefix("$I> ", "JS"), "JS> ");
  EXPECT_EQ(QuotePrefix("> ", "JS"), "> ");
  EXPECT_EQ(QuotePrefix("$I$I", "SS"), "SS$I");
  EXPECT_EQ(QuotePrefix("[$I] ", "  "), "[  ] ");
}

// An editor over `text` with the default settings (in UTF-8 when `utf8`).
tui::MemoSettings EditorSettings(bool utf8) {
  tui::MemoSettings s;
  if (utf8) s.rendering = {tui::TextCoding::kUtf8, false};
  return s;
}
// Members are initialised in the order of their declaration, so bytes has to stand before view,
// which is built from it. A temporary Editor lives to the end of the full expression, so its view
// can be handed straight to ExitCheckFailure.
struct Editor {
  explicit Editor(std::string text, bool utf8 = false)
      : bytes(Bytes(text)), view(bytes, EditorSettings(utf8), nullptr, tui::kEditingOn) {}
  std::vector<uint8_t> bytes;
  tui::MemoView view;
};

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line\r\n";
  return text;
}

// The limit of 99 lines keeps the other check quiet here. The failing text has its long line in
// second place, so looking at the first line alone would not be enough.
TEST(ExitCheckTest, SeventyTwoCharactersPassSeventyThreeDoNot) {
  EXPECT_EQ(ExitCheckFailure(Editor(std::string(72, 'a')).view, 99), std::nullopt);
  EXPECT_EQ(ExitCheckFailure(Editor("ok\r\n" + std::string(73, 'a')).view, 99),
            "Error: Some lines are longer than 72 characters!");
  // In UTF-8 characters count, not bytes: 72 "ü" (144 bytes) pass, 37 wide ones (74 cells)
  // do not.
  std::string umlauts;
  for (int i = 0; i < 72; ++i) umlauts += "\xc3\xbc";
  EXPECT_EQ(ExitCheckFailure(Editor(umlauts, true).view, 99), std::nullopt);
  std::string wide;
  // Each of these characters takes three bytes and two cells. As a count of characters 37 is well
  // below 72, so the refusal shows that width is measured in cells.
  for (int i = 0; i < 37; ++i) wide += "\xe6\x97\xa5";
  EXPECT_EQ(ExitCheckFailure(Editor(wide, true).view, 99),
            "Error: Some lines are longer than 72 characters!");
}

TEST(ExitCheckTest, TheLineLimitCountsTheEditorsLines) {
  // 98 ended lines and the empty last one: 99 lines.
  EXPECT_EQ(ExitCheckFailure(Editor(Lines(98)).view, 99), std::nullopt);
  // The limit itself is still allowed: 99 ended lines make 100 and fail. The message names the
  // limit passed in, not the count found.
  EXPECT_EQ(ExitCheckFailure(Editor(Lines(99)).view, 99), "Message has more than 99 lines!");
  EXPECT_EQ(ExitCheckFailure(Editor(Lines(20)).view, 10), "Message has more than 10 lines!");
  EXPECT_EQ(ExitCheckFailure(Editor(Lines(200)).view, 0), std::nullopt) << "0: no limit";
}

class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrentClock(&clock_);
    // The settings are global, so each test starts from the defaults whatever ran before it. The
    // name has to be set after this line, or the assignment would wipe it.
    settings::Config() = settings::ReaderConfig{};
    settings::Config().YourName = "DEMO USER";
  }
  // The clock is a member of the fixture and was registered by address, so the pointer is taken
  // back before the fixture is destroyed.
  void TearDown() override { platform::SetCurrentClock(nullptr); }
  platform::FixedClock clock_{platform::LocalDateTime{2026, 12, 22, 10, 30, 15}};
};

TEST_F(HeaderTest, ReplyCopiesSetsAndLeavesTheFieldsOfTheTable) {
  // The flags hold the opposite of what a reply must set, such as ReadFlag 1 for 0 and EchoFlag 0
  // for 1, so a value that was merely copied would show.
  const base::MessageRecord answered = zr::testing::SampleRecord()
                                           .Deleted(0)
                                           .Conference("General")
                                           .To("ALL")
                                           .From("JOHN SMITH")
                                           .Subject("Dragons")
                                           .Number("1205")
                                           .Reference("77")
                                           .Date(5)
                                           .Time(6)
                                           .Security(1)
                                           .ReadFlag(1)
                                           .EchoFlag(0)
                                           .Outgoing(0)
                                           .ImportDate(8)
                                           .BbsId("MYBBS")
                                           .PersonalRead(1)
                                           .Text("hello\r\n\x1a");

  const base::MessageRecord reply = ReplyHeader(answered);
  // The sender becomes the addressee, and the answered number 1205 replaces the old reference 77.
  // Both dates come from the fixed clock, and the time is in seconds since midnight: 36000 + 1800
  // + 15 = 37815. Of the old text nothing is taken over; the end byte stands alone.
  const base::MessageRecord expected = zr::testing::SampleRecord()
                                           .Deleted(0)
                                           .Conference("General")
                                           .To("JOHN SMITH")
                                           .From("DEMO USER")
                                           .Subject("Dragons")
                                           .Number("(NEW)")
                                           .Reference("1205")
                                           .Date(base::DayNumber(2026, 12, 22))
                                           .Time(10 * 3600 + 30 * 60 + 15)
                                           .Security(1)
                                           .ReadFlag(0)
                                           .EchoFlag(1)
                                           .Outgoing(1)
                                           .ImportDate(base::DayNumber(2026, 12, 22))
                                           .BbsId("MYBBS")
                                           .PersonalRead(0)
                                           .Text("\x1a");
  EXPECT_EQ(reply, expected);
}

TEST_F(HeaderTest, NewMessageIsPublicToNobodyWithReferenceZero) {
  const base::MessageRecord m = NewMessageHeader("OTHER", "Chat");
  std::array<uint8_t, base::kRecordHeaderSize> header{};
  // Checking encoded bytes pins the layout too: a text field starts with its length byte, so
  // "Chat" is a 4 followed by four letters, and an empty addressee is a 0. The text length is
  // stored low byte first.
  base::EncodeHeader(m, header);
  EXPECT_EQ(header[base::field::kConference], 4);
  EXPECT_EQ(Text({header.begin() + 5, header.begin() + 9}), "Chat");
  EXPECT_EQ(header[base::field::kTo], 0);
  EXPECT_EQ(header[base::field::kSubject], 0);
  EXPECT_EQ(header[base::field::kNumber], 5);
  EXPECT_EQ(Text({header.begin() + 114, header.begin() + 119}), "(NEW)");
  EXPECT_EQ(header[base::field::kReference], 1);
  EXPECT_EQ(header[base::field::kReference + 1], '0');
  EXPECT_EQ(header[base::field::kSecurity], 0);
  EXPECT_EQ(header[base::field::kTextLength], 1);
  EXPECT_EQ(header[base::field::kTextLength + 1], 0);
  EXPECT_EQ(header[base::field::kEchoFlag], 1);
  EXPECT_EQ(header[base::field::kOutgoing], 1);
  EXPECT_EQ(header[base::field::kPersonalRead], 0);
  EXPECT_EQ(Text({header.begin() + 154, header.begin() + 159}), "OTHER");
  EXPECT_EQ(fields::GetInt32(&header[base::field::kDeleted]), 0);
}

TEST(ComposerKeysTest, BindingsReplaceTheDefaultsAndAreAddedInOrder) {
  tui::KeyTable table = tui::KeyTable::Default();
  AddComposerKeys(table);
  // A leading 0 marks a special key whose scan code follows, while a control letter is its place
  // in the alphabet: Ctrl-K is 11. The letter after Ctrl-K is looked up as a control code too, B
  // as 2 and Y as 25.
  auto command = [&](std::vector<uint8_t> keys) { return table.Lookup(keys).command; };
  EXPECT_EQ(command({0, 19}), composer_code::kEditHeader) << "Alt-R";
  EXPECT_EQ(command({0, 59}), composer_code::kMenu) << "F1";
  EXPECT_EQ(command({0, 0xED}), composer_code::kMenuMouse);
  EXPECT_EQ(command({11, 2}), composer_code::kBlockBegin) << "Ctrl-K B";
  EXPECT_EQ(command({11, 25}), composer_code::kDeleteBlock) << "Ctrl-K Y";
  EXPECT_EQ(command({0, 47}), composer_code::kExternalEditor) << "Alt-V";
  // The first addition is Alt-W, appended behind the 191 bytes of the defaults.
  const std::vector<tui::KeyEntry> entries = table.Entries();
  const auto altW = std::find_if(entries.begin(), entries.end(), [](const tui::KeyEntry& e) {
    return e.keys == std::vector<uint8_t>{0, 17};
  });
  ASSERT_NE(altW, entries.end());
  EXPECT_EQ(altW - entries.begin(), 53);
}

// The three texts differ only in their capitals, and that tells which binding did not fit, so the
// spelling must stay exact.
struct FullTableCase {
  const char* name;
  int fillers;  // one-key entries of 3 bytes added behind the 191 bytes of the defaults
  const char* text;
};

class ComposerKeysFullTest : public ::testing::TestWithParam<FullTableCase> {};

// The first 13 additions take 4 bytes each and Alt-R, F1 and the mouse buttons replace
// defaults, so 28 fillers (275 bytes) leave too little for Alt-T, 27 for Alt-Z.
TEST_P(ComposerKeysFullTest, EndsTheProgramWithTheTextOfTheBindingThatDidNotFit) {
  tui::KeyTable table = tui::KeyTable::Default();
  for (int i = 0; i < GetParam().fillers; ++i) {
    ASSERT_TRUE(table.Add(1, 1, static_cast<tui::KeyCode>('A' + i)));
  }
  screen::SetHeadlessOutput(true);
  // Stays 0 if AddComposerKeys returns normally, so the check for 1 also shows that the program's
  // end was requested.
  int code = 0;
  try {
    AddComposerKeys(table);
  } catch (const screen::ProgramExit& exit) {
    code = exit.code;
  }
  screen::SetHeadlessOutput(false);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(screen::LastFatalText(), GetParam().text);
}

// With 46 fillers 191 + 138 = 329 bytes are taken and the first addition already fails. With 28 it
// is 275 + 52 = 327 when Alt-T is due. One filler less gives 324, which leaves room for Alt-T but
// not for the later Alt-Z.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposerKeysFullTest,
    ::testing::Values(FullTableCase{"AltW", 46, "Unable to Add Command to MEMO Table!"},
                      FullTableCase{"AltT", 28, "unable to add Command to MEMO Table!"},
                      FullTableCase{"AltZ", 27, "unable to add command to MEMO Table!"}),
    [](const ::testing::TestParamInfo<FullTableCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::composer
