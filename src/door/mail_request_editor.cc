/*
 * Lets the user change the mail requests of the conferences from a pick list. Each pass rebuilds
 * the list from the table, runs the edit window for the conference picked and starts again, until
 * the user leaves the list. Changes go straight into the caller's records, and nothing is saved
 * here. The request choice inside the edit window uses the same shared pick items as the outer
 * list, which is why the items are cleared and set again around each use.
 */
#include "door/mail_request_editor.h"

#include <array>

#include "base/keys.h"
#include "screen/entry.h"
#include "screen/pick.h"
#include "screen/program_values.h"
#include "screen/windows.h"

namespace zr::door {

namespace {

constexpr size_t kNamePad = 15;
// Five digits hold the largest count INSTRUCT can carry, 65535.
constexpr int kCountWidth = 5;
// The count's gap starts this many columns before the end of its line.
constexpr int kCountBack = 17;

// The order is that of the request types: the entry at index 3 is type 3 and shows as pick item 4.
constexpr std::array<const char*, 5> kRequestChoices = {"No Mail", "All New Mail", "Your New Mail",
                                                        "Last x Messages.",
                                                        "Your Mail from Last x Messages."};

bool IsCounted(uint8_t type) {
  return type == bbs::kLastMessages || type == bbs::kYourMailFromLast;
}

// A type the list does not know (a damaged .CNF) asks for nothing, as INSTRUCT treats it.
uint8_t KnownType(uint8_t type) {
  return type <= bbs::kYourMailFromLast ? type : static_cast<uint8_t>(bbs::kNoMail);
}

std::string RequestText(const bbs::ConferenceRecord& conference) {
  const std::string count = std::to_string(conference.RequestCount);
  switch (KnownType(conference.RequestType)) {
    case bbs::kAllNewMail:
      return " : All New Mail";
    case bbs::kYourNewMail:
      return " : Your New Mail";
    case bbs::kLastMessages:
      return " : Last " + count + " Messages";
    case bbs::kYourMailFromLast:
      return " : Your Mail from Last " + count + " Messages";
    default:
      return " : No Mail";
  }
}

// The five requests in a pick list; false after Esc, else `type` is the one picked.
bool PickRequestType(const bbs::ConferenceRecord& conference, uint8_t& type) {
  screen::ClearPickItems();
  for (size_t i = 0; i < kRequestChoices.size(); ++i)
    screen::SetPickItem(static_cast<int>(i + 1), kRequestChoices[i]);
  // The list opens on the present request, so type 3 starts at item 4; an unknown type starts at
  // item 1, No Mail.
  int chosen = KnownType(conference.RequestType) + 1;
  bool picked =
      screen::PickFromList(screen::PickItemText, static_cast<int>(kRequestChoices.size()), 15, 12,
                           55, screen::ScreenRows - 3, conference.Name, chosen, 1);
  screen::ClearPickItems();
  if (picked) type = static_cast<uint8_t>(chosen - 1);
  return picked;
}

// The edit window of one conference: request type, count and pointer update.
void EditRequest(bbs::ConferenceRecord& conference) {
  tui::Window& window =
      screen::OpenWindow(10, 10, 70, 18, "Edit " + conference.Name + " Conference Mail Request");
  screen::ShowWindow(window);
  window.WriteText(conference.Description);
  window.GotoXY(1, 3);
  uint8_t type = conference.RequestType;
  // The type is picked into a local copy, so leaving the list changes nothing in the record. Each
  // way out of this function closes the window it opened.
  if (!PickRequestType(conference, type)) {
    screen::CloseTopWindow();
    return;
  }
  // Stored before the count is asked: leaving the count entry keeps the new type and skips the
  // pointer question.
  conference.RequestType = type;
  int line = 3;
  if (IsCounted(type)) {
    const std::string text = type == bbs::kLastMessages
                                 ? "   All mail from the last         messages."
                                 : "  Your mail from the last         messages.";
    window.GotoXY(1, line);
    window.WriteText(text);
    // Both texts end in nine blanks and the nine characters of "messages.", so one distance serves
    // both. Going back 17 columns from behind the text leaves one blank after "last" and puts the
    // count in the gap.
    window.GotoXY(window.WhereX() - kCountBack, line);
    if (!screen::EnterNumber(kCountWidth, conference.RequestCount)) {
      screen::CloseTopWindow();
      return;
    }
    ++line;
  }
  if (type != bbs::kNoMail) {
    window.GotoXY(1, ++line);
    window.WriteText("  Update Last Read Pointer in this Conference? ");
    bool update = conference.UpdatePointer == 1;
    // Without an answer the stored setting stays as it was, even when it is neither 0 nor 1.
    if (screen::AskYesNo(update)) conference.UpdatePointer = update ? 1 : 0;
  }
  screen::CloseTopWindow();
}

}  // namespace

std::string MailRequestLine(const bbs::ConferenceRecord& conference) {
  std::string line = base::PadRight(conference.Name, kNamePad) + RequestText(conference);
  // The type is tested too, because choosing No Mail skips the pointer question and can leave
  // UpdatePointer at 1 from an earlier request.
  if (KnownType(conference.RequestType) != bbs::kNoMail && conference.UpdatePointer == 1)
    line += " & Reset Read Pointer.";
  return line;
}

std::string SubscriptionMark(uint8_t mailSent) {
  // Each mark is two characters wide, so the names behind it stay aligned.
  return mailSent == 1 ? "* " : mailSent == 2 ? "p " : "  ";
}

void EditMailRequests(std::vector<bbs::ConferenceRecord>& table,
                      const std::vector<std::string>& marks) {
  // Kept outside the loop, so the list reopens on the conference just edited.
  int chosen = 1;
  for (;;) {
    screen::ClearPickItems();
    for (size_t i = 0; i < table.size(); ++i) {
      // `marks` may be shorter than the table; rows beyond its end are shown without a mark.
      const std::string mark = i < marks.size() ? marks[i] : "";
      screen::SetPickItem(static_cast<int>(i + 1), mark + MailRequestLine(table[i]));
    }
    bool picked = screen::PickFromList(
        screen::PickItemText, static_cast<int>(table.size()), 1, 8, 79, screen::ScreenRows - 2,
        "Select Conferences To Change, Press Esc When Done.", chosen, 1);
    screen::ClearPickItems();
    if (!picked) return;
    // The bounds check also covers an empty table, where the initial choice of 1 names no record.
    if (chosen >= 1 && static_cast<size_t>(chosen) <= table.size())
      EditRequest(table[static_cast<size_t>(chosen - 1)]);
  }
}

bool AskExportNow() {
  tui::Window& window = screen::OpenWindow(28, 10, 52, 12, "");
  screen::ShowWindow(window);
  window.WriteText("  Export Mail Now? ");
  bool answer = true;
  bool answered = screen::AskYesNo(answer);
  screen::CloseTopWindow();
  // The preset answer is yes, but leaving the question unanswered counts as no.
  return answered && answer;
}

}  // namespace zr::door
