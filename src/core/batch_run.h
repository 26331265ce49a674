// Owns running the batch operations of the command line: each operation of the plan in
// order, then the plan's syntax error, if any, through the fatal-error exit.
#pragma once

#include "core/batch_plan.h"

namespace zr::core {

// The operations of the batch modes. Export packs a BBS's upload packet (false when it
// failed), import adds a BBS's download packet and pack rewrites the message base.
struct BatchActions {
  bool (*exportMail)(const std::string& bbsId);
  void (*importMail)(const std::string& bbsId);
  void (*pack)(int32_t days);
};
const BatchActions& ProgramBatchActions();

// Runs the plan's operations in order with `actions`, then ends the program through
// FatalError with the syntax error when the plan has one (the operations before it stay
// done). False when an operation reported that it failed (the others still run).
bool RunBatchPlan(const BatchPlan& plan, const BatchActions& actions);

}  // namespace zr::core
