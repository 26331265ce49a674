// Owns the message header entry screen in its two builds: HeaderScreen, which shows and
// edits a message header, and ExampleScreen, the query-by-example form (help lines on the
// bottom row, pick lists for the BBS and conference fields), with the flag toggles and
// the program-wide switch between their two cycles. Relies on tui/entry_screen.h, the
// colour table and the reading level of the screen services.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/message_record.h"
#include "base/search_example.h"
#include "tui/entry_screen.h"

namespace zr::reader {

// Field numbers, in the cursor's order.
namespace header_field {
inline constexpr int kBbs = 0, kConference = 1, kImported = 2, kTo = 3, kNumber = 4, kDate = 5,
                     kFrom = 6, kReference = 7, kTime = 8, kSubject = 9, kSecurity = 10, kRead = 11,
                     kEcho = 12, kLevel = 13, kPersonalRead = 14;
}  // namespace header_field

// The toggles cycle 0, 1, 2 (2 shown blank, "any") while this is on, else 0, 1.
void SetExampleToggles(bool on);
bool ExampleToggles();
// The value after a forward (+1) or back (-1) step, in the cycle of the current mode.
int64_t FlagToggleStep(int64_t value, int direction);

// The pick lists ExampleScreen opens on entering its BBS and conference fields: the
// door's SelectBbs (with the "(Blank)" entry) and SelectConference unless replaced. Each
// returns the chosen identifier or name, "" for "(Blank)" or Esc.
struct HeaderPickLists {
  std::function<std::string(const std::string& entry)> selectBbs;
  std::function<std::string(const std::string& bbsId)> selectConference;
};
HeaderPickLists& HeaderPicks();

// The encoding of the To, From and Subject a header screen edits: each as its value is
// (a field written in UTF-8 is shown and edited as UTF-8), or UTF-8 throughout (`utf8`, a
// UTF-8 composition). A character code page 437 lacks typed into a code page 437 one asks
// `turnUtf8`: true when the message turned UTF-8 (the three fields turn with it), false
// when it refused the character; without it such characters are refused.
struct HeaderCoding {
  bool utf8 = false;
  std::function<bool(char32_t ch)> turnUtf8;
};

// The screens over a record the caller keeps alive while the screen exists. To, From and
// Subject take up to `nameLength` bytes (0: their 30), scrolling within their field,
// whose 30 columns count cells.
std::unique_ptr<tui::EntryScreen> HeaderScreen(base::MessageRecord& record, int nameLength = 0,
                                               const HeaderCoding& coding = {});
// The header screen of a message as the reader shows it: its full To, From and Subject
// (longer than their fields, the start shown), drawn without entering it.
void DrawMessageHeader(const base::MessageRecord& record);
// Its BBS and conference fields open pick lists; To, From, Subject and Conference take
// any character (a UTF-8 word typed stays UTF-8, to match UTF-8 fields).
std::unique_ptr<tui::EntryScreen> ExampleScreen(base::SearchExample& example);

// The day-number calendar that the date fields use (day 0 to today).
tui::DateCalendar ProgramCalendar();

}  // namespace zr::reader
