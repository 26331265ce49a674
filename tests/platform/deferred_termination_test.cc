// Termination signals held back during a batch run are taken one at a time, and the
// signal mask comes back when the run is over.
#include "platform/deferred_termination.h"

#include <gtest/gtest.h>

namespace zr::platform {
namespace {

bool Blocked(int sig) {
  sigset_t current;
  sigprocmask(SIG_BLOCK, nullptr, &current);
  return sigismember(&current, sig) == 1;
}

TEST(DeferredTerminationTest, HoldsTheSignalsBackUntilTaken) {
  ASSERT_FALSE(Blocked(SIGTERM));
  {
    DeferredTermination termination;
    EXPECT_TRUE(Blocked(SIGTERM));
    EXPECT_TRUE(Blocked(SIGHUP));
    EXPECT_TRUE(Blocked(SIGINT));
    EXPECT_EQ(termination.TakePending(), 0);
    ::raise(SIGHUP);
    EXPECT_EQ(termination.TakePending(), SIGHUP);
    EXPECT_EQ(termination.TakePending(), 0);
  }
  EXPECT_FALSE(Blocked(SIGTERM));
}

}  // namespace
}  // namespace zr::platform
