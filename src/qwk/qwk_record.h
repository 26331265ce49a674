// Owns turning one QWK message into the MessageRecord the base stores: the fields from
// HEADERS.DAT where it has them, else from the QWKE lines, else from the 25-byte header,
// cut to the record's 30 with the full values and the Message-ID / In-Reply-To in the
// kludge block at the top of the text (base/full_fields.h); the text converted by
// qwk_text.h. Pure function; relies on base/message_record.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/message_record.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_messages.h"

namespace zr::qwk {

struct QwkRecordContext {
  std::string bbsId;
  std::string userName;  // CONTROL.DAT line 7: mail to this name is addressed to "YOU"
  int32_t today = 0;
};

struct QwkRecord {
  base::MessageRecord record;
  bool cut = false;  // the text was cut to the base's limit
};

// `fields` is the message's HEADERS.DAT section (empty when there is none).
QwkRecord QwkMessageToRecord(const QwkMessage& message, const QwkHeaderFields& fields,
                             const std::string& conference, const QwkRecordContext& context);

// The conference of a download packet's message: bytes 123-124 checked against its
// HEADERS.DAT Conference number and the conferences CONTROL.DAT lists (ResolveConference).
uint16_t MessageConference(const QwkMessage& message, const QwkHeaderFields& fields,
                           const std::vector<uint16_t>& listed);

// The day number of a header date "MM-DD-YY" (00-79 are 20xx, 80-99 19xx), or -1.
int32_t ParseQwkDate(const std::string& date);
// The seconds of a header time "HH:MM", or 0 when it is not one.
int32_t ParseQwkTime(const std::string& time);

}  // namespace zr::qwk
