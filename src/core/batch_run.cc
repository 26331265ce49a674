/*
 * Runs the operations of a batch plan one after another and gathers their summaries and failure
 * texts into one outcome. Each operation goes through a table of actions, so the loop is not tied
 * to the real export, import, pack and call functions. The last status text and the captured
 * archiver output are kept outside this code; they are reset before each operation and read after
 * it, and that order must hold. An operation that reports failure does not stop the following
 * ones; a pending request to end does, by an exception, and a syntax error is raised last.
 */
#include "core/batch_run.h"

#include <cstdio>

#include "base/pack.h"
#include "call/bbs_call.h"
#include "core/operation_guard.h"
#include "door/archiver_runner.h"
#include "door/export_screen.h"
#include "door/import_screen.h"
#include "fields/visible_text.h"
#include "platform/deferred_termination.h"
#include "platform/signals.h"
#include "screen/fatal_error.h"
#include "screen/windows.h"

namespace zr::core {
namespace {

bool PackForDays(int32_t days) {
  base::PackCounts counts;
  if (!base::PackMessageBaseForDays(days, &counts)) return false;
  screen::ShowSummary(base::PackSummaryLine(counts));
  return true;
}

// Meant for the fetch, send and sync kinds, the ones RunOperation passes on: any other kind would
// be run as a sync.
CallResult CallFor(BatchKind kind, const std::string& bbsId) {
  const call::CallWork work = kind == BatchKind::kFetch  ? call::CallWork::kFetch
                              : kind == BatchKind::kSend ? call::CallWork::kSend
                                                         : call::CallWork::kSync;
  switch (call::CallBbs(work, bbsId)) {
    case call::CallOutcome::kDone:
      return CallResult::kDone;
    case call::CallOutcome::kFailed:
      return CallResult::kFailed;
    case call::CallOutcome::kConfigurationError:
      return CallResult::kConfigurationError;
  }
  return CallResult::kFailed;
}

CallResult RunOperation(const BatchOperation& operation, const BatchActions& actions) {
  auto done = [](bool ok) { return ok ? CallResult::kDone : CallResult::kFailed; };
  switch (operation.kind) {
    case BatchKind::kExport:
      return done(actions.exportMail(operation.bbsId));
    case BatchKind::kImport:
      return done(actions.importMail(operation.bbsId));
    case BatchKind::kPack:
      return done(actions.pack(operation.days));
    case BatchKind::kFetch:
    case BatchKind::kSend:
    case BatchKind::kSync:
      return actions.callBbs(operation.kind, operation.bbsId);
  }
  return CallResult::kFailed;
}

// The switch and its argument, as an out-of-memory message names the operation.
std::string OperationName(const BatchOperation& operation) {
  const std::string argument =
      operation.kind == BatchKind::kPack ? std::to_string(operation.days) : operation.bbsId;
  return std::string(SwitchText(operation.kind)) + " " + argument;
}

// Why `operation` failed: the status message it showed last, else a line of its own.
std::string FailureText(const BatchOperation& operation) {
  // Relies on RunBatchPlan forgetting the status text before each operation; otherwise an earlier
  // operation's message would be given as the reason here.
  if (!screen::LastStatusText().empty()) return screen::LastStatusText();
  std::string text = OperationName(operation) + " failed.";
  if (screen::LineOutput()) screen::WriteErrorLine(text);
  return text;
}

// What the archivers printed during a failed operation, made visible, line by line.
void WriteArchiverOutput() {
  const std::string shown = fields::VisibleText(door::CapturedArchiverOutput());
  size_t start = 0;
  // An empty line within the output is written as such, but a final line break adds none: start
  // then equals the size and the loop ends.
  while (start < shown.size()) {
    size_t end = shown.find('\n', start);
    if (end == std::string::npos) end = shown.size();
    screen::WriteErrorLine(std::string_view(shown).substr(start, end - start));
    start = end + 1;
  }
}

void WriteSummaries(const std::vector<std::string>& summaries) {
  for (const std::string& line : summaries) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

const BatchActions& ProgramBatchActions() {
  // The functions are matched to the fields by position, so this order has to follow the
  // declaration of BatchActions.
  static const BatchActions actions{&door::ExportPacketBatch, &door::ImportPacketBatch,
                                    &PackForDays, &CallFor};
  return actions;
}

BatchOutcome RunBatchPlan(const BatchPlan& plan, const BatchActions& actions) {
  // A request to end (SIGTERM, SIGHUP, Ctrl-C) waits for the operation under way, then
  // ends the run through the normal exit path, which closes the message base.
  platform::DeferredTermination termination;
  BatchOutcome outcome;
  for (const BatchOperation& operation : plan.operations) {
    if (int sig = termination.TakePending()) throw platform::TerminationRequested{sig};
    screen::ForgetLastStatusText();
    door::ForgetArchiverOutput();
    screen::BeginBatchOperation();
    // Stands as the result if the guarded body ends before it can assign one, for instance when
    // memory runs out.
    CallResult result = CallResult::kFailed;
    RunGuarded(OperationName(operation), [&] {
      result = RunOperation(operation, actions);
      return result == CallResult::kDone;
    });
    screen::BatchOperationOutput said = screen::EndBatchOperation();
    if (screen::LineOutput()) WriteSummaries(said.summaries);
    // Done before the result is looked at, so the summaries of a failed operation are kept too.
    outcome.summaries.insert(outcome.summaries.end(), said.summaries.begin(), said.summaries.end());
    if (result == CallResult::kDone) continue;
    if (result == CallResult::kConfigurationError) outcome.configurationError = true;
    if (screen::LineOutput()) {
      for (const std::string& line : said.heldLines) screen::WriteErrorLine(line);
      WriteArchiverOutput();
    }
    outcome.failures.push_back(FailureText(operation));
  }
  // Catches a request that came during the last operation, which no further pass of the loop would
  // see, and takes precedence over the syntax error below.
  if (int sig = termination.TakePending()) throw platform::TerminationRequested{sig};
  if (plan.syntaxError) screen::FatalError(*plan.syntaxError);
  return outcome;
}

}  // namespace zr::core
