// Owns the line discipline of the terminal on standard input: keeping its mode as the
// program found it, switching it to raw input and putting the kept mode back. Relies on
// termios; RestoreTerminalMode may be called from a signal handler.
#pragma once

namespace zr::platform {

// Keeps the current mode of standard input's terminal; false when it is no terminal.
bool SaveTerminalMode();
// Raw input: no signals, flow control, echo, line editing or CR/LF translation, so that
// Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z arrive as keys.
void MakeTerminalRaw();

enum class TerminalRestore { Now, DiscardInput };
// Puts back the mode SaveTerminalMode kept (nothing when it kept none); DiscardInput also
// drops typed input not yet read.
void RestoreTerminalMode(TerminalRestore how);

}  // namespace zr::platform
