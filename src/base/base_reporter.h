// Owns the message base's one way of talking to the user: a small interface that the
// program's core implements over the screen services. The base never asks questions;
// it only reports, shows a busy message around long work, and ends the program on the
// failures it cannot survive.
#pragma once

#include <string>

namespace zr::base {

class Reporter {
 public:
  virtual ~Reporter() = default;
  // A self-closing status message for a failure the program survives.
  virtual void ShowStatus(const std::string& text) = 0;
  // A working message that stays until CloseBusy.
  virtual void ShowBusy(const std::string& text) = 0;
  virtual void CloseBusy() = 0;
  // Shows the fatal text and ends the program; never returns to the caller.
  [[noreturn]] virtual void FatalError(const std::string& text) = 0;
};

}  // namespace zr::base
