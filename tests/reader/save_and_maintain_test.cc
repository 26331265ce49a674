// The Save command's prompt and the Repair/Purge dialog, over a real base.
#include <gtest/gtest.h>

#include "base/day_number.h"
#include "base/message_base.h"
#include "platform/file.h"
#include "reader/maintain.h"
#include "reader/reader.h"
#include "reader/save_print.h"
#include "reader_fixture.h"
#include "settings/reader_config.h"
#include "tui/keys.h"

namespace zr::reader {
namespace {

using testing::Message;
using tui::AltKey;
using tui::CtrlKey;
using Keys = std::vector<tui::KeyCode>;

void Type(Keys& keys, const std::string& text) {
  // The cast keeps characters from 128 up from turning negative where char is signed.
  for (char c : text) keys.push_back(tui::KeyOfChar(static_cast<uint8_t>(c)));
}

class SaveCommandTest : public testing::ReaderTest {};

TEST_F(SaveCommandTest, SaveTwiceToANewFileThroughThePrompt) {
  AddMessages({Message("1", "ALL", "A", "S1"), Message("2", "ALL", "B", "S2")});
  // Ctrl-Y clears the proposed file name before the new one is typed. At the second message's
  // prompt a bare Enter accepts the name remembered from the first save; the closing Esc and Enter
  // leave the reader.
  Keys keys = {AltKey('S'), CtrlKey('Y')};
  Type(keys, "out.txt");  // file names keep the case typed
  keys.insert(keys.end(),
              {tui::kEnter, tui::kRight, AltKey('S'), tui::kEnter, tui::kEsc, tui::kEnter});
  Run([] { ReadMail(); }, keys);
  // The first prompt proposed the default target, PRN.
  EXPECT_TRUE(SawText("  File Name to write To : PRN"));
  EXPECT_EQ(settings::Config().SaveTarget, "out.txt");
  // The new target is also written to the configuration file, not just kept in memory.
  EXPECT_TRUE(platform::IsRegularFile(Path("CONFIG.ZYR")));
  std::vector<uint8_t> bytes;
  // File names are case-sensitive here, so an upper-cased name would be a different file.
  EXPECT_FALSE(platform::IsRegularFile(Path("OUT.TXT")));
  ASSERT_EQ(platform::ReadWholeFile(Path("out.txt"), bytes), 0);
  const std::string text(bytes.begin(), bytes.end());
  // Saved on their first display: the flags in memory say "Y".
  base::MessageRecord first = Message("1", "ALL", "A", "S1");
  base::MessageRecord second = Message("2", "ALL", "B", "S2");
  first.PersonalRead = second.PersonalRead = 1;
  // A Linux text file: no byte 26 closes the first message.
  const std::string expected =
      SavedMessage(first, false, false) + SavedMessage(second, true, false);
  // The whole file is compared, so the second save must append to the first, with nothing extra
  // between or after them.
  EXPECT_EQ(text, expected);
}

TEST_F(SaveCommandTest, EscAtThePromptWritesNothing) {
  AddMessages({Message("1", "ALL", "A", "S1")});
  // The first Esc cancels the prompt; the second, with Enter, leaves the reader.
  Run([] { ReadMail(); }, {AltKey('S'), tui::kEsc, tui::kEsc, tui::kEnter});
  EXPECT_EQ(settings::Config().SaveTarget, "PRN");
  EXPECT_FALSE(platform::IsRegularFile(Path("CONFIG.ZYR")));
}

// SetUp leaves the base closed, Numbers() leaves it open, and DataFileSize() closes it before
// looking at the file.
class MaintainTest : public testing::ReaderTest {
 protected:
  // Three messages: OTHER's imported today, MYBBS's 10 days ago, and a killed one.
  void SetUp() override {
    // Must come first: it sets up the directory, clock and base used below.
    ReaderTest::SetUp();
    base::MessageRecord today = Message("1", "ALL", "A", "S1");
    today.BbsId = "OTHER";
    // Import dates are set relative to Today(), replacing the fixed one from Message(), so the
    // ages stay 0 and 10 days whatever the clock says.
    today.ImportDate = base::Today();
    base::MessageRecord old = Message("2", "ALL", "B", "S2");
    old.ImportDate = base::Today() - 10;
    base::MessageRecord killed = Message("3", "ALL", "C", "S3");
    // Its record stays in the data file until a pack, though searches pass over it.
    killed.Deleted = 1;
    AddMessages({today, old, killed});
    base::CloseMessageBase();
  }
  // The numbers of the live messages, in the base's order.
  std::vector<std::string> Numbers() {
    base::OpenMessageBase();
    std::vector<std::string> numbers;
    base::MessageRecord m;
    base::RecordRef ref = 0;
    for (bool first = true; base::FindNextMatch(first, base::ClearedExample(), m, ref);
         first = false) {
      numbers.push_back(m.Number);
    }
    return numbers;
  }
  int64_t DataFileSize() {
    base::CloseMessageBase();
    platform::File file;
    // Stays -1 when the file cannot be opened, which no real size can equal.
    int64_t size = -1;
    if (platform::File::Open(Path("MESSAGES.DAT"), platform::OpenMode::Read, file) == 0) {
      file.Size(size);
    }
    return size;
  }
  void Maintain(const Keys& keys) {
    Run([] { MaintainMessageBase(); }, keys);
  }
};

// Ctrl-Y clears the proposed answer, so these scripts do not depend on the default.
const Keys kNo = {CtrlKey('Y'), 'N', tui::kEnter};
const Keys kYes = {CtrlKey('Y'), 'Y', tui::kEnter};

Keys Join(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(MaintainTest, AnswerNPacksAwayOnlyKilledMessages) {
  // N at the first question skips the date and example questions, so one answer is the whole
  // script.
  Maintain(kNo);
  EXPECT_TRUE(SawText(" Remove any mail from the message base when packing? "));
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(SawText("Maintain Reader Message Base"));
}

TEST_F(MaintainTest, DaysZeroDropsEverythingImportedBeforeToday) {
  Keys days = {CtrlKey('Y'), '0', tui::kEnter};
  // The answers are: remove mail, by date, the days, and not by example. With 0 days the message
  // imported today stays and the one from 10 days ago goes.
  Maintain(Join({kYes, kYes, days, kNo}));
  EXPECT_TRUE(SawText(" How Many days old to be deleted? "));
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1"}));
}

// A negative number (which dropped every message) or more days than the calendar holds is
// refused and asked again; the base stays as it was until a good answer.
TEST_F(MaintainTest, DaysOutsideTheCalendarAreRefusedAndAskedAgain) {
  // Today() is a day number and also the largest count accepted, so one more is the smallest that
  // is too large.
  const std::string tooMany = std::to_string(base::Today() + 1);
  for (const std::string& bad : {std::string("-1"), tooMany}) {
    SCOPED_TRACE(bad);
    Keys days = {CtrlKey('Y')};
    Type(days, bad);
    days.push_back(tui::kEnter);
    // Refused, then Esc: nothing packed.
    Maintain(Join({kYes, kYes, days, {tui::kEsc}}));
    // The refusal is a box shown while the clock pauses, not while a key is awaited, so it is
    // looked for in the clock's screens.
    EXPECT_TRUE(
        StatusShown("Enter a number of days from 0 to " + std::to_string(base::Today()) + "!"));
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "2"}));
  }
  // Refused, then 30: the pack runs with the good answer.
  Keys days = {CtrlKey('Y')};
  Type(days, "-5");
  // The question returns after the refusal, and Ctrl-Y clears its field before 30 is typed. The
  // older message is 10 days old, so it stays.
  days.insert(days.end(), {tui::kEnter, CtrlKey('Y'), '3', '0', tui::kEnter});
  Maintain(Join({kYes, kYes, days, kNo}));
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(MaintainTest, DefaultThirtyDaysKeepsRecentMail) {
  // A bare Enter takes the proposed number of days.
  Maintain(Join({kYes, kYes, {tui::kEnter}, kNo}));
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(MaintainTest, ExampleWithOnlyABbsIdRemovesThatBbs) {
  Keys example = {tui::kEnter, CtrlKey('Y')};  // "(Blank)" from the BBS pick list first
  Type(example, "other");
  example.push_back(tui::kF10);
  // N to the date question and Y to the example question lead to the example screen; F10 accepts
  // it. The id typed in lower case must still match "OTHER".
  Maintain(Join({kYes, kNo, kYes, example}));
  EXPECT_TRUE(SawText("Select Purge Example"));
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"2"}));
}

