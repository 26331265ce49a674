// Owns the quick scan: a scrolling list of the headers of every message with a key in
// index 1, in key order, one QuickScanLine each, painted field by field, with the cursor
// starting on the message the reader shows; Enter shows the picked message, Esc the one
// shown before. Relies on the message base's walk of index 1, the reader and the colour table.
#pragma once

#include <string>

#include "base/message_record.h"
#include "reader/reader_state.h"

namespace zr::reader {

// The 74 characters of a message's line: BbsId 9, Conference 10, blank, Subject 17,
// blank, From 17, blank, To 18.
std::string QuickScanLine(const base::MessageRecord& header);
// Paints the line at `row`: the cursor's line in "Quick Scan Selected Item Color", any
// other in five pieces of the field colours.
void PaintQuickScanLine(const std::string& line, int row, bool selected);

// Alt-Q.
void QuickScan(ReaderState& state);

}  // namespace zr::reader
