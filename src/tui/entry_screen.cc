/*
 * Runs a form in which each entry of fields_ has its editor and loaded value at the same index in
 * states_. LoadField copies the caller's value through the getter into the editor, and StoreField
 * converts the edited state back and passes it to the setter. Edit loops over keys, stores a field
 * before it moves to another and runs the hooks on leaving and entering. While current_ names a
 * field, its editor may hold text not yet stored, so Draw reloads the others but not this one. A
 * date is formatted as soon as its field is added, with the calendar set by then.
 */
#include "tui/entry_screen.h"

#include <algorithm>
#include <optional>

#include "tui/entry_field_editor.h"
#include "tui/entry_picture.h"
#include "tui/key_reader.h"
#include "tui/ui.h"

namespace zr::tui {

namespace {

constexpr char kRequired[] = "Field is required.";

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The value of a number field's text: blanks around digits, empty = 0; nothing for any
// other text or more digits than a value can hold.
std::optional<int64_t> NumberOf(const std::string& text) {
  std::string digits = Trimmed(text);
  // Eighteen digits stay below the int64_t limit of about 9.2e18, so the sum cannot overflow;
  // leading zeros count too.
  if (digits.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsCancelKey(KeyCode key) {
  return key == kEsc || key == kMouseRight;
}
bool IsAcceptKey(KeyCode key) {
  return key == kCtrlEnter || key == kF10;
}
bool IsNextKey(KeyCode key) {
  return key == kEnter || key == kTab || key == kDown;
}
bool IsPreviousKey(KeyCode key) {
  return key == kUp || key == kShiftTab;
}

}  // namespace

// Both functions refer to the caller's string, which must outlive their use.
TextBinding BindText(std::string& value) {
  return {[&value] { return value; }, [&value](const std::string& v) { value = v; }};
}

struct EntryScreen::State {
  FieldEditor editor;
  std::string loaded;  // the date or time text as loaded: left unchanged, the value stays
  int64_t value = 0;   // a toggle's value; a date's or time's value as loaded
};

// Defined here, where State is complete, because the vector of states needs its full type.
EntryScreen::EntryScreen() = default;
EntryScreen::~EntryScreen() = default;

void EntryScreen::AddField(EntryField field) {
  fields_.push_back(std::move(field));
  states_.emplace_back();
  LoadField(fields_.size() - 1);
}

int EntryScreen::IndexOf(int id) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].id == id) return static_cast<int>(i);
  return -1;
}

// The pointer goes into fields_, so a later AddField may invalidate it.
EntryField* EntryScreen::Field(int id) {
  int index = IndexOf(id);
  return index < 0 ? nullptr : &fields_[static_cast<size_t>(index)];
}

void EntryScreen::SetProtected(int id, bool isProtected) {
  if (EntryField* field = Field(id)) field->isProtected = isProtected;
}

void EntryScreen::SetErrorHandler(std::function<void(const std::string&)> handler) {
  onError_ = std::move(handler);
}

void EntryScreen::SetCalendar(DateCalendar calendar) {
  calendar_ = std::move(calendar);
}

void EntryScreen::ReportError(const std::string& text) {
  if (onError_)
    onError_(text);
  else
    Bell();
}

void EntryScreen::LoadField(size_t index) {
  const EntryField& f = fields_[index];
  State& s = states_[index];
  FieldLayout layout = LayoutOf(f);
  switch (f.kind) {
    case FieldKind::kText:
      s.editor.Start(layout, f.text.get ? f.text.get() : std::string(), f.utf8);
      break;
    case FieldKind::kNumber:
      s.editor.Start(layout, f.number.get ? std::to_string(f.number.get()) : std::string());
      break;
    case FieldKind::kDate:
    case FieldKind::kTime:
      s.value = f.number.get ? f.number.get() : 0;
      s.loaded = f.kind == FieldKind::kDate ? FormatDate(s.value, calendar_) : FormatTime(s.value);
      s.editor.Start(layout, s.loaded);
      break;
    case FieldKind::kToggle:
      s.value = f.number.get ? f.number.get() : 0;
      s.editor.Start(layout, ToggleTextOf(f, s.value));
      break;
  }
}

