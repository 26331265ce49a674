// The header and example screens: what they show, trimming, toggles, help lines and the
// pick lists of the example screen; and the reader's command menu.
#include "reader/header_screen.h"

#include <gtest/gtest.h>

#include "base/day_number.h"
#include "reader/reader.h"
#include "reader_fixture.h"
#include "screen/program_values.h"
#include "tui/keys.h"
#include "tui/ui.h"

namespace zr::reader {
namespace {

using Keys = std::vector<tui::KeyCode>;

class HeaderScreenTest : public testing::ReaderTest {
 protected:
  // Takes the row first while TextAt takes the column first; mind the swap when moving positions
  // between the two.
  std::string At(int row, int column, int width) const {
    return tui::Screen().TextAt(column, row, width);
  }
};

TEST_F(HeaderScreenTest, ClearedExampleShowsDayZeroAndMidnight) {
  base::SearchExample example = base::ClearedExample();
  ExampleScreen(example)->Draw();
  // Rows 3, 5 and 6 at column 68 are the import date, the date and the time. Day number 0 is shown
  // as the first of January 1600 and second 0 as midnight.
  EXPECT_EQ(At(3, 68, 10), " 1/01/1600");
  EXPECT_EQ(At(5, 68, 10), " 1/01/1600");
  EXPECT_EQ(At(6, 68, 8), "12:00 am");
  EXPECT_EQ(At(7, 52, 7), "       ");  // Security "any" is blank
  EXPECT_EQ(At(7, 68, 1), " ");
  EXPECT_EQ(At(2, 68, 3), "  1");
}

TEST_F(HeaderScreenTest, HeaderScreenShowsDatesAndTimes) {
  base::MessageRecord m = testing::Message("5", "YOU", "ME", "Hi");
  m.Date = base::DayNumber(1990, 1, 5);
  // Times are seconds since midnight: 14 * 3600 + 5 * 60 is 50700, shown below as " 2:05 pm".
  m.Time = 14 * 3600 + 5 * 60;
  m.EchoFlag = 0;
  HeaderScreen(m)->Draw();
  EXPECT_EQ(At(5, 68, 10), " 1/05/1990");
  EXPECT_EQ(At(6, 68, 8), " 2:05 pm");
  EXPECT_EQ(At(7, 52, 7), "PUBLIC ");
  EXPECT_EQ(At(8, 16, 1), "N");
}

TEST_F(HeaderScreenTest, ExampleScreenPicksTrimsAndToggles) {
  // HeaderPicks() hands out shared state, so the lists are copied here and put back after the run.
  // The replacements capture the local "asked" by reference and must not outlive this test.
  const HeaderPickLists programPicks = HeaderPicks();
  std::vector<std::string> asked;
  HeaderPicks().selectBbs = [&](const std::string&) {
    asked.push_back("bbs");
    return std::string("MYBBS");
  };
  HeaderPicks().selectConference = [&](const std::string& bbs) {
    asked.push_back("conference of " + bbs);
    return std::string("");  // "(Blank)"
  };
  base::SearchExample example = base::ClearedExample();
  // The toggles are shared state too and are switched off again after the edit.
  SetExampleToggles(true);
  auto form = ExampleScreen(example);
  // The first two Enters go through BBS and Conference, the third passes the import date, and "
  // you  " is then typed into To.
  Keys keys = {tui::kEnter, tui::kEnter, tui::kEnter, ' ', ' ', 'y', 'o', 'u', ' ', ' '};
  // Seven Enters lead from To to Security, where the '-' has to land. A field added or moved in
  // between changes this count.
  for (int i = 0; i < 7; ++i) keys.push_back(tui::kEnter);
  keys.insert(keys.end(), {'-', tui::kF10});  // Security back from "any" to PRIVATE
  // Starts as cancelled so that only the form itself can turn it into accepted.
  tui::EntryResult result = tui::EntryResult::kCancelled;
  Run([&] { result = form->Edit(header_field::kBbs); }, keys);
  SetExampleToggles(false);
  HeaderPicks() = programPicks;
  EXPECT_EQ(result, tui::EntryResult::kAccepted);
  // The second entry shows that the conference list is asked for the BBS picked just before.
  EXPECT_EQ(asked, (std::vector<std::string>{"bbs", "conference of MYBBS"}));
  EXPECT_EQ(example.BbsId, "MYBBS");
  EXPECT_EQ(example.Conference, "");  // blanks became "any"
  EXPECT_EQ(example.To, "YOU");       // upper case, blanks trimmed
  EXPECT_EQ(example.Security, 1);
  EXPECT_EQ(example.Date, 0);
  // Before key 2 the form stands on the import date, so row 25 carries that field's help. The text
  // is 46 characters and 24 blanks fill it to 70, which also shows that no longer help line was
  // left behind.
  EXPECT_EQ(RowBeforeKey(2, 25).substr(0, 70),
            "Enter the Date of Import to Search on (if any)" + std::string(24, ' '));
}

// Find's fields take what a UTF-8 terminal sends: a conference picked by its UTF-8 name
// stays UTF-8, and a subject typed with a character code page 437 lacks is kept as UTF-8,
// its code page letters upper-cased, the rest as typed.
TEST_F(HeaderScreenTest, ExampleScreenKeepsUtf8Values) {
  const HeaderPickLists programPicks = HeaderPicks();
  const std::string conference = "Caf\xc3\xa9 \xe6\x97\xa5";  // "Café 日"
  HeaderPicks().selectBbs = [](const std::string&) { return std::string("UNIBBS"); };
  HeaderPicks().selectConference = [&](const std::string&) { return conference; };
  base::SearchExample example = base::ClearedExample();
  auto form = ExampleScreen(example);
  // BBS and conference picked, then Imported, To, Number, Date, From, Reference, Time.
  Keys keys(9, tui::kEnter);
  keys.insert(keys.end(), {tui::UnicodeKey(0x65E5), tui::KeyOfChar(0x81), tui::KeyOfChar('b'),
                           tui::UnicodeKey(0x044F), tui::kF10});
  tui::EntryResult result = tui::EntryResult::kCancelled;
  Run([&] { result = form->Edit(header_field::kBbs); }, keys);
  HeaderPicks() = programPicks;
  EXPECT_EQ(result, tui::EntryResult::kAccepted);
  EXPECT_EQ(example.Conference, conference);
  EXPECT_EQ(example.Subject,
            "\xe6\x97\xa5\xc3\x9c"
            "B\xd1\x8f");  // "日ÜBя"
}

struct FieldColorCase {
  const char* name;
  int labelRow, labelColumn;
  int row, column;
  // The table runs from 33 to 75 in steps of three: BBS has 33 for its label and 34 for its field,
  // Conference 36 and 37. The third number of each step is not checked here.
  int labelItem;  // the field's colour is the next item
};

class HeaderColorTest : public HeaderScreenTest,
                        public ::testing::WithParamInterface<FieldColorCase> {};

TEST_P(HeaderColorTest, LabelAndFieldInTheirItems) {
  const FieldColorCase& c = GetParam();
  // Gives colour items their own numbers as attributes, so it must exist before the screen is
  // drawn.
  testing::NumberedColors colors;
  base::MessageRecord m = testing::Message("5", "YOU", "ME", "Hi");
  HeaderScreen(m)->Draw();
  const tui::CellScreen& cells = tui::Screen();
  // Get takes the column first, though the table lists the row first.
  EXPECT_EQ(cells.Get(c.labelColumn, c.labelRow).attr, c.labelItem);
  EXPECT_EQ(cells.Get(c.column, c.row).attr, c.labelItem + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HeaderColorTest,
    ::testing::Values(
        FieldColorCase{"Bbs", 3, 3, 3, 8, 33}, FieldColorCase{"Conference", 3, 24, 3, 36, 36},
        FieldColorCase{"Imported", 3, 58, 3, 68, 42}, FieldColorCase{"To", 5, 5, 5, 9, 45},
        FieldColorCase{"Number", 5, 44, 5, 52, 54}, FieldColorCase{"Date", 5, 62, 5, 68, 63},
        FieldColorCase{"From", 6, 3, 6, 9, 48}, FieldColorCase{"Reference", 6, 41, 6, 52, 57},
        FieldColorCase{"Time", 6, 62, 6, 68, 66}, FieldColorCase{"Subject", 7, 3, 7, 9, 51},
        FieldColorCase{"Security", 7, 42, 7, 52, 60}, FieldColorCase{"Read", 7, 62, 7, 68, 69},
        FieldColorCase{"EchoFlag", 8, 5, 8, 16, 75}, FieldColorCase{"Level", 2, 61, 2, 68, 39},
        FieldColorCase{"PersonalRead", 8, 53, 8, 68, 72}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeaderScreenTest, CommandsThroughTheMenu) {
  AddMessages({testing::Message("1", "ALL", "A", "S1"), testing::Message("2", "ALL", "B", "S2")});
  // F1, then "Next" (the first entry) with Enter.
  Run([] { ReadMail(); },
      {tui::kF1, tui::kEnter, tui::kF1, tui::kEsc, tui::kEsc, tui::CtrlKey('Y'), 'N', tui::kEnter});
  EXPECT_TRUE(SawText("Next        (Right Arrow)"));
  // Screens are kept per key, counted from 0, so this is the one after F1 and Enter. Text starts
  // in column 3, hence offset 2.
  EXPECT_EQ(RowBeforeKey(2, 10).substr(2, 9), "Text of 2");
  EXPECT_EQ(RowBeforeKey(4, 10).substr(2, 9), "Text of 2");  // menu left with Esc
}

}  // namespace
}  // namespace zr::reader
