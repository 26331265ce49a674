/*
 * Turns an editor error number into fixed text and passes it to the status window, unless the
 * viewer flag silences it.
 */
#include "screen/editor_error.h"

#include "screen/program_values.h"
#include "screen/windows.h"

namespace zr::screen {

std::string_view EditorErrorText(int errorNumber) {
  switch (errorNumber) {
    case 1:
      return "Edit buffer is full";
    case 2:
      return "Line too long, carriage return inserted";
    case 3:
      return "Limit on number of lines has been reached";
    case 4:
      return "Limit on number of lines has been exceeded";
    default:
      return "Unknown error";
  }
}

void EditorErrorHandler(int errorNumber) {
  // Only error 4 is held back; error 3 is shown even with the flag set.
  if (errorNumber == 4 && InViewerFlag) return;
  ShowStatus(EditorErrorText(errorNumber));
}

}  // namespace zr::screen
