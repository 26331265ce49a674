/*
 * Keeps the exit procedures as a stack in a function-local static, built on first use, so that
 * registering works even during another file's static initialisation.
 */
#include "screen/program_exit.h"

#include <utility>
#include <vector>

namespace zr::screen {
namespace {

std::vector<std::function<void()>>& Procedures() {
  static std::vector<std::function<void()>> procedures;
  return procedures;
}

}  // namespace

void AddExitProcedure(std::function<void()> procedure) {
  if (procedure) Procedures().push_back(std::move(procedure));
}

void RunExitProcedures() {
  auto& procedures = Procedures();
  // Tested afresh each round, so a procedure registered by a running one is run too.
  while (!procedures.empty()) {
    std::function<void()> next = std::move(procedures.back());
    procedures.pop_back();
    try {
      next();
    } catch (...) {
      // Ending the program goes on whatever one procedure does.
    }
  }
}

}  // namespace zr::screen
