// Owns the one-line entries of the screen services: text with optional file checks,
// numbers in two sizes, and the Y/N question. Each edits at the cursor of the current
// window and sets EscapedFlag. Relies on tui/line_editor.h and tui/number_entry.h.
#pragma once

#include <cstdint>
#include <string>

namespace zr::screen {

// Edits `text` in a field of `width` cells at the cursor, in "General Text Color" and
// "General Input Field Color", control characters in colour item 7; `upperCase` turns
// typed letters into capitals. Repeats until the checks pass or Esc is pressed: an empty
// text only when `emptyAllowed`; `mustBeCreatable`: the name can be opened or created
// (else "Invalid Path!"); `mustExist`: FileExists (else "File does not Exist!").
// After Esc the text is the one given. Returns false after Esc.
// `kind`: kCodePage437 takes the keys of the code page only; kUnicode turns UTF-8 once a
// character the code page lacks is typed (a search word).
enum class EntryText { kCodePage437, kUnicode };
bool EnterLine(int width, std::string& text, bool upperCase, bool emptyAllowed, bool mustExist,
               bool mustBeCreatable, EntryText kind = EntryText::kCodePage437);

// The same for a file or directory name, letters kept as typed and in UTF-8, as Linux
// names files: a leading "~" or "~/" of the text typed is the home directory, before the
// checks and in the text returned.
bool EnterFileName(int width, std::string& text, bool emptyAllowed, bool mustExist,
                   bool mustBeCreatable);

// Number entries at the cursor, no range besides the type's own. Returns false after Esc
// (the number then unchanged).
bool EnterNumber(int width, uint16_t& number);
bool EnterNumber(int width, int32_t& number);

// A one-character Y/N entry offering `answer`; repeats until the first character is Y or
// N. Esc keeps the offered answer and returns false.
bool AskYesNo(bool& answer);

}  // namespace zr::screen
