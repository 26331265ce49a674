// The request editor of an interactive export on the headless screen: the list lines,
// editing one conference's request by keys, and the "  Export Mail Now? " question.
#include "door/mail_request_editor.h"

#include <gtest/gtest.h>

#include "screen/services_screen_fixture.h"
#include "tui/keys.h"

namespace zr::door {
namespace {

using MailRequestEditorTest = screen::testing::ServicesScreenTest;

// The description is made from the name so that a test can find it again on the edit screen.
bbs::ConferenceRecord Conference(const std::string& name, uint8_t type, uint16_t count,
                                 uint8_t update) {
  return {name, name + " conference", type, count, update};
}

// The name is padded to 15 columns before " : ", so a full name still keeps its space. Type 0 and
// the unknown type 9 both read "No Mail" and drop the pointer note, although their update flag is
// 1.
TEST(MailRequestLineTest, NamePaddedThenTheRequestThenThePointerReset) {
  const struct {
    bbs::ConferenceRecord conference;
    const char* line;
  } cases[] = {
      {Conference("MAIN", 0, 7, 1), "MAIN            : No Mail"},
      {Conference("MAIN", 1, 0, 1), "MAIN            : All New Mail & Reset Read Pointer."},
      {Conference("MAIN", 2, 0, 0), "MAIN            : Your New Mail"},
      {Conference("MAIN", 3, 300, 0), "MAIN            : Last 300 Messages"},
      {Conference("FIFTEEN_LETTERS", 4, 0, 1),
       "FIFTEEN_LETTERS : Your Mail from Last 0 Messages & Reset Read Pointer."},
      {Conference("ODD", 9, 0, 1), "ODD             : No Mail"},
  };
  for (const auto& c : cases) EXPECT_EQ(MailRequestLine(c.conference), c.line);
}

TEST_F(MailRequestEditorTest, EditsTypeCountAndPointerOfTheConferenceChosen) {
  // The request list opens on the conference's present type, so two Downs lead from 1 to 3 for
  // LOCAL and from 0 to 2 for MAIN.
  std::vector<bbs::ConferenceRecord> table = {Conference("MAIN", 0, 0, 1),
                                              Conference("LOCAL", 1, 0, 1)};
  // Second conference, "Last x Messages.", count 25, no pointer update; then the first
  // one, "Your New Mail", Esc on the pointer question keeps its value; Esc ends the list.
  terminal_->PushKeys(
      {tui::kDown, tui::kEnter, tui::kDown, tui::kDown, tui::kEnter, tui::CtrlKey('Y')});
  terminal_->PushText("25");
  terminal_->PushKey(tui::kEnter);
  terminal_->PushText("N");
  // After an edit the conference list stays on LOCAL, hence the Up to reach MAIN. No count is
  // typed this time, as type 2 does not ask for one.
  terminal_->PushKeys({tui::kEnter, tui::kUp, tui::kEnter, tui::kDown, tui::kDown, tui::kEnter,
                       tui::kEsc, tui::kEsc});
  // The keys are queued beforehand, and the editor works through them and changes `table` in
  // place.
  EditMailRequests(table);
  EXPECT_EQ(table[0], Conference("MAIN", 2, 0, 1));
  EXPECT_EQ(table[1], Conference("LOCAL", 3, 25, 0));
  EXPECT_EQ(tui::Windows().Size(), 0);

  // The count was typed into the gap of its line, 17 columns before the line's end.
  const tui::CellScreen* count = terminal_->LastShowing(13, "   All mail from the last");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->TextAt(11, 13, 43), "   All mail from the last 25      messages.");
  EXPECT_NE(count->RowText(10).find("Edit LOCAL Conference Mail Request"), std::string::npos);
  EXPECT_NE(count->RowText(11).find("LOCAL conference"), std::string::npos);
  // The conference list must already show the new request when it comes back after the edit.
  const tui::CellScreen* list = terminal_->LastShowing(10, "LOCAL           : Last 25 Messages");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->RowText(8).find("Select Conferences To Change, Press Esc When Done."),
            std::string::npos);
}

TEST_F(MailRequestEditorTest, EscOnTheRequestListLeavesTheRequestAsItWas) {
  std::vector<bbs::ConferenceRecord> table = {Conference("MAIN", 3, 40, 0)};
  // Up moves the bar from type 3 to type 2, but without Enter the move is dropped. The second Esc
  // ends the conference list.
  terminal_->PushKeys({tui::kEnter, tui::kUp, tui::kEsc, tui::kEsc});
  EditMailRequests(table);
  EXPECT_EQ(table[0], Conference("MAIN", 3, 40, 0));
}

TEST_F(MailRequestEditorTest, EscOnTheCountKeepsTheNewTypeAndSkipsThePointerQuestion) {
  std::vector<bbs::ConferenceRecord> table = {Conference("MAIN", 1, 40, 1)};
  // End and Enter choose the last request, type 4, and the first Esc leaves the count at 40. One
  // Esc remains for the conference list, so a pointer question here would use it up.
  terminal_->PushKeys({tui::kEnter, tui::kEnd, tui::kEnter, tui::kEsc, tui::kEsc});
  EditMailRequests(table);
  EXPECT_EQ(table[0], Conference("MAIN", 4, 40, 1));
}

TEST_F(MailRequestEditorTest, ExportNowIsYesUnlessNoOrEsc) {
  const struct {
    std::vector<tui::KeyCode> keys;
    bool answer;
  } cases[] = {
      {{tui::kEnter}, true},
      {{'N', tui::kEnter}, false},
      {{'y', tui::kEnter}, true},
      {{tui::kEsc}, false},
  };
  for (const auto& c : cases) {
    // A case has to use up its keys, because a leftover one would answer the question of the next
    // case.
    for (tui::KeyCode key : c.keys) terminal_->PushKey(key);
    EXPECT_EQ(AskExportNow(), c.answer);
  }
  const tui::CellScreen* shown = terminal_->LastShowing(11, "  Export Mail Now? ");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->TextAt(29, 11, 19), "  Export Mail Now? ");
  EXPECT_EQ(tui::Windows().Size(), 0);
}

}  // namespace
}  // namespace zr::door
