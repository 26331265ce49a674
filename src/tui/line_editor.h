// Owns the one-line editor: edits a text in place at a screen position, after a prompt,
// in a field of given width that scrolls sideways over longer text. Reads keys through
// key_reader.h.
//
// Keys: printable characters type (inserting, or overwriting after Ins or Ctrl-V); the
// first key typed replaces the text offered, unless a cursor or editing key came first;
// Left/Right
// (Ctrl-S/Ctrl-D), Ctrl-Left/Ctrl-Right (Ctrl-A/Ctrl-F) by word, Home/End; Del (Ctrl-G)
// and Backspace delete; Ctrl-Y clears the text; Ctrl-R brings the original text back;
// Enter accepts; Esc or the right mouse button restores the original text and escapes;
// F1 shows these keys.
// Control characters in the text show as their letter (byte + 64) in the control colour.
// A UTF-8 text (LineEditOptions::unicode) is edited by whole characters, a wide one
// taking two cells; maxLength counts its bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zr::tui {

struct LineEditColors {
  uint8_t prompt = 0x07;
  uint8_t field = 0x70;
  uint8_t control = 0x0F;
};

enum class LineExit { kAccepted, kEscaped };

struct LineEditOptions {
  int column = 1;  // where the prompt starts (screen coordinates)
  int row = 1;
  std::string prompt;      // may be empty; the field follows it
  int width = 10;          // field width in cells (at least 1)
  int maxLength = 255;     // longest text accepted
  bool upperCase = false;  // typed ASCII and code page 437 letters become upper case
  // Characters code page 437 lacks may be typed: the text then turns UTF-8 (as a text
  // offered in UTF-8 already is). Without it such keys are passed over.
  bool unicode = false;
  bool utf8 = false;       // the text is UTF-8 from the start (a file name)
  bool insertMode = true;  // mode at the start
  LineEditColors colors;
};

struct LineEditResult {
  std::string text;
  LineExit exit = LineExit::kAccepted;
  bool Escaped() const { return exit == LineExit::kEscaped; }
};

// Edits `text` (cut to maxLength) and returns the result; after Esc the text is the
// original one.
LineEditResult EditLine(const LineEditOptions& options, std::string_view text);

}  // namespace zr::tui