// On refusal the caller's value is untouched and the editor keeps the text. Without reportErrors
// (cancel, SetFieldText) the required test is skipped and a failed conversion is silent.
bool EntryScreen::StoreField(size_t index, bool reportErrors) {
  const EntryField& f = fields_[index];
  State& s = states_[index];
  auto refuse = [&](const std::string& text) {
    if (reportErrors) ReportError(text);
    return false;
  };
  const std::string text = s.editor.Text();
  if (reportErrors && f.required && IsBlank(text)) return refuse(kRequired);
  switch (f.kind) {
    case FieldKind::kText: {
      std::string value = f.trim ? Trimmed(text) : text;
      if (f.text.set) f.text.set(value);
      s.editor.Start(LayoutOf(f), value, s.editor.Utf8());
      return true;
    }
    case FieldKind::kNumber: {
      std::optional<int64_t> number = NumberOf(text);
      int64_t value = number.value_or(0);
      // Empty text reads as 0, so with a range of 1 to 99 it is refused by the range test.
      if (!number || value < f.minimum || value > f.maximum)
        return refuse("Enter a number from " + std::to_string(f.minimum) + " to " +
                      std::to_string(f.maximum) + ".");
      if (f.number.set) f.number.set(value);
      s.editor.Start(LayoutOf(f), std::to_string(value));
      return true;
    }
    case FieldKind::kDate:
    case FieldKind::kTime: {
      // Seconds are not shown: 47130 appears as " 1:05 pm" and would read back as 47100, so an
      // untouched text must not be stored.
      if (text == s.loaded) return true;
      bool date = f.kind == FieldKind::kDate;
      std::optional<int64_t> value = date ? ParseDate(text, calendar_) : ParseTime(text);
      if (!value)
        return refuse(date ? "Not a valid date (1/01/1600 to today)." : "Not a valid time.");
      if (f.number.set) f.number.set(*value);
      s.value = *value;
      s.loaded = date ? FormatDate(*value, calendar_) : FormatTime(*value);
      s.editor.Start(LayoutOf(f), s.loaded);
      return true;
    }
    case FieldKind::kToggle:
      if (f.number.set) f.number.set(s.value);
      return true;
  }
  return true;
}

void EntryScreen::DrawField(CellScreen& screen, size_t index, bool editing) {
  const EntryField& f = fields_[index];
  const FieldEditor& editor = states_[index].editor;
  editor.Draw(screen, f.column, f.row, editing ? f.colors.editing : f.colors.field, editing);
  // The cursor marks the field being edited, a toggle too (on its first column), so that
  // the terminal's cursor never stays behind wherever the last text was drawn.
  if (editing) {
    screen.SetCursor(f.column + editor.CursorOffset(), f.row);
    screen.ShowCursor(true);
  }
}

void EntryScreen::Draw(CellScreen& screen) {
  for (size_t i = 0; i < fields_.size(); ++i) {
    const EntryField& f = fields_[i];
    if (!f.label.empty()) screen.Write(f.labelColumn, f.labelRow, f.label, f.colors.label);
    // Reloading picks up values that hooks or the caller changed; the current field would lose
    // what was typed.
    if (static_cast<int>(i) != current_) LoadField(i);
    DrawField(screen, i, static_cast<int>(i) == current_);
  }
}

void EntryScreen::Draw() {
  Draw(Screen());
}

// Direction 0 tries the starting field itself first and then goes forward; otherwise the neighbour
// comes first and the starting field last. With n = 4, from 0 and direction -1 the first try is 3.
// The remainder needs at least one field, which Edit checks before calling.
int EntryScreen::NextEnterable(int from, int direction) const {
  int n = static_cast<int>(fields_.size());
  for (int k = direction == 0 ? 0 : 1; k <= n; ++k) {
    int j = ((from + (direction == 0 ? 1 : direction) * k) % n + n) % n;
    if (!fields_[static_cast<size_t>(j)].isProtected) return j;
  }
  return -1;
}

EntryResult EntryScreen::Edit() {
  return Edit(fields_.empty() ? 0 : fields_.front().id);
}

