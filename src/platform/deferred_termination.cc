/*
 * A signal that arrives while the constructor's mask blocks it stays pending in the kernel until
 * TakePending consumes it or the destructor restores a mask that lets it through.
 */
#include "platform/deferred_termination.h"

#include <time.h>

namespace zr::platform {
namespace {

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

DeferredTermination::DeferredTermination() {
  const sigset_t set = TerminationSignals();
  ::sigprocmask(SIG_BLOCK, &set, &previous_);
}

DeferredTermination::~DeferredTermination() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

int DeferredTermination::TakePending() {
  const sigset_t set = TerminationSignals();
  const struct timespec noWait {};
  // The zero time-out makes this a poll: with nothing pending it returns -1 at once, reported as
  // 0.
  const int sig = ::sigtimedwait(&set, nullptr, &noWait);
  return sig > 0 ? sig : 0;
}

bool TerminationPending() {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  return sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGHUP) == 1 ||
         sigismember(&pending, SIGINT) == 1;
}

}  // namespace zr::platform
