#include "core/operation_guard.h"

#include <new>

#include "base/message_base.h"
#include "screen/windows.h"

namespace zr::core {

std::string OutOfMemoryText(const std::string& operation) {
  return "Not Enough Memory for " + operation + "! The operation was stopped.";
}

bool RunGuarded(const std::string& operation, const std::function<bool()>& run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    base::CloseMessageBase();
    screen::ShowStatus(OutOfMemoryText(operation));
    return false;
  }
}

}  // namespace zr::core
