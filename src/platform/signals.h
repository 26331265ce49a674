// Owns the process's signal handling while a terminal is in use: the flags that SIGTERM,
// SIGHUP, SIGINT (a request to end) and SIGWINCH (a resize) raise, and the hook that puts
// the terminal back when a fatal signal ends the program. Relies on terminal_mode.h for
// the mode it restores. Batch runs without a terminal hold the same signals back through
// deferred_termination.h instead.
#pragma once

namespace zr::platform {

// Thrown where a wait for input or the end of a batch operation sees a request to end.
// Not derived from std::exception, so that only the program's main function catches it
// and runs the exit procedures.
struct TerminationRequested {
  int signal = 0;
};

// Installs the handlers of SIGTERM, SIGHUP, SIGINT and SIGWINCH. None restarts an
// interrupted call, so a blocked wait returns and its caller sees the flag.
void CatchTerminationAndResize();
// On SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT: writes `resetBytes` (a copy is kept, at
// most 63 bytes) to standard output, puts back the terminal mode SaveTerminalMode kept,
// then dies of the signal, so that a crash never leaves the terminal unusable.
void RestoreTerminalOnFatalSignal(const char* resetBytes);
// Every signal named above back to its default action.
void ReleaseSignals();

// The signal of a request to end that came since the last call (0 when none), cleared.
int TakeTerminationRequest();
bool TerminationRequestPending();
// Records a request to end from inside the program (the terminal went away).
void RequestTermination(int signal);

bool ResizePending();
void ClearResize();

}  // namespace zr::platform
