// Owns how an operation of the menu or the batch ends when memory runs out: the operation
// is stopped, the windows it left open are closed, the message base is closed cleanly
// (which writes back what was stored), and the user is told which operation could not go
// on. Relies on base/message_base.h, the screen services and the toolkit's window stack.
#pragma once

#include <functional>
#include <string>

namespace zr::core {

// The message shown when `operation` ran out of memory.
std::string OutOfMemoryText(const std::string& operation);

// Runs `operation`; its result, or false after an allocation failure (reported as above).
bool RunGuarded(const std::string& operation, const std::function<bool()>& run);

}  // namespace zr::core
