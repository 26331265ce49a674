/*
 * Drives the BBS menus with keys queued before the call, then checks the returned choice, the
 * files in a temporary directory and the messages. Status boxes are gone when a call returns, so
 * Showed searches the rows that the clock kept at each wait.
 */
#include "door/bbs_menu.h"

#include <gtest/gtest.h>

#include "door/bbs_list.h"
#include "door/conference_file.h"
#include "door_fixture.h"
#include "door_screen_fixture.h"
#include "tui/keys.h"

namespace zr::door {
namespace {

using BbsMenuTest = test::DoorScreenTest;

// "mybbs" is stored as "MYBBS", so the second entry matches it and is refused. The file then still
// holds one record.
TEST_F(BbsMenuTest, AddTurnsTheEntryToUpperCaseAndRefusesDuplicates) {
  terminal_->PushText("mybbs");
  terminal_->PushKey(tui::kEnter);
  AddBbs(dir_.Path());
  EXPECT_TRUE(Showed("Adding MYBBS to Reader..."));
  terminal_->PushText("MYBBS");
  terminal_->PushKey(tui::kEnter);
  AddBbs(dir_.Path());
  EXPECT_TRUE(Showed("MYBBS is Already in the Reader!"));
  EXPECT_EQ(test::ReadBytes(dir_.File("BBS.LST")),
            test::Bytes().U8(0).U16(99).Str(8, "MYBBS").Get());
  EXPECT_EQ(tui::Windows().Size(), 0);
}

// The Enter submits "A/B"; the Esc answers the prompt that follows the refusal. Leaving that way
// creates no list file.
TEST_F(BbsMenuTest, AddRefusesBadIdentifiersAndAsksAgain) {
  terminal_->PushText("a/b");
  terminal_->PushKey(tui::kEnter);
  terminal_->PushKey(tui::kEsc);
  AddBbs(dir_.Path());
  EXPECT_TRUE(Showed("\"A/B\" is not a valid BBS ID"));
  EXPECT_FALSE(test::Exists(dir_.File("BBS.LST")));
  EXPECT_EQ(tui::Windows().Size(), 0);
}

// The choice starts on ONE and Right moves to TWO, so ONE remains. The deletion waits once, for
// 500 milliseconds.
TEST_F(BbsMenuTest, DeletePicksAndRemoves) {
  for (const char* id : {"ONE", "TWO"}) AddBbsRecord(id, dir_.Path());
  terminal_->PushKey(tui::kRight);
  terminal_->PushKey(tui::kEnter);
  DeleteBbs(dir_.Path());
  std::vector<BbsRecord> records;
  LoadBbsList(records, 10, false, dir_.Path());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].BbsId, "ONE");
  EXPECT_EQ(clock_.waits, std::vector<int>{500});
}

// An empty list without a blank entry returns at once, with no key needed, and still creates
// BBS.LST. When "(Blank)" is offered it comes first, so Right is needed to reach ONE.
TEST_F(BbsMenuTest, SelectionsWithBlankEntriesAndEmptyLists) {
  EXPECT_EQ(SelectBbs(false, dir_.Path()), "");
  EXPECT_TRUE(Showed("No BBSs are in the Reader to Select!"));
  EXPECT_TRUE(test::Exists(dir_.File("BBS.LST")));

  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(SelectBbs(true, dir_.Path()), "");  // only "(Blank)" offered

  AddBbsRecord("ONE", dir_.Path());
  terminal_->PushKey(tui::kRight);
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(SelectBbs(true, dir_.Path()), "ONE");

  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(SelectConference("ONE", dir_.Path()), "");
  EXPECT_TRUE(test::Exists(dir_.File("ONE.CNF")));
  SaveConferenceFile("ONE", {{"General", "", 0, 0, 1}}, dir_.Path());
  terminal_->PushKey(tui::kRight);
  terminal_->PushKey(tui::kEnter);
  EXPECT_EQ(SelectConference("ONE", dir_.Path()), "General");
  // Esc gives the same empty string as the blank entry, so a caller can't tell them apart.
  terminal_->PushKey(tui::kEsc);
  EXPECT_EQ(SelectConference("ONE", dir_.Path()), "");
  EXPECT_EQ(tui::Windows().Size(), 0);
}

}  // namespace
}  // namespace zr::door
