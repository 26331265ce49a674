#include "core/batch_run.h"

#include "base/pack.h"
#include "door/import_screen.h"
#include "screen/fatal_error.h"

namespace zr::core {
namespace {

// The hook for the batch export, whose module has not joined the program yet.
void BatchOperationNotInProgramYet(const std::string&) {}

void PackForDays(int32_t days) {
  base::PackMessageBaseForDays(days);
}

}  // namespace

const BatchActions& ProgramBatchActions() {
  static const BatchActions actions{&BatchOperationNotInProgramYet, &door::ImportPacketBatch,
                                    &PackForDays};
  return actions;
}

void RunBatchPlan(const BatchPlan& plan, const BatchActions& actions) {
  for (const BatchOperation& operation : plan.operations) {
    switch (operation.kind) {
      case BatchKind::kExport:
        actions.exportMail(operation.bbsId);
        break;
      case BatchKind::kImport:
        actions.importMail(operation.bbsId);
        break;
      case BatchKind::kPack:
        actions.pack(operation.days);
        break;
    }
  }
  if (plan.syntaxError) screen::FatalError(*plan.syntaxError);
}

}  // namespace zr::core
