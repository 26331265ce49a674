/*
 * Drives the dialogs that add, delete and pick a BBS or conference through a scripted terminal. A
 * test queues the keys first and then calls the dialog, which reads them and returns when it is
 * done. Its windows are closed by then, so the tests look at screens the terminal kept, and at the
 * files left in the fixture's directory. A window count of zero at the end shows that the dialog
 * closed what it opened, also after Esc.
 */
#include "bbs/bbs_menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "screen/services_screen_fixture.h"
#include "support/packet_fixture.h"
#include "tui/keys.h"

namespace zr::bbs {
namespace {

using BbsMenuTest = screen::testing::ServicesScreenTest;

TEST_F(BbsMenuTest, AddTurnsTheEntryToUpperCaseAndRefusesDuplicates) {
  terminal_->PushText("mybbs");
  terminal_->PushKey(tui::kEnter);
  AddBbs(dir_.Path());
  EXPECT_TRUE(Showed("Adding MYBBS to Reader..."));
  terminal_->PushText("MYBBS");
  terminal_->PushKey(tui::kEnter);
  AddBbs(dir_.Path());
  EXPECT_TRUE(Showed("MYBBS is Already in the Reader!"));
  EXPECT_EQ(zr::testing::ReadBytes(dir_.File("BBS.LST")),
            zr::testing::Bytes().U8(0).U16(99).Str(8, "MYBBS").Get());
  EXPECT_EQ(tui::Windows().Size(), 0);
}

TEST_F(BbsMenuTest, AddWindowAndPickListRectangles) {
  terminal_->PushText("mybbs");
  terminal_->PushKey(tui::kEnter);
  AddBbs(dir_.Path());
  // The keys were typed in lower case, yet the field shows capitals. The text is 28 characters
  // long: 4 spaces, 16 of prompt, 3 for the colon and its spaces, 5 of ID.
  const tui::CellScreen* add = terminal_->LastShowing(15, "    ID Of BBS to Add : MYBBS");
  ASSERT_NE(add, nullptr) << "the prompt was never shown on the window's third line";
  EXPECT_EQ(add->TextAt(21, 15, 28), "    ID Of BBS to Add : MYBBS");
  EXPECT_NE(add->RowText(12).find("Add a BBS"), std::string::npos);
  // Coordinates are column first, then row. The four corners must carry a frame character, and the
  // cells just outside, columns 19 and 61, must be blank; together they fix the window's width.
  for (auto [column, row] : {std::pair{20, 12}, {60, 12}, {20, 18}, {60, 18}}) {
    EXPECT_NE(add->Get(column, row).ch, ' ') << column << "," << row;
  }
  EXPECT_EQ(add->Get(19, 15).ch, ' ');
  EXPECT_EQ(add->Get(61, 15).ch, ' ');

  // The pick lists: column 10, row 10 to column 70, row ScreenRows - 5 (20 here).
  const struct {
    const char* title;
    std::function<std::string()> pick;
  } lists[] = {
      {"Select BBS", [&] { return SelectBbs(false, dir_.Path()); }},
      {"Select Conference", [&] { return SelectConference("MYBBS", dir_.Path()); }},
  };
  for (const auto& list : lists) {
    // Esc leaves a pick list with an empty string. The list of BBSs opens at all only because
    // MYBBS was added above; with no BBS and no blank entry a message would come instead.
    terminal_->PushKey(tui::kEsc);
    EXPECT_EQ(list.pick(), "") << list.title;
    const tui::CellScreen* shown = terminal_->LastShowing(10, list.title);
    ASSERT_NE(shown, nullptr) << list.title;
    for (auto [column, row] : {std::pair{10, 10}, {70, 10}, {10, 20}, {70, 20}}) {
      EXPECT_NE(shown->Get(column, row).ch, ' ') << list.title << " " << column << "," << row;
    }
    // Row 21 lies just below the frame, so a list one row too tall fails here.
    EXPECT_EQ(shown->Get(10, 21).ch, ' ') << list.title;
  }
  EXPECT_EQ(tui::Windows().Size(), 0);
}

TEST_F(BbsMenuTest, PickListsOfferAtMost1024EntriesTheBlankOneIncluded) {
  zr::testing::Bytes bbsList;
  std::vector<ConferenceRecord> conferences;
  for (int i = 0; i < 1030; ++i) {
    bbsList.U8(0).U16(99).Str(8, "B" + std::to_string(i));
    conferences.push_back({"C" + std::to_string(i), "", 0, 0, 1});
  }
  zr::testing::WriteBytes(dir_.File("BBS.LST"), bbsList);
  // Saving takes all 1030 conferences; the limit belongs to the pick list, not to the file.
  ASSERT_EQ(SaveConferenceFile("B0", conferences, dir_.Path()), 0);
  const struct {
    const char* name;
    std::function<std::string()> pick;
    std::string last;
  } cases[] = {
      {"BBSs without blank", [&] { return SelectBbs(false, dir_.Path()); }, "B1023"},
      {"BBSs with blank", [&] { return SelectBbs(true, dir_.Path()); }, "B1022"},
      {"conferences", [&] { return SelectConference("B0", dir_.Path()); }, "C1022"},
  };
  for (const auto& c : cases) {
    // End goes to the last entry offered and Enter takes it, so the name returned tells where the
    // list was cut. A blank entry uses one of the 1024 places: B0 to B1022 are 1023 names, and the
    // blank makes 1024.
    terminal_->PushKey(tui::kEnd);
    terminal_->PushKey(tui::kEnter);
    EXPECT_EQ(c.pick(), c.last) << c.name;
  }
}

TEST_F(BbsMenuTest, BbsListInThreeColumnsConferencesInTwo) {
  zr::testing::Bytes bbsList;
  for (const char* id : {"ALPHA", "BRAVO", "CHARLIE", "DELTA"}) bbsList.U8(0).U16(99).Str(8, id);
  zr::testing::WriteBytes(dir_.File("BBS.LST"), bbsList);
  ASSERT_EQ(
      SaveConferenceFile("ALPHA", {{"General", "", 0, 0, 1}, {"Sysop", "", 0, 0, 1}}, dir_.Path()),
      0);
  // Inside the frame from column 11: 59 columns, in three of 19 or two of 29.
  terminal_->PushKey(tui::kEsc);
  SelectBbs(false, dir_.Path());
  const tui::CellScreen* bbs = terminal_->LastShowing(10, "Select BBS");
  ASSERT_NE(bbs, nullptr);
  // Entries run across before they run down: three cells of 19 start at columns 11, 30 and 49, and
  // the fourth name, DELTA, opens row 12.
  EXPECT_EQ(bbs->TextAt(11, 11, 57), " ALPHA              BRAVO              CHARLIE           ");
  EXPECT_EQ(bbs->TextAt(11, 12, 7), " DELTA ");
  terminal_->PushKey(tui::kEsc);
  SelectConference("ALPHA", dir_.Path());
  const tui::CellScreen* conferences = terminal_->LastShowing(10, "Select Conference");
  ASSERT_NE(conferences, nullptr);
  // Two cells of 29 start at columns 11 and 40. The blank entry takes the first, which pushes
  // Sysop to the second row.
  EXPECT_EQ(conferences->TextAt(11, 11, 38), " (Blank)                      General ");
  EXPECT_EQ(conferences->TextAt(11, 12, 7), " Sysop ");
}

TEST_F(BbsMenuTest, AddAsksAgainAfterAnEmptyEntry) {
  terminal_->PushKey(tui::kEnter);
  terminal_->PushText("x");
  terminal_->PushKey(tui::kEnter);
  AddBbs(dir_.Path());
  EXPECT_EQ(clock_.shown.size(), 1u);  // only the status box of the add
  EXPECT_TRUE(Showed("Adding X to Reader..."));
  EXPECT_EQ(zr::testing::ReadBytes(dir_.File("BBS.LST")),
            zr::testing::Bytes().U8(0).U16(99).Str(8, "X").Get());
}

TEST_F(BbsMenuTest, AddRefusesBadIdentifiersAndAsksAgain) {
  terminal_->PushText("a/b");
  terminal_->PushKey(tui::kEnter);
  // Answers the prompt that comes back after the refusal, and so ends the dialog without adding
  // anything.
  terminal_->PushKey(tui::kEsc);
  AddBbs(dir_.Path());
  EXPECT_TRUE(Showed("\"A/B\" is not a valid BBS ID"));
  EXPECT_FALSE(zr::testing::Exists(dir_.File("BBS.LST")));
  EXPECT_EQ(tui::Windows().Size(), 0);
}

// Delete asks first, with No offered: Y deletes.
TEST_F(BbsMenuTest, DeletePicksAsksAndRemoves) {
  for (const char* id : {"ONE", "TWO"}) AddBbsRecord(id, dir_.Path());
  SaveConferenceFile("TWO", {{"General", "", 1, 0, 1}}, dir_.Path());
  terminal_->KeepScreensBeforeKeys();
  // Right moves from ONE to TWO and Enter picks it; y and Enter then answer the question.
  terminal_->PushKeys({tui::kRight, tui::kEnter, 'y', tui::kEnter});
  DeleteBbs(dir_.Path());
  // Screens are kept one before each key, counted from 0, so number 2 is the one before the y: the
  // question with its offered N still untouched.
  const tui::CellScreen& asked = terminal_->ScreensBeforeKeys().at(2);
  EXPECT_NE(asked.RowText(11).find("Delete TWO and its mail requests? (Y/N) N"), std::string::npos)
      << asked.RowText(11);
  EXPECT_FALSE(zr::testing::Exists(dir_.File("TWO.CNF")));
  std::vector<BbsRecord> records;
  LoadBbsList(records, 10, false, dir_.Path());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].BbsId, "ONE");
  // A removal pauses once; the test of the declined answers below expects no pause at all.
  EXPECT_EQ(clock_.waits, std::vector<int>{500});
  EXPECT_EQ(tui::Windows().Size(), 0);
}

