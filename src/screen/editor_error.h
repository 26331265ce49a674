// Owns the memo editor's error routine: turns the editor's error numbers into status
// messages, keeping quiet about the line limit while the reader's viewer waits.
#pragma once

#include <string_view>

namespace zr::screen {

// The message for an editor error number (1 to 4, anything else is "Unknown error").
std::string_view EditorErrorText(int errorNumber);
// Shows EditorErrorText through ShowStatus; error 4 is not shown while InViewerFlag is set.
void EditorErrorHandler(int errorNumber);

}  // namespace zr::screen
