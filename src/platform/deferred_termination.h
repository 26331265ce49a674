// Owns holding back the signals that ask the program to end (SIGTERM, SIGHUP, SIGINT)
// while a batch run works, so that it ends between two operations, with the message base
// closed and every file whole, rather than in the middle of one. Child programs start
// with these signals unblocked (see process.cc).
#pragma once

#include <signal.h>

namespace zr::platform {

class DeferredTermination {
 public:
  DeferredTermination();   // blocks the signals
  ~DeferredTermination();  // puts the signal mask back as it was
  DeferredTermination(const DeferredTermination&) = delete;
  DeferredTermination& operator=(const DeferredTermination&) = delete;

  // Takes a termination signal that arrived meanwhile and returns its number; 0 when none.
  int TakePending();

 private:
  sigset_t previous_;
};

// Whether a termination signal held back by a DeferredTermination waits, without taking
// it: long work (a network transfer) checks it to stop early and let the run end.
bool TerminationPending();

}  // namespace zr::platform
