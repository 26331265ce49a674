#include "core/batch_run.h"

#include "base/pack.h"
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

}  // namespace

const BatchActions& ProgramBatchActions() {
  static const BatchActions actions{&door::ExportPacketBatch, &door::ImportPacketBatch,
                                    &PackForDays};
  return actions;
}

bool RunBatchPlan(const BatchPlan& plan, const BatchActions& actions) {
  bool allDone = true;
  // A request to end (SIGTERM, SIGHUP, Ctrl-C) waits for the operation under way, then
  // ends the run through the normal exit path, which closes the message base.
  platform::DeferredTermination termination;
  for (const BatchOperation& operation : plan.operations) {
    if (int sig = termination.TakePending()) throw platform::TerminationRequested{sig};
    switch (operation.kind) {
      case BatchKind::kExport:
        allDone = actions.exportMail(operation.bbsId) && allDone;
        break;
      case BatchKind::kImport:
        actions.importMail(operation.bbsId);
        break;
      case BatchKind::kPack:
        actions.pack(operation.days);
        break;
    }
  }
  if (int sig = termination.TakePending()) throw platform::TerminationRequested{sig};
  if (plan.syntaxError) screen::FatalError(*plan.syntaxError);
  return allDone;
}

}  // namespace zr::core
