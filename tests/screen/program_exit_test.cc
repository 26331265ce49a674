/*
 * Pins down how the program ends: exit procedures run newest first and once each, and the exit
 * itself is an exception carrying the code.
 */
#include "screen/program_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zr::screen {
namespace {

TEST(ExitProcedures, RunLastFirstAndOnlyOnce) {
  std::string order;
  AddExitProcedure([&] { order += "a"; });
  AddExitProcedure([&] { order += "b"; });
  AddExitProcedure([&] {
    order += "c";
    // The exception must not break the chain: b and a still run, and nothing reaches the caller.
    throw std::runtime_error("a failing procedure");
  });
  AddExitProcedure([&] {
    order += "d";
    RunExitProcedures();  // ending again from inside repeats nothing
  });
  RunExitProcedures();
  EXPECT_EQ(order, "dcba");
  RunExitProcedures();
  EXPECT_EQ(order, "dcba");
}

TEST(ProgramExit, CarriesTheCodeAndEscapesOrdinaryHandlers) {
  int code = -1;
  try {
    try {
      // ProgramExit must not derive from std::exception, or general error handlers would swallow
      // the exit.
      throw ProgramExit{1};
    } catch (const std::exception&) {
      ADD_FAILURE() << "caught as an ordinary error";
    }
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace zr::screen
