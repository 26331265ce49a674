#include "core/operation_guard.h"

#include <new>

#include "base/message_base.h"
#include "screen/windows.h"
#include "tui/ui.h"

namespace zr::core {

std::string OutOfMemoryText(const std::string& operation) {
  return "Not Enough Memory for " + operation + "! The operation was stopped.";
}

bool RunGuarded(const std::string& operation, const std::function<bool()>& run) {
  const int windowsBefore = tui::Windows().Size();
  try {
    return run();
  } catch (const std::bad_alloc&) {
    // The windows the operation left open (its busy boxes) go before the message.
    while (tui::Windows().Size() > windowsBefore) screen::CloseTopWindow();
    base::CloseMessageBase();
    screen::ShowStatus(OutOfMemoryText(operation));
    return false;
  }
}

}  // namespace zr::core
