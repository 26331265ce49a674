// Owns the entry-screen component: a form of labelled fields at fixed screen positions,
// each with its label, field and editing colours, edited one at a time with the cursor
// moving between them. Fields are text (pictures "!", "X", "9"), numbers with a range,
// dates ("MM/dd/yyyy", day numbers), times ("HH:mm te", seconds) and toggles (a value
// shown through a table of texts, stepped with space, "+" and "-"). Relies on the cell
// screen, the program-wide key reader and the bell of ui.h.
//
// Keys: Enter, Tab and Down go to the next field (Enter on the last field accepts); Up
// and Shift-Tab to the previous one (both wrap round); Ctrl-Enter and F10 accept; Esc and
// the right mouse button cancel. Inside a field: Left, Right, Home, End, Backspace, Del,
// Ins (insert or overtype, text fields start in insert) and Ctrl-Y (clear a text or
// number field). A number field just entered is replaced by the first digit typed. F1
// shows these keys in a help window, with any the caller adds (SetHelp).
//
// Values are bound to the caller's data and stored back each time the cursor leaves a
// field, so the data is changed in place field by field (a caller that wants cancel to
// undo keeps its own copy). Leaving a field, by moving or by accepting, is refused while
// its text does not convert (a date that does not exist, a number out of range) or a
// required field is empty; the field stays in editing and the error routine is called.
// On cancel the field being edited is stored when its text converts, and dropped if not.
//
// A text field's value may be UTF-8 (EntryField::utf8): it is then shown and edited by
// whole characters, its width counting cells (a wide character two) and its maxLength
// bytes. A character code page 437 lacks typed into a code page 437 text field asks the
// field's onUnicode hook: when it agrees the field turns UTF-8 and takes the character,
// else (or without a hook) the key is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tui/cell_screen.h"
#include "tui/help_window.h"
#include "tui/keys.h"

namespace zr::tui {

struct FieldColors {
  uint8_t label = 0x07;
  uint8_t field = 0x07;
  uint8_t editing = 0x70;  // the field under the cursor
};

enum class FieldKind {
  kText,    // a string; the picture character of each position limits what is typed
  kNumber,  // an integer in [minimum, maximum], typed as digits, shown right-aligned
  kDate,    // a day number, shown and typed as "MM/dd/yyyy"
  kTime,    // seconds after midnight, shown and typed as "HH:mm te"
  kToggle,  // a small integer, shown through `toggleTexts`, stepped, never typed
};

// Binds a field to a string of the caller's.
struct TextBinding {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};
// Binds a number, date, time or toggle field to an integer of the caller's.
struct NumberBinding {
  std::function<int64_t()> get;
  std::function<void(int64_t)> set;
};

TextBinding BindText(std::string& value);
template <typename T>
NumberBinding BindNumber(T& value) {
  return {[&value] { return static_cast<int64_t>(value); },
          [&value](int64_t v) { value = static_cast<T>(v); }};
}

// How a date field turns day numbers into calendar dates and back, and what today is.
// The component knows no calendar of its own; the program passes its day arithmetic.
struct DateCalendar {
  // False when `day` has no calendar date.
  std::function<bool(int32_t day, int& year, unsigned& month, unsigned& dayOfMonth)> split;
  // The day number of a date; negative when the date does not exist.
  std::function<int32_t(int year, unsigned month, unsigned dayOfMonth)> join;
  std::function<int32_t()> today;
};

struct ToggleText {
  int64_t value = 0;
  std::string text;
};

class EntryScreen;
// Runs when the cursor enters or leaves a field (after its value was stored).
using FieldHook = std::function<void(EntryScreen& screen, int fieldId)>;
// Asked for a character code page 437 lacks typed into a code page 437 text field: true
// lets the field turn UTF-8 and take it (the hook may turn other fields too, through
// Field()), false refuses it (the hook tells the user why).
using UnicodeHook = std::function<bool(EntryScreen& screen, int fieldId, char32_t ch)>;
// The forward (+1) or back (-1) step of a toggle: the value that follows `value`.
using ToggleStep = std::function<int64_t(int64_t value, int direction)>;

struct EntryField {
  int id = 0;  // the caller's number for the field; unique within a screen
  std::string label;
  int labelRow = 0, labelColumn = 0;
  int row = 0, column = 0;  // where the field itself starts
  FieldKind kind = FieldKind::kText;
  // Text: "!" any character, letters upper-cased; "X" any character as typed; "9" digits
  // only. Position i uses picture[i], the last character repeating past the picture's end
  // (an empty picture is "X"). Number: the picture's length is the field's width.
  // Date and time: ignored ("MM/dd/yyyy" and "HH:mm te" are fixed).
  std::string picture;
  int width = 0;      // columns on the screen (0 = the picture's length)
  int maxLength = 0;  // text only: the longest value (0 = width); longer than the width
                      // scrolls the text within the field
  FieldColors colors;
  bool required = false;                // may not be left empty (blanks count as empty)
  bool isProtected = false;             // shown, never entered
  bool trim = false;                    // text: blanks at both ends are removed when it is stored
  bool utf8 = false;                    // text: the value is UTF-8, shown and edited as such
  TextBinding text;                     // kText
  NumberBinding number;                 // every other kind
  int64_t minimum = 0, maximum = 0;     // kNumber's range
  std::vector<ToggleText> toggleTexts;  // kToggle; a value not listed shows as blanks
  ToggleStep step;                      // kToggle; empty = cycle through toggleTexts in their order
  FieldHook onEnter;
  FieldHook onLeave;
  UnicodeHook onUnicode;  // text: a character code page 437 lacks was typed
};

enum class EntryResult { kAccepted, kCancelled };

class EntryScreen {
 public:
  EntryScreen();
  ~EntryScreen();
  EntryScreen(const EntryScreen&) = delete;
  EntryScreen& operator=(const EntryScreen&) = delete;

