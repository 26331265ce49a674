// The header and example screens: fifteen fields over a 165-byte header record.
#include "reader/header_screen.h"

#include <string_view>
#include <utility>

#include "base/day_number.h"
#include "base/full_fields.h"
#include "bbs/bbs_menu.h"
#include "fields/text.h"
#include "screen/colors.h"
#include "screen/program_values.h"
#include "tui/cell_screen.h"
#include "tui/ui.h"
#include "tui/unicode_text.h"

namespace zr::reader {

namespace {

namespace hf = header_field;

// Builds a form of entry fields bound to the members of a message record. BuildScreen walks the
// layout table, MakeField turns each row into a field and BindField ties that field to its value.
// HeaderScreen and ExampleScreen then adjust the result: lengths, encoding and character hooks,
// and for the example form also help lines and pick lists. This flag is shared by both kinds of
// screen, and FlagToggleStep reads it at each step, so switching it also changes how the toggles
// of a screen already built behave.
bool exampleToggles = false;

constexpr int kHelpWidth = 70;

struct FieldLayout {
  int id;
  const char* label;
  int labelRow, labelColumn, row, column;
  tui::FieldKind kind;
  const char* picture;
  int width;
  // Each field takes three consecutive colour numbers: BBS starts at 33 and so uses 33, 34 and 35,
  // and Conference begins at 36. A new row needs three free numbers.
  int firstColor;  // label; field and editing colours follow
};

// The rows stand in the order of the field numbers. A field's column is its label's column plus
// the label's length, trailing blank included: "BBS: " at 3 is five long, so its field starts at
// 8. Changing a label means moving its field too.
const FieldLayout kLayout[] = {
    {hf::kBbs, "BBS: ", 3, 3, 3, 8, tui::FieldKind::kText, "!!!!!!!!", 8, 33},
    {hf::kConference, "Conference: ", 3, 24, 3, 36, tui::FieldKind::kText, "XXXXXXXXXXXXXXX", 15,
     36},
    {hf::kImported, "Imported: ", 3, 58, 3, 68, tui::FieldKind::kDate, "", 10, 42},
    {hf::kTo, "To: ", 5, 5, 5, 9, tui::FieldKind::kText, "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", 30, 45},
    {hf::kNumber, "Number: ", 5, 44, 5, 52, tui::FieldKind::kText, "9999999999", 10, 54},
    {hf::kDate, "Date: ", 5, 62, 5, 68, tui::FieldKind::kDate, "", 10, 63},
    {hf::kFrom, "From: ", 6, 3, 6, 9, tui::FieldKind::kText, "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", 30,
     48},
    {hf::kReference, "Reference: ", 6, 41, 6, 52, tui::FieldKind::kText, "9999999999", 10, 57},
    {hf::kTime, "Time: ", 6, 62, 6, 68, tui::FieldKind::kTime, "", 8, 66},
    {hf::kSubject, "Subj: ", 7, 3, 7, 9, tui::FieldKind::kText, "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", 30,
     51},
    {hf::kSecurity, "Security: ", 7, 42, 7, 52, tui::FieldKind::kToggle, "!!!!!!!", 7, 60},
    {hf::kRead, "Read: ", 7, 62, 7, 68, tui::FieldKind::kToggle, "!", 1, 69},
    {hf::kEcho, "Echo Flag: ", 8, 5, 8, 16, tui::FieldKind::kToggle, "!", 1, 75},
    {hf::kLevel, "Level: ", 2, 61, 2, 68, tui::FieldKind::kNumber, "999", 3, 39},
    {hf::kPersonalRead, "Personal Read: ", 8, 53, 8, 68, tui::FieldKind::kToggle, "!", 1, 72},
};

// Indexed directly by field number, so the order must match header_field. The empty entry holds
// the place of Level (13); without it Personal Read (14) would read past the end.
const char* const kHelpLines[] = {
    "Select the BBS ID Code to Search on (if any)",
    "Select the Conference to Search on (if any)",
    "Enter the Date of Import to Search on (if any)",
    "Enter the Addressee (\"to:\") to Search on (if any)",
    "Enter the Message Number to Search on (if any)",
    "Enter the Date to Search on (if any)",
    "Enter the From field to Search on (if any)",
    "Enter the Reference Number to Search on (if any)",
    "Enter the Time to Search on (if any)",
    "Enter the Subject to Search on (if any)",
    "Toggle (use the space bar) the Security to Search On",
    "Toggle (use the space bar) the Read Flag to Search On",
    "Select whether this message should be networked.(space toggles)",
    "",
    "Toggle (use the space bar) the Personal Read Flag to Search On",
};

bool IsTrimmed(int id) {
  return id == hf::kBbs || id == hf::kConference || id == hf::kTo || id == hf::kNumber ||
         id == hf::kFrom || id == hf::kReference || id == hf::kSubject;
}

// Only values 0 and 1 have a text here. The third value of the example cycle, 2, has none.
std::vector<tui::ToggleText> ToggleTexts(int id) {
  if (id == hf::kSecurity) return {{0, "PUBLIC"}, {1, "PRIVATE"}};
  return {{0, "N"}, {1, "Y"}};
}

// Lengthens only: a text already at or over the width comes back whole.
std::string PadTo(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Chooses the value by field.id, which must therefore be set before the call. The bindings refer
// to the caller's record, so it has to outlive the field.
void BindField(tui::EntryField& field, base::MessageRecord& r) {
  switch (field.id) {
    case hf::kBbs:
      field.text = tui::BindText(r.BbsId);
      field.maxLength = 8;
      break;
    case hf::kConference:
      field.text = tui::BindText(r.Conference);
      break;
    case hf::kImported:
      field.number = tui::BindNumber(r.ImportDate);
      break;
    case hf::kTo:
      field.text = tui::BindText(r.To);
      break;
    case hf::kNumber:
      field.text = tui::BindText(r.Number);
      field.maxLength = 10;
      break;
    case hf::kDate:
      field.number = tui::BindNumber(r.Date);
      break;
    case hf::kFrom:
      field.text = tui::BindText(r.From);
      break;
    case hf::kReference:
      field.text = tui::BindText(r.Reference);
      field.maxLength = 10;
      break;
    case hf::kTime:
      field.number = tui::BindNumber(r.Time);
      break;
    case hf::kSubject:
      field.text = tui::BindText(r.Subject);
      break;
    case hf::kSecurity:
      field.number = tui::BindNumber(r.Security);
      break;
    case hf::kRead:
      field.number = tui::BindNumber(r.ReadFlag);
      break;
    case hf::kEcho:
      field.number = tui::BindNumber(r.EchoFlag);
      break;
    case hf::kLevel:
      // Level shows the program-wide reading level and not a member of the record, so every screen
      // shows the same value.
      field.number = tui::BindNumber(screen::ReadingLevel);
      break;
    case hf::kPersonalRead:
      field.number = tui::BindNumber(r.PersonalRead);
      break;
    default:
      break;
  }
}

tui::EntryField MakeField(const FieldLayout& layout, base::MessageRecord& record) {
  tui::EntryField field;
  field.id = layout.id;
  field.label = layout.label;
  field.labelRow = layout.labelRow;
  field.labelColumn = layout.labelColumn;
  field.row = layout.row;
  field.column = layout.column;
  field.kind = layout.kind;
  field.picture = layout.picture;
  field.width = layout.width;
  field.colors = {screen::ColorOf(layout.firstColor), screen::ColorOf(layout.firstColor + 1),
                  screen::ColorOf(layout.firstColor + 2)};
  field.trim = IsTrimmed(layout.id);
  if (layout.kind == tui::FieldKind::kToggle) {
    field.toggleTexts = ToggleTexts(layout.id);
    field.step = FlagToggleStep;
  }
  // The limit agrees with the three-digit picture "999" of Level, the one number field in the
  // table.
  if (layout.kind == tui::FieldKind::kNumber) field.maximum = 999;
  BindField(field, record);
  return field;
}

std::unique_ptr<tui::EntryScreen> BuildScreen(base::MessageRecord& record, bool example) {
  auto screen = std::make_unique<tui::EntryScreen>();
  screen->SetCalendar(ProgramCalendar());
  for (const FieldLayout& layout : kLayout) {
    tui::EntryField field = MakeField(layout, record);
    // In a query the number is something to look for, so it can be typed and its picture is no
    // longer digits only. In a header it is protected by the next statement.
    if (example && field.id == hf::kNumber) field.picture = "!!!!!!!!!!";
    field.isProtected = field.id == hf::kLevel || (!example && field.id == hf::kNumber);
    // A query may leave any field blank, so nothing is required there.
    field.required = !example && (field.id == hf::kTo || field.id == hf::kFrom ||
                                  field.id == hf::kSubject || field.id == hf::kSecurity);
    screen->AddField(std::move(field));
  }
  return screen;
}

constexpr int kNameFields[] = {hf::kTo, hf::kFrom, hf::kSubject};

// Sets the flag of each of the four fields both ways, overwriting what it held. Adjustments that
// turn a field to UTF-8 for another reason must come after this call.
void MarkUtf8Fields(tui::EntryScreen& screen, const base::MessageRecord& record) {
  for (const auto& [id, value] : {std::pair<int, const std::string*>{hf::kTo, &record.To},
                                  {hf::kFrom, &record.From},
                                  {hf::kSubject, &record.Subject},
                                  {hf::kConference, &record.Conference}}) {
    screen.Field(id)->utf8 = tui::IsUtf8Text(tui::WithoutCutSequence(*value));
  }
}

void WriteHelpLine(int id) {
  tui::CellScreen& cells = tui::Screen();
  // Padding to 70 columns wipes the rest of a longer help line written earlier.
  cells.Write(1, cells.Rows(), PadTo(kHelpLines[id], kHelpWidth),
              screen::ColorOf(screen::color::kMenuHelp));
}

void EnterExampleField(tui::EntryScreen& screen, int id) {
  WriteHelpLine(id);
  HeaderPickLists& picks = HeaderPicks();
  if (id == hf::kBbs) {
    // A pick list that was set to an empty function counts as a blank choice, which fills the
    // field with eight spaces.
    const std::string chosen = picks.selectBbs ? picks.selectBbs("") : "";
    screen.SetFieldText(hf::kBbs, PadTo(chosen, 8));
  } else if (id == hf::kConference) {
    const std::string bbs = fields::TrimBlanks(screen.FieldText(hf::kBbs));
    // Conferences are listed per BBS, so without one no list opens and the conference field keeps
    // its text.
    if (bbs.empty()) return;
    const std::string chosen = picks.selectConference ? picks.selectConference(bbs) : "";
    // A conference named in UTF-8 is edited as UTF-8 from here on.
    tui::EntryField& field = *screen.Field(hf::kConference);
    // The flag is set before the text goes in, and a field that is already UTF-8 stays so even
    // when the chosen name is plain.
    field.utf8 = field.utf8 || tui::IsUtf8Text(chosen);
    screen.SetFieldText(hf::kConference, PadTo(chosen, 15));
  }
}

}  // namespace

void SetExampleToggles(bool on) {
  exampleToggles = on;
}
bool ExampleToggles() {
  return exampleToggles;
}

// With the example cycle on, forward steps run 0, 1, 2, 0; with it off, 0, 1, 0. Back from 0 gives
// 2 or 1. The wrap tests for equality, so value must lie within the current cycle.
int64_t FlagToggleStep(int64_t value, int direction) {
  const int64_t last = exampleToggles ? 2 : 1;
  if (direction > 0 && value == last) return 0;
  if (direction < 0 && value == 0) return last;
  return value + (direction > 0 ? 1 : -1);
}

// Returns the one shared set by reference, so a caller replaces a list by assigning to it.
// EnterExampleField fetches it on each entry, so a replacement also reaches screens already built.
HeaderPickLists& HeaderPicks() {
  static HeaderPickLists picks{
      [](const std::string&) { return bbs::SelectBbs(true); },
      [](const std::string& bbsId) { return bbs::SelectConference(bbsId); }};
  return picks;
}

tui::DateCalendar ProgramCalendar() {
  tui::DateCalendar calendar;
  calendar.split = [](int32_t day, int& year, unsigned& month, unsigned& dayOfMonth) {
    base::CivilDate date;
    // A day number without a date returns false and leaves the three outputs untouched.
    if (!base::DateOfDay(day, date)) return false;
    year = date.year;
    month = date.month;
    dayOfMonth = date.day;
    return true;
  };
  calendar.join = [](int year, unsigned month, unsigned dayOfMonth) {
    return base::DayNumber(year, month, dayOfMonth);
  };
  calendar.today = [] { return base::Today(); };
  return calendar;
}

std::unique_ptr<tui::EntryScreen> HeaderScreen(base::MessageRecord& record, int nameLength,
                                               const HeaderCoding& coding) {
  auto screen = BuildScreen(record, false);
  // Zero leaves the length that BuildScreen gave the fields.
  if (nameLength > 0) {
    for (int id : kNameFields) screen->Field(id)->maxLength = nameLength;
  }
  // A name, subject or conference written in UTF-8 (a QWK packet, say) shows as UTF-8,
  // each field decided by itself; one cut inside its last character still counts.
  MarkUtf8Fields(*screen, record);
  tui::UnicodeHook turn;
  if (coding.turnUtf8) {
    // The function is copied into the hook because the screen outlives this call, while coding may
    // be a temporary such as the default argument.
    turn = [turnUtf8 = coding.turnUtf8](tui::EntryScreen& s, int, char32_t ch) {
      if (!turnUtf8(ch)) return false;
      // One accepted character turns all three fields, not just the one being typed in, so they
      // stay in the same encoding as the message.
      for (int id : kNameFields) s.Field(id)->utf8 = true;
      return true;
    };
  }
  for (int id : kNameFields) {
    tui::EntryField& field = *screen->Field(id);
    // Joined with the mark from MarkUtf8Fields, so a UTF-8 composition turns all three on, while
    // otherwise each keeps its own. Conference is not among them and follows its value alone.
    field.utf8 = field.utf8 || coding.utf8;
    field.onUnicode = turn;
  }
  return screen;
}

void DrawMessageHeader(const base::MessageRecord& record) {
  // The screen binds to a record it can change, so it gets a copy and the caller's stays as it is.
  // The full values are read from the original, since the copy's text has been emptied.
  base::MessageRecord shown = record;
  shown.Text.clear();
  const base::FullValues full = base::FullValuesOf(record);
  shown.To = full.to;
  shown.From = full.from;
  shown.Subject = full.subject;
  // The temporary screen is gone at the end of this statement, before the copy it is bound to.
  HeaderScreen(shown, static_cast<int>(base::kMaxFullValueLength))->Draw();
}

std::unique_ptr<tui::EntryScreen> ExampleScreen(base::SearchExample& example) {
  auto screen = BuildScreen(example, true);
  // A name or subject longer than its field is looked for in its full form.
  for (int id : kNameFields) {
    screen->Field(id)->maxLength = static_cast<int>(base::kMaxFullValueLength);
  }
  // What is typed is looked for as typed: a character code page 437 lacks makes the value
  // UTF-8, which matches the UTF-8 fields of messages.
  MarkUtf8Fields(*screen, example);
  for (int id : {hf::kTo, hf::kFrom, hf::kSubject, hf::kConference}) {
    screen->Field(id)->onUnicode = [](tui::EntryScreen&, int, char32_t) { return true; };
  }
  for (const FieldLayout& layout : kLayout) {
    // Level is protected and has an empty help line, so it gets no entry hook. The other fields
    // share one hook, which tells them apart by id.
    if (layout.id == hf::kLevel) continue;
    screen->Field(layout.id)->onEnter = EnterExampleField;
  }
  screen->SetHelp({{"BBS, Conference", "a pick list opens on entering the field"},
                   {"(Blank) or Esc there", "any BBS or conference"}});
  return screen;
}

}  // namespace zr::reader