// Enter takes the offered No, Esc keeps it, N says it: nothing is deleted.
TEST_F(BbsMenuTest, DeleteAnsweredNoOrEscapedDeletesNothing) {
  for (const char* id : {"ONE", "TWO"}) AddBbsRecord(id, dir_.Path());
  SaveConferenceFile("ONE", {{"General", "", 1, 0, 1}}, dir_.Path());
  const std::vector<uint8_t> list = zr::testing::ReadBytes(dir_.File("BBS.LST"));
  // The first answer spells out its vector type so that the type of the whole braced list can be
  // deduced; the others then convert to it.
  for (std::vector<tui::KeyCode> answer :
       {std::vector<tui::KeyCode>{tui::kEnter}, {tui::kEsc}, {'n', tui::kEnter}}) {
    terminal_->PushKey(tui::kEnter);  // ONE
    for (tui::KeyCode key : answer) terminal_->PushKey(key);
    DeleteBbs(dir_.Path());
    // Unchanged files also matter to the next round, which again expects ONE to be the first
    // entry.
    EXPECT_EQ(zr::testing::ReadBytes(dir_.File("BBS.LST")), list);
    EXPECT_TRUE(zr::testing::Exists(dir_.File("ONE.CNF")));
    EXPECT_EQ(tui::Windows().Size(), 0);
  }
  EXPECT_TRUE(clock_.waits.empty());
}

