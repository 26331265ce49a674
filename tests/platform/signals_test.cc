/*
 * Checks that termination and resize signals turn into pending state that the program polls, and
 * that a fatal signal still ends the process. The fixture installs the handlers and empties both
 * states before a test, then releases the signals after it.
 */
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace zr::platform {
namespace {

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CatchTerminationAndResize();
    TakeTerminationRequest();
    ClearResize();
  }
  void TearDown() override { ReleaseSignals(); }
};

class TerminationSignalTest : public SignalsTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminationSignalTest, ARequestToEndIsTakenOnce) {
  ::raise(GetParam());
  EXPECT_TRUE(TerminationRequestPending());
  EXPECT_EQ(TakeTerminationRequest(), GetParam());
  EXPECT_FALSE(TerminationRequestPending());
  // Zero is the answer when no request is waiting.
  EXPECT_EQ(TakeTerminationRequest(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST_F(SignalsTest, AResizeStaysPendingUntilCleared) {
  EXPECT_FALSE(ResizePending());
  ::raise(SIGWINCH);
  EXPECT_TRUE(ResizePending());
  // Asked twice because looking must not clear the state.
  EXPECT_TRUE(ResizePending());
  ClearResize();
  EXPECT_FALSE(ResizePending());
}

TEST_F(SignalsTest, TheProgramMayAskToEndItself) {
  RequestTermination(SIGHUP);
  EXPECT_EQ(TakeTerminationRequest(), SIGHUP);
}

TEST(FatalSignalTest, PutsTheTerminalBackAndDiesOfTheSignal) {
  // The statement runs in a child process, so the abort does not end the test run.
  EXPECT_EXIT(
      {
        RestoreTerminalOnFatalSignal("reset\n");
        ::raise(SIGABRT);
      },
      ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
}  // namespace zr::platform
