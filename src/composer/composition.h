// Owns a composition, the message being written: its whole record (the header and the
// text the editor works in), the editor state over that text and the line limit of its
// BBS; and ComposeMessage, the editing pass that ends by storing or discarding the
// message or by suspending it onto a new reader level (What, Another), from which the
// reader resumes it. Relies on the reader's state and levels, the memo editor, the
// message base and the tag lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/message_record.h"
#include "reader/reader_state.h"
#include "tui/memo_view.h"

namespace zr::composer {

struct Composition {
  base::MessageRecord message;          // Text is the editor's buffer
  std::optional<tui::MemoView> editor;  // over message.Text; kept while suspended
  uint16_t lineLimit = 99;              // of message.BbsId, looked up again as it may change
  // A save whose add went through but whose flush failed: the record added (with its tag
  // block) and the message it was made from, so that saving again makes that record
  // durable instead of adding it once more.
  base::RecordRef addedRef = 0;
  base::MessageRecord added;
  base::MessageRecord written;
  bool utf8 = false;      // the text and header are UTF-8, else code page 437
  std::string inReplyTo;  // the Message-ID of the message answered, "" for none
};

// Runs the editor over the composition until it is stored, discarded or suspended. A
// fresh start sets the editor up; resuming keeps cursor, block and modified flag.
void ComposeMessage(reader::ReaderState& state, std::unique_ptr<Composition> composition,
                    bool resuming);

// The editor over the composition's text in the current window layout (top row 1 while
// the reader's header is hidden, else 10); cursor at the start, no block, not modified.
void SetUpEditor(const reader::ReaderState& state, Composition& composition);

// The message as stored: the tag block appended, the read flag as configured; for a QWK
// BBS To and Subject cut to their fields with the full values (and the Message-ID
// answered) in kludge lines at the top of the text.
base::MessageRecord StoredForm(const Composition& composition);

// The composition's header in the reader's header window, drawn without entering it.
void DrawCompositionHeader(const reader::ReaderState& state, Composition& composition);

}  // namespace zr::composer
