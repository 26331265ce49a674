// Owns appending the user's tag block (settings/tag_lines.h chooses the line and builds
// the block) to the text of a message written here, within the base's text limit.
#pragma once

#include "base/message_record.h"
#include "settings/tag_lines.h"

namespace zr::composer {

// Appends the tag block to `record`'s text: the text is cut at its first byte 26 (or
// taken whole when it has none) and the block, whose own 26 becomes the new end, is
// written there; TextLength follows. When the block would not fit in the 40000 text
// bytes, the block is left out: the text keeps what stood before its first 26, closed by
// a 26 (room allowing), and false is returned. Text before the first 26 is never cut.
// A UTF-8 text (`utf8`) gets the block, a code page 437 text in the tag-line file, in
// UTF-8, cleaned of control bytes like the rest of an outgoing text.
bool AppendTagLine(base::MessageRecord& record, const settings::TagLineSet& set,
                   const settings::RandomIndex& random, bool utf8 = false);
// settings::TagLines() and the program's generator.
bool AppendTagLine(base::MessageRecord& record, bool utf8 = false);

}  // namespace zr::composer
