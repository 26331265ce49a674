// Owns the two ways into a composition: StartReply, which answers the reader's current
// message, and StartNewMessage, which lets the user choose BBS and conference first; and
// the header each of them builds. Both let the user edit the header before the text and
// show the reader's current message again afterwards. Relies on the reader's state, the
// BBS list and conference files, the header screen and ComposeMessage.
#pragma once

#include <string>

#include "base/message_record.h"
#include "reader/reader_state.h"

namespace zr::composer {

// The longest To and Subject a composition for `bbsId` takes: 71 for a QWK BBS (the
// QWKE limit; stored in full beside the 30-byte fields), else the record's 30.
int NameLimitOf(const std::string& bbsId);

// The header of a reply to `answered` (text: the single byte 26): To its full From, its
// subject kept; for a QWK BBS "Re: " before the full subject (unless it starts with one),
// both cut to NameLimitOf.
base::MessageRecord ReplyHeader(const base::MessageRecord& answered);
// The header of a new message to `bbsId`, conference `conference`.
base::MessageRecord NewMessageHeader(const std::string& bbsId, const std::string& conference);

// Alt-R in the reader: "You can't reply to (NEW) Mail!" unless the message's Number is a
// number other than 0.
void StartReply(reader::ReaderState& state);
// Alt-E in the reader.
void StartNewMessage(reader::ReaderState& state);

}  // namespace zr::composer
