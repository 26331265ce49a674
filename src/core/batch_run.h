// Owns running the batch operations of the command line: each operation of the plan in
// order, the outcome a script can tell by (whether every operation did its work, and the
// messages of those that did not), then the plan's syntax error, if any, through the
// fatal-error exit. In line output mode (cron) a run that works is quiet: each operation's
// summary line goes to standard output and nothing to standard error; an operation that
// fails writes what it said (its status lines) and what the archiver printed, made
// visible, to standard error.
#pragma once

#include <string>
#include <vector>

#include "core/batch_plan.h"

namespace zr::core {

// The operations of the batch modes. Each returns whether it did its work; one that did
// not has told the user why with a status message (in line output mode: one line on
// standard error). Export packs a BBS's upload packet, import adds a BBS's download
// packet and pack rewrites the message base; callBbs runs /FETCH, /SEND or /SYNC, which
// may also find the configuration unusable.
enum class CallResult { kDone, kFailed, kConfigurationError };
struct BatchActions {
  bool (*exportMail)(const std::string& bbsId);
  bool (*importMail)(const std::string& bbsId);
  bool (*pack)(int32_t days);
  CallResult (*callBbs)(BatchKind kind, const std::string& bbsId);
};
const BatchActions& ProgramBatchActions();

struct BatchOutcome {
  // Why each failed operation failed, in order: its last status message, or, when it
  // showed none, "<switch> <argument> failed." (which the runner has then written to
  // standard error itself in line output mode).
  std::vector<std::string> failures;
  // Whether a failure was a configuration error (a network entry, a netrc file or a
  // directory that cannot be used): the run then ends with the fatal exit code.
  bool configurationError = false;
  // The summary line of each operation ("MYBBS: 3 replies in MYBBS.UL"), in order. In
  // line output mode they went to standard output as each operation ended.
  std::vector<std::string> summaries;
  bool AllDone() const { return failures.empty(); }
};

// Runs the plan's operations in order with `actions`, then ends the program through
// FatalError with the syntax error when the plan has one (the operations before it stay
// done). A failed operation does not stop the ones after it.
BatchOutcome RunBatchPlan(const BatchPlan& plan, const BatchActions& actions);

}  // namespace zr::core
