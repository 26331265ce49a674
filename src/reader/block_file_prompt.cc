// The block file prompt.
#include "reader/block_file_prompt.h"

#include "platform/directory.h"
#include "screen/entry.h"
#include "screen/file_tests.h"
#include "screen/windows.h"

namespace zr::reader {

// Asks for block file names in a small window and hands back a full path, or nothing when entry is
// abandoned. The write prompt loops until a name passes the create test, while the read prompt
// accepts the first answer untested. WriteBlockToAskedFile joins the write prompt to a view's
// block.
std::optional<std::string> AskBlockFileToWrite() {
  tui::Window& window = screen::OpenWindow(10, 10, 70, 12, "File Name to Write");
  screen::ShowWindow(window);
  std::string name;
  std::optional<std::string> result;
  for (;;) {
    window.GotoXY(1, 1);
    // The name keeps the case typed (names are case-sensitive here).
    if (!screen::EnterFileName(58, name, false, false, false)) break;
    if (name.empty()) continue;
    if (screen::CanCreateFile(name)) {
      result = platform::FullPath(name);
      break;
    }
    screen::ShowStatus("Invalid File Name!");
  }
  // Both ways out of the loop meet here, so the window is closed whether or not a name was
  // accepted.
  screen::CloseTopWindow();
  return result;
}

std::optional<std::string> AskBlockFileToRead() {
  tui::Window& window = screen::OpenWindow(10, 10, 70, 12, "File Name to Read");
  screen::ShowWindow(window);
  window.GotoXY(1, 1);
  std::string name;
  const bool entered = screen::EnterFileName(58, name, true, false, false);
  screen::CloseTopWindow();
  if (!entered) return std::nullopt;
  return platform::FullPath(name);
}

void WriteBlockToAskedFile(const tui::MemoView* view) {
  const std::optional<std::string> path = AskBlockFileToWrite();
  // The prompt has already run by now, so it appears even when view is null.
  if (!path || view == nullptr) return;
  switch (view->WriteBlock(*path)) {
    case tui::BlockWriteResult::kCreateFailed:
      screen::ShowStatus("Error creating block file ");
      break;
    case tui::BlockWriteResult::kWriteFailed:
      screen::ShowStatus("Error writing to block file");
      break;
    default:
      break;
  }
}

}  // namespace zr::reader
