// Owns the hand-over of a composition's text to the user's own editor ($VISUAL, else
// $EDITOR): the text goes to a private temporary file as UTF-8 with LF lines, the
// terminal is given back while the editor runs and taken again afterwards, and the file's
// text comes back into the composition (converted to code page 437, CR LF lines) and is
// told about when it breaks the line checks. Relies on the platform's child programs and
// temporary files, the terminal interface and the memo editor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tui/memo_view.h"

namespace zr::composer {

// The editor's argument vector from the environment: $VISUAL, else $EDITOR, split at
// blanks (no shell is involved); empty when neither names anything.
std::vector<std::string> ExternalEditorCommand();

// Runs the external editor over the text of `editor` and takes the result back.
void EditWithExternalEditor(tui::MemoView& editor, uint16_t lineLimit);

}  // namespace zr::composer
