#include "screen/entry.h"

#include "platform/environment.h"
#include "screen/colors.h"
#include "screen/file_tests.h"
#include "screen/program_values.h"
#include "screen/windows.h"
#include "tui/line_editor.h"
#include "tui/number_entry.h"
#include "tui/ui.h"
#include "tui/window.h"

namespace zr::screen {
namespace {

constexpr int kLongestText = 255;

// A field at the cursor of the top window (the screen's cursor without windows).
tui::LineEditOptions FieldAtCursor(int width) {
  tui::LineEditOptions options;
  if (const tui::Window* top = tui::Windows().Top()) {
    options.column = top->Inner().left + top->WhereX() - 1;
    options.row = top->Inner().top + top->WhereY() - 1;
  } else {
    options.column = tui::Screen().CursorColumn();
    options.row = tui::Screen().CursorRow();
  }
  options.width = width < 1 ? 1 : width;
  options.maxLength = kLongestText;
  options.colors = {ColorOf(color::kGeneralText), ColorOf(color::kInputField),
                    ColorOf(color::kReadAlternate)};
  return options;
}

// In line output mode no one can answer: every entry is left as with Esc.
bool NoOneToAsk() {
  if (!LineOutput()) return false;
  EscapedFlag = true;
  return true;
}

// Both checks run, so a name that fails both shows both reasons.
bool PassesChecks(const std::string& text, bool mustExist, bool mustBeCreatable) {
  bool passed = true;
  if (mustBeCreatable && !CanCreateFile(text)) {
    ShowStatus("Invalid Path!");
    passed = false;
  }
  if (mustExist && !FileExists(text)) {
    ShowStatus("File does not Exist!");
    passed = false;
  }
  return passed;
}

enum class Typed { kText, kFileName };

bool EditLineWith(const tui::LineEditOptions& options, std::string& text, bool emptyAllowed,
                  bool mustExist, bool mustBeCreatable, Typed typed = Typed::kText) {
  if (NoOneToAsk()) return false;
  for (;;) {
    tui::LineEditResult result = tui::EditLine(options, text);
    EscapedFlag = result.Escaped();
    text =
        typed == Typed::kFileName && !EscapedFlag ? platform::ExpandHome(result.text) : result.text;
    if (EscapedFlag) return false;
    // The file checks run on an empty text too, so that their reasons are shown for it.
    const bool checksPassed = PassesChecks(text, mustExist, mustBeCreatable);
    if ((!text.empty() || emptyAllowed) && checksPassed) return true;
  }
}

template <typename Number, typename Edit>
bool EnterNumberWith(int width, Number& number, Edit edit) {
  if (NoOneToAsk()) return false;
  EscapedFlag = edit(FieldAtCursor(width), number) == tui::LineExit::kEscaped;
  return !EscapedFlag;
}

bool IsYesOrNo(const std::string& text) {
  return !text.empty() && (text[0] == 'Y' || text[0] == 'N');
}

}  // namespace

bool EnterLine(int width, std::string& text, bool upperCase, bool emptyAllowed, bool mustExist,
               bool mustBeCreatable, EntryText kind) {
  tui::LineEditOptions options = FieldAtCursor(width);
  options.upperCase = upperCase;
  options.unicode = kind == EntryText::kUnicode;
  return EditLineWith(options, text, emptyAllowed, mustExist, mustBeCreatable);
}

bool EnterFileName(int width, std::string& text, bool emptyAllowed, bool mustExist,
                   bool mustBeCreatable) {
  // Linux names files in UTF-8.
  tui::LineEditOptions options = FieldAtCursor(width);
  options.unicode = options.utf8 = true;
  return EditLineWith(options, text, emptyAllowed, mustExist, mustBeCreatable, Typed::kFileName);
}

bool EnterNumber(int width, uint16_t& number) {
  return EnterNumberWith(width, number, [](const tui::LineEditOptions& o, uint16_t& n) {
    return tui::EditWord(o, n);
  });
}

bool EnterNumber(int width, int32_t& number) {
  return EnterNumberWith(width, number, [](const tui::LineEditOptions& o, int32_t& n) {
    return tui::EditLongInt(o, n);
  });
}

bool AskYesNo(bool& answer) {
  // One character, typed over: the key pressed replaces the offered letter.
  tui::LineEditOptions options = FieldAtCursor(1);
  options.upperCase = true;
  options.maxLength = 1;
  options.insertMode = false;
  std::string text = answer ? "Y" : "N";
  // Esc leaves with the offered answer, even after a refused one was typed.
  while (EditLineWith(options, text, false, false, false)) {
    if (IsYesOrNo(text)) {
      answer = text[0] == 'Y';
      return true;
    }
  }
  return false;
}

}  // namespace zr::screen