  // Fields are visited in the order they were added.
  void AddField(EntryField field);
  // The field with `id`, or nullptr. Changes to it take effect at the next draw or entry.
  EntryField* Field(int id);
  void SetProtected(int id, bool isProtected);

  // The error routine ("Field is required.", range and date messages). Without one the
  // component only rings the bell.
  void SetErrorHandler(std::function<void(const std::string&)> handler);
  void SetCalendar(DateCalendar calendar);
  // Keys of the caller's own shown below the component's in the F1 help (a pick list on
  // Enter, say).
  void SetHelp(std::vector<HelpLine> extra) { help_ = std::move(extra); }

  // Draws every label and field from the bound values, in the normal colours.
  void Draw(CellScreen& screen);
  void Draw();  // on the program-wide screen

  // Edits the fields on the program-wide screen with keys from the program's key reader,
  // starting on `startId` (or the first enterable field after it). Returns at once
  // (accepted) when no field can be entered.
  EntryResult Edit(int startId);
  EntryResult Edit();  // from the first field
  // The key that left the screen (0 when no field could be entered).
  KeyCode ExitKey() const { return exitKey_; }

  // For hooks: the text being edited in field `id` (its display text when it is not the
  // current field) and a replacement of it (a pick list's choice).
  std::string FieldText(int id) const;
  void SetFieldText(int id, const std::string& text);
  int CurrentField() const;  // the id of the field being edited, -1 outside Edit

 private:
  struct State;
  std::vector<EntryField> fields_;
  std::vector<State> states_;
  std::function<void(const std::string&)> onError_;
  DateCalendar calendar_;
  std::vector<HelpLine> help_;
  int current_ = -1;  // index into fields_
  KeyCode exitKey_ = 0;

  int IndexOf(int id) const;
  void ReportError(const std::string& text);
  void LoadField(size_t index);
  bool StoreField(size_t index, bool reportErrors);
  void DrawField(CellScreen& screen, size_t index, bool editing);
  int NextEnterable(int from, int direction) const;
  void HandleKey(KeyCode key, size_t index);
};

}  // namespace zr::tui