EntryResult EntryScreen::Edit(int startId) {
  exitKey_ = 0;
  current_ = -1;
  Draw();
  if (fields_.empty()) return EntryResult::kAccepted;
  int start = std::max(IndexOf(startId), 0);
  int index = NextEnterable(start, 0);
  if (index < 0) return EntryResult::kAccepted;
  auto enter = [&](int target) {
    index = target;
    current_ = target;
    // Loading comes before onEnter, so a text the hook sets with SetFieldText is not overwritten.
    LoadField(static_cast<size_t>(target));
    const EntryField& f = fields_[static_cast<size_t>(target)];
    if (f.onEnter) f.onEnter(*this, f.id);
  };
  auto leave = [&] {
    size_t i = static_cast<size_t>(index);
    DrawField(Screen(), i, false);
    // Cleared before onLeave, so SetFieldText from that hook stores at once instead of only
    // filling the editor.
    current_ = -1;
    if (fields_[i].onLeave) fields_[i].onLeave(*this, fields_[i].id);
  };
  enter(index);
  for (;;) {
    size_t i = static_cast<size_t>(index);
    DrawField(Screen(), i, true);
    KeyCode key = ReadKey();
    if (key == kF1) {
      std::vector<HelpLine> lines = EntryScreenHelp();
      lines.insert(lines.end(), help_.begin(), help_.end());
      ShowKeyHelp(" Keys ", lines);
      continue;
    }
    // The search wraps, so a result at or before this field means no enterable one follows: of
    // fields 0 to 3 with 3 protected, field 2 finds 0. It is worked out for each key, as hooks may
    // change protection.
    bool lastField = NextEnterable(index, 1) <= index;
    // Tested before IsNextKey, which also takes Enter.
    if (IsCancelKey(key) || IsAcceptKey(key) || (key == kEnter && lastField)) {
      bool cancel = IsCancelKey(key);
      // The store runs on cancel as well, but its failure does not hold the user there.
      if (!StoreField(i, !cancel) && !cancel) continue;
      leave();
      exitKey_ = key;
      Screen().ShowCursor(true);
      return cancel ? EntryResult::kCancelled : EntryResult::kAccepted;
    }
    if (IsNextKey(key) || IsPreviousKey(key)) {
      if (!StoreField(i, true)) continue;
      int target = NextEnterable(index, IsNextKey(key) ? 1 : -1);
      leave();
      enter(target);
      continue;
    }
    HandleKey(key, i);
  }
}

void EntryScreen::HandleKey(KeyCode key, size_t index) {
  const EntryField& f = fields_[index];
  State& s = states_[index];
  if (f.kind != FieldKind::kToggle) {
    // A character code page 437 lacks: the field turns UTF-8 when its hook lets it.
    if (IsUnicodeKey(key) && f.kind == FieldKind::kText && !s.editor.Utf8()) {
      if (!f.onUnicode) {
        Bell();
        return;
      }
      // No bell here: a hook that refuses tells the user itself. It must not add fields, because f
      // and s refer into the vectors.
      if (!f.onUnicode(*this, f.id, UnicodeOf(key))) return;
      // The field is marked too, so that the next load starts in UTF-8; the editor turns in place
      // and then takes the key below.
      fields_[index].utf8 = true;
      s.editor.TurnUtf8();
    }
    if (!s.editor.HandleKey(key)) Bell();
    return;
  }
  // Toggles take only their step keys; anything else leaves the value alone.
  int direction = 0;
  if (IsPrintable(key) && (CharOf(key) == ' ' || CharOf(key) == '+')) direction = 1;
  if (IsPrintable(key) && CharOf(key) == '-') direction = -1;
  if (direction == 0) return;
  // The new value stays in s.value until the field is stored; a step outside the table shows as
  // blanks.
  s.value = f.step ? f.step(s.value, direction) : CycleToggle(f, s.value, direction);
  s.editor.Start(LayoutOf(f), ToggleTextOf(f, s.value));
}

std::string EntryScreen::FieldText(int id) const {
  int index = IndexOf(id);
  return index < 0 ? std::string() : states_[static_cast<size_t>(index)].editor.Text();
}

void EntryScreen::SetFieldText(int id, const std::string& text) {
  int index = IndexOf(id);
  if (index < 0) return;
  size_t i = static_cast<size_t>(index);
  if (fields_[i].kind == FieldKind::kToggle) return;  // toggles are stepped, not typed
  states_[i].editor.Start(LayoutOf(fields_[i]), text, fields_[i].utf8);
  if (index == current_) return;
  // A text that does not convert leaves the caller's value alone and is shown only until the next
  // load.
  StoreField(i, false);
  DrawField(Screen(), i, false);
}

int EntryScreen::CurrentField() const {
  return current_ < 0 ? -1 : fields_[static_cast<size_t>(current_)].id;
}

}  // namespace zr::tui