struct EscCase {
  const char* name;
  Keys keys;
};

class MaintainEscTest : public MaintainTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(MaintainEscTest, EscLeavesTheBaseUntouched) {
  // Measured before the dialog runs, with the killed message still in the file.
  const int64_t before = DataFileSize();
  Maintain(GetParam().keys);
  // Numbers() would give the same list after a pack, since it leaves out killed messages; the
  // unchanged size shows that the killed record was not packed away.
  EXPECT_EQ(DataFileSize(), before);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"1", "2"}));
  base::CloseMessageBase();
  EXPECT_FALSE(platform::IsRegularFile(Path("MESSAGES.SAV")));
}

// The cases stop at successive questions. The last needs two Escs, one for the BBS pick list and
// one for the example screen behind it; Run would report a key too many or too few.
INSTANTIATE_TEST_SUITE_P(
    Questions, MaintainEscTest,
    ::testing::Values(EscCase{"RemoveMail", {tui::kEsc}},
                      EscCase{"ByDate", Join({kYes, {tui::kEsc}})},
                      EscCase{"Days", Join({kYes, kYes, {tui::kEsc}})},
                      EscCase{"ByExample", Join({kYes, kNo, {tui::kEsc}})},
                      EscCase{"ExampleScreen", Join({kYes, kNo, kYes, {tui::kEsc, tui::kEsc}})}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zr::reader
