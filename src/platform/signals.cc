/*
 * Turns signals into flags that the program polls, and restores the terminal before a crash ends
 * the process. The termination and resize handlers only store into atomics, leaving the real work
 * to normal code. The fatal handler works from a reset string copied before it is installed.
 */
#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/terminal_mode.h"

namespace zr::platform {
namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Written by the handlers, read by the program.
std::atomic<int> gTermination{0};
// Repeated resizes merge into one flag, so the reader should ask for the current size.
std::atomic<bool> gResized{false};
char gResetBytes[64] = {};
size_t gResetLength = 0;

void OnTermination(int signal) {
  gTermination.store(signal);
}

void OnResize(int) {
  gResized.store(true);
}

void OnFatal(int signal) {
  ssize_t ignored = write(STDOUT_FILENO, gResetBytes, gResetLength);
  (void)ignored;
  RestoreTerminalMode(TerminalRestore::DiscardInput);
  ::signal(signal, SIG_DFL);
  // The signal is blocked while its handler runs, so the default action strikes when the handler
  // returns.
  raise(signal);
}

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked poll returns so the flag is seen
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchTerminationAndResize() {
  for (int signal : kTerminationSignals) Install(signal, OnTermination);
  Install(SIGWINCH, OnResize);
}

void RestoreTerminalOnFatalSignal(const char* resetBytes) {
  // Cut to 63 bytes so that the handler needs neither strlen nor allocation.
  gResetLength = std::min(std::strlen(resetBytes), sizeof gResetBytes - 1);
  std::memcpy(gResetBytes, resetBytes, gResetLength);
  for (int signal : kFatalSignals) Install(signal, OnFatal);
}

void ReleaseSignals() {
  for (int signal : kTerminationSignals) ::signal(signal, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  for (int signal : kFatalSignals) ::signal(signal, SIG_DFL);
}

int TakeTerminationRequest() {
  // Reading and clearing in one step cannot lose a signal that arrives in between.
  return gTermination.exchange(0);
}

bool TerminationRequestPending() {
  return gTermination.load() != 0;
}

void RequestTermination(int signal) {
  gTermination.store(signal);
}

bool ResizePending() {
  return gResized.load();
}

void ClearResize() {
  gResized.store(false);
}

}  // namespace zr::platform
