/*
 * Runs the dialogs for adding, deleting and picking, and leaves all file work to the list and
 * conference functions. Both selections load their records under a busy box, close it, and hand
 * the names to one shared pick routine; deleting starts with such a selection and then asks for
 * confirmation. An empty string stands for every way of not choosing, so callers test for that
 * alone. Windows close from the top, so each busy box must be closed before the next message or
 * list is shown.
 */
#include "bbs/bbs_menu.h"

#include <vector>

#include "bbs/bbs_identifier.h"
#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "fields/text.h"
#include "platform/clock.h"
#include "screen/entry.h"
#include "screen/fatal_error.h"
#include "screen/pick.h"
#include "screen/program_values.h"
#include "screen/windows.h"

namespace zr::bbs {

namespace {

// Waited before the removal starts, so the busy box stays up for at least this long however quick
// the file work is.
constexpr int kDeletePauseMs = 500;

// Shows `names` (at most 1024, a blank entry first when asked) and gives the one picked.
std::string PickName(const std::vector<std::string>& names, bool blankFirst, const char* title,
                     int columns) {
  // The pick items are shared screen state: they are cleared before filling, so that no entry of
  // an earlier list remains, and again once the choice is made.
  screen::ClearPickItems();
  int count = 0;
  if (blankFirst) screen::SetPickItem(++count, kBlankEntry);
  for (const std::string& name : names) {
    if (count >= static_cast<int>(kMaxPickEntries)) break;
    screen::SetPickItem(++count, name);
  }
  int chosen = 1;
  bool picked = screen::PickFromList(screen::PickItemText, count, 10, 10, 70,
                                     screen::ScreenRows - 5, title, chosen, columns);
  screen::ClearPickItems();
  if (!picked || (blankFirst && chosen == 1)) return "";
  // Rows count from 1 and the blank entry, when offered, takes row 1. The first name is then row 2
  // (2 - 2 = 0), and without the blank entry row 1 (1 - 1 = 0).
  return names[static_cast<size_t>(chosen - (blankFirst ? 2 : 1))];
}

// Reads the identifier from the Add window until one passes the check; false after Esc.
bool AskIdentifier(tui::Window& window, std::string& id) {
  for (;;) {
    window.GotoXY(1, 3);
    window.WriteText("    ID Of BBS to Add : ");
    std::string text;
    if (!screen::EnterLine(static_cast<int>(kMaxBbsIdLength), text, true, false, false, false)) {
      return false;
    }
    // Trimmed before the check because a blank is not an accepted character. A refused entry shows
    // its reason and the loop asks again with an empty field; `id` then holds the refused text, so
    // it counts only when the result is true.
    id = fields::TrimBlanks(text);
    if (IsValidBbsId(id)) return true;
    screen::ShowStatus(BbsIdRefusal(id));
  }
}

// "Delete MYBBS and its mail requests? (Y/N)" with No offered; Esc keeps the No.
bool ConfirmDelete(const std::string& id) {
  tui::Window& window = screen::OpenWindow(14, 10, 66, 12, "");
  screen::ShowWindow(window);
  window.WriteText("  Delete " + id + " and its mail requests? (Y/N) ");
  bool answer = false;
  const bool answered = screen::AskYesNo(answer);
  screen::CloseTopWindow();
  // Both are needed: `answered` is false after Esc, and `answer` is true only for Yes.
  return answered && answer;
}

}  // namespace

void AddBbs(const std::string& directory) {
  tui::Window& window = screen::OpenWindow(20, 12, 60, 18, "Add a BBS");
  screen::ShowWindow(window);
  std::string id;
  if (AskIdentifier(window, id)) {
    switch (AddBbsRecord(id, directory)) {
      case AddBbsResult::Added:
        screen::ShowStatus("Adding " + id + " to Reader...");
        break;
      case AddBbsResult::AlreadyListed:
        screen::ShowStatus(id + " is Already in the Reader!");
        break;
      case AddBbsResult::CannotOpen:
        screen::FatalError("Unable to Open BBS.LST!");
    }
  }
  screen::CloseTopWindow();
}

void DeleteBbs(const std::string& directory) {
  // An empty result covers Esc, an empty list and a failed load; SelectBbs has already shown a
  // message for the last two. It also creates a missing BBS.LST, so the removal below has a list
  // to read.
  std::string id = SelectBbs(false, directory);
  if (id.empty() || !ConfirmDelete(id)) return;
  screen::ShowBusy("Deleting BBS...");
  platform::CurrentClock().SleepMilliseconds(kDeletePauseMs);
  RemoveBbsResult result = RemoveBbsFromList(id, directory);
  screen::CloseTopWindow();
  switch (result) {
    case RemoveBbsResult::Removed:
      break;
    case RemoveBbsResult::CannotRename:
      screen::ShowStatus("Unable to rename BBS.LST!");
      break;
    case RemoveBbsResult::CannotOpenRenamed:
      screen::ShowStatus("Unable to open renamed BBS.LST!");
      break;
    case RemoveBbsResult::CannotRecreate:
      screen::ShowStatus("Unable to recreate BBS.LST after renaming!");
      break;
  }
}

std::string SelectBbs(bool offerBlank, const std::string& directory) {
  screen::ShowBusy("Loading Listing of BBSs...");
  std::vector<BbsRecord> records;
  // The blank entry uses one of the 1024 rows, so at most 1023 records are loaded when it is
  // offered; PickName would leave out one more.
  int rc = LoadBbsList(records, kMaxPickEntries - (offerBlank ? 1 : 0), true, directory);
  screen::CloseTopWindow();
  if (rc != 0) {
    screen::ShowStatus("Unable to open BBS.LST.");
    return "";
  }
  // Without the blank entry an empty list would have no row to pick. With it there is always one,
  // so the list is shown even when no BBS exists.
  if (records.empty() && !offerBlank) {
    screen::ShowStatus("No BBSs are in the Reader to Select!");
    return "";
  }
  std::vector<std::string> ids;
  for (const BbsRecord& record : records) ids.push_back(record.BbsId);
  return PickName(ids, offerBlank, "Select BBS", 3);
}

std::string SelectConference(const std::string& id, const std::string& directory) {
  // The identifier becomes part of a file name, and LoadConferenceFile may create that file, so it
  // is checked before anything is opened.
  if (!IsValidBbsId(id)) {
    screen::ShowStatus(BbsIdRefusal(id));
    return "";
  }
  screen::ShowBusy("Loading Listing of Conferences...");
  std::vector<ConferenceRecord> records;
  int rc = LoadConferenceFile(id, records, kMaxPickEntries - 1, true, directory);
  screen::CloseTopWindow();
  if (rc != 0) {
    screen::ShowStatus("Unable to open " + id + ".CNF.");
    return "";
  }
  std::vector<std::string> names;
  for (const ConferenceRecord& record : records) names.push_back(record.Name);
  // The blank entry is always offered here, so a .CNF that was just created empty still shows one
  // row and needs no message of its own.
  return PickName(names, true, "Select Conference", 2);
}

}  // namespace zr::bbs
