#include "core/batch_run.h"

#include "base/pack.h"
#include "core/operation_guard.h"
#include "door/export_screen.h"
#include "door/import_screen.h"
#include "platform/deferred_termination.h"
#include "platform/signals.h"
#include "screen/fatal_error.h"
#include "screen/windows.h"

namespace zr::core {
namespace {

bool PackForDays(int32_t days) {
  return base::PackMessageBaseForDays(days);
}

bool RunOperation(const BatchOperation& operation, const BatchActions& actions) {
  switch (operation.kind) {
    case BatchKind::kExport:
      return actions.exportMail(operation.bbsId);
    case BatchKind::kImport:
      return actions.importMail(operation.bbsId);
    case BatchKind::kPack:
      return actions.pack(operation.days);
  }
  return false;
}

// The switch and its argument, as an out-of-memory message names the operation.
std::string OperationName(const BatchOperation& operation) {
  const std::string argument =
      operation.kind == BatchKind::kPack ? std::to_string(operation.days) : operation.bbsId;
  return std::string(SwitchText(operation.kind)) + " " + argument;
}

// Why `operation` failed: the status message it showed last, else a line of its own.
std::string FailureText(const BatchOperation& operation) {
  if (!screen::LastStatusText().empty()) return screen::LastStatusText();
  std::string text = OperationName(operation) + " failed.";
  if (screen::LineOutput()) screen::WriteErrorLine(text);
  return text;
}

}  // namespace

const BatchActions& ProgramBatchActions() {
  static const BatchActions actions{&door::ExportPacketBatch, &door::ImportPacketBatch,
                                    &PackForDays};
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
    const bool done =
        RunGuarded(OperationName(operation), [&] { return RunOperation(operation, actions); });
    if (!done) outcome.failures.push_back(FailureText(operation));
  }
  if (int sig = termination.TakePending()) throw platform::TerminationRequested{sig};
  if (plan.syntaxError) screen::FatalError(*plan.syntaxError);
  return outcome;
}

}  // namespace zr::core
