// The line checks at the end of a composition.
#include "composer/exit_checks.h"

namespace zr::composer {

std::optional<std::string> ExitCheckFailure(const tui::MemoView& editor, uint16_t lineLimit) {
  for (int line = 0; line < editor.LineCount(); ++line) {
    if (editor.LineCells(line) > kLongestStoredLine) {
      return "Error: Some lines are longer than 72 characters!";
    }
  }
  // A BBS without a limit (0) takes the editor's own largest count.
  const int limit = lineLimit == 0 ? 32767 : lineLimit;
  if (editor.LineCount() > limit) {
    return "Message has more than " + std::to_string(lineLimit) + " lines!";
  }
  return std::nullopt;
}

}  // namespace zr::composer
