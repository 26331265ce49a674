// Owns the hand-over of a composition's text to the user's own editor ($VISUAL, else
// $EDITOR, else Debian's `editor`, else `vi`): the text goes to a private temporary file
// as UTF-8 with LF lines and a final line end, the terminal is given back while the
// editor runs and taken again afterwards, and the file's text comes back into the
// composition in its encoding (a code page 437 message on a BBS that takes UTF-8 turns
// UTF-8 for a character the code page lacks), with CR LF lines; the count of characters
// that could not be kept is shown, and so is a broken line check. Relies on the
// platform's child programs and temporary files, the terminal interface and the memo
// editor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tui/memo_view.h"

namespace zr::composer {

// The editor's argument vector from the environment: $VISUAL, else $EDITOR, split at
// blanks (no shell is involved); when neither names anything, `editor` if it is on the
// PATH, else `vi`.
std::vector<std::string> ExternalEditorCommand();

// Runs the external editor over the text of `editor` and takes the result back.
void EditWithExternalEditor(tui::MemoView& editor, uint16_t lineLimit);

}  // namespace zr::composer