TEST_F(BbsMenuTest, SelectionsWithBlankEntriesAndEmptyLists) {
  // With nothing to offer, the pick returns without a key being queued, but it has created the
  // empty list file on the way.
  EXPECT_EQ(SelectBbs(false, dir_.Path()), "");
  EXPECT_TRUE(Showed("No BBSs are in the Reader to Select!"));
  EXPECT_TRUE(zr::testing::Exists(dir_.File("BBS.LST")));

  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(SelectBbs(true, dir_.Path()), "");  // only "(Blank)" offered

  AddBbsRecord("ONE", dir_.Path());
  terminal_->PushKey(tui::kRight);
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(SelectBbs(true, dir_.Path()), "ONE");

  // Enter on the blank entry gives the same empty string as Esc further down, so the result alone
  // does not tell the two apart. The pick also creates the missing conference file.
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(SelectConference("ONE", dir_.Path()), "");
  EXPECT_TRUE(zr::testing::Exists(dir_.File("ONE.CNF")));
  SaveConferenceFile("ONE", {{"General", "", 0, 0, 1}}, dir_.Path());
  terminal_->PushKey(tui::kRight);
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(SelectConference("ONE", dir_.Path()), "General");
  terminal_->PushKey(tui::kEsc);
  EXPECT_EQ(SelectConference("ONE", dir_.Path()), "");
  EXPECT_EQ(tui::Windows().Size(), 0);
}

}  // namespace
}  // namespace zr::bbs
