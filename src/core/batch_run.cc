#include "core/batch_run.h"

#include "base/pack.h"
#include "core/operation_guard.h"
#include "door/export_screen.h"
#include "door/import_screen.h"
#include "platform/deferred_termination.h"
#include "platform/signals.h"
#include "screen/fatal_error.h"

namespace zr::core {
namespace {

void PackForDays(int32_t days) {
  base::PackMessageBaseForDays(days);
}

std::string OperationName(const BatchOperation& operation) {
  switch (operation.kind) {
    case BatchKind::kExport:
      return "/EXPORT " + operation.bbsId;
    case BatchKind::kImport:
      return "/IMPORT " + operation.bbsId;
    case BatchKind::kPack:
      break;
  }
  return "/PACK " + std::to_string(operation.days);
}

bool Run(const BatchOperation& operation, const BatchActions& actions) {
  switch (operation.kind) {
    case BatchKind::kExport:
      return actions.exportMail(operation.bbsId);
    case BatchKind::kImport:
      return actions.importMail(operation.bbsId);
    case BatchKind::kPack:
      break;
  }
  actions.pack(operation.days);
  return true;
}

}  // namespace

const BatchActions& ProgramBatchActions() {
  static const BatchActions actions{&door::ExportPacketBatch, &door::ImportPacketBatch,
                                    &PackForDays};
  return actions;
}

bool RunBatchPlan(const BatchPlan& plan, const BatchActions& actions) {
  // A request to end (SIGTERM, SIGHUP, Ctrl-C) waits for the operation under way, then
  // ends the run through the normal exit path, which closes the message base.
  platform::DeferredTermination termination;
  bool allDone = true;
  for (const BatchOperation& operation : plan.operations) {
    if (int sig = termination.TakePending()) throw platform::TerminationRequested{sig};
    allDone =
        RunGuarded(OperationName(operation), [&] { return Run(operation, actions); }) && allDone;
  }
  if (int sig = termination.TakePending()) throw platform::TerminationRequested{sig};
  if (plan.syntaxError) screen::FatalError(*plan.syntaxError);
  return allDone;
}

}  // namespace zr::core
