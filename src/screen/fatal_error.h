// Owns the fatal-error exit and the program's line output mode. FatalError and
// FatalErrorPlain show their message, wait for Enter on a terminal and then throw
// ProgramExit{1}; they never return. Relies on the tui context and the key reader.
#pragma once

#include <string>
#include <string_view>

namespace zr::screen {

// Ends the program after removing every window: the bell, an empty line,
// "\aFatal Error : " + text, an empty line, "press (enter) to return to DOS.".
[[noreturn]] void FatalError(std::string_view text);

// The same for use before windows exist: two empty lines, "\aFATAL ERROR\a : " + text,
// two empty lines, "press (enter) to return to DOS.". No window is removed.
[[noreturn]] void FatalErrorPlain(std::string_view text);

// The text of the last fatal error ("" before any). The terminal's own screen comes
// back when the program ends, so the program's main may repeat it on standard error.
const std::string& LastFatalText();

// Line output mode, for runs without a terminal (scripts, cron): nothing is drawn; every
// status, busy and fatal message goes to standard error as one line ("Fatal Error : " +
// text for the fatal ones); nothing waits for a key or pauses; questions return false
// with EscapedFlag set; a fatal error throws ProgramExit{1} at once.
void SetHeadlessOutput(bool on);
bool HeadlessOutput();

// Writes one line to standard error (line output mode's channel), every control byte and
// character that does not print shown visibly (fields::VisibleText).
void WriteErrorLine(std::string_view text);

}  // namespace zr::screen
