// Owns the full-length header values and the thread identities of a stored message. The
// record's To, From and Subject hold 30 bytes; a packet may carry longer ones (a QWK BBS
// up to 1,024), which are kept as kludge lines at the very top of the stored text, one
// per fact, in this order where present:
//
//   ^ATo: <full To>             only when the To field is a shorter start of it
//   ^AFrom: <full From>         the same for From
//   ^ASubject: <full Subject>   the same for Subject
//   ^AMessage-ID: <id>          the message's own identity, whenever the packet gives one
//   ^AIn-Reply-To: <id>         the identity of the message it answers
//
// The reader, the composer, the quick scan and the searches read a record through these
// functions and never parse the block themselves. Relies on kludge_lines.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/message_record.h"

namespace zr::base {

inline constexpr std::string_view kToKey = "To";
inline constexpr std::string_view kFromKey = "From";
inline constexpr std::string_view kSubjectKey = "Subject";
inline constexpr std::string_view kMessageIdKey = "Message-ID";
inline constexpr std::string_view kInReplyToKey = "In-Reply-To";
// The longest value kept in a kludge line; longer ones are cut.
inline constexpr size_t kMaxFullValueLength = 1024;

// The full values of a message, as a packet or the composer gives them ("" = none).
struct FullValues {
  std::string to, from, subject;
  std::string messageId, inReplyTo;
};

// The full To, From and Subject of a record: the kludge value when the field is a shorter
// start of it, else the field itself.
std::string FullTo(const MessageRecord& record);
std::string FullFrom(const MessageRecord& record);
std::string FullSubject(const MessageRecord& record);
// All five of a record.
FullValues FullValuesOf(const MessageRecord& record);
// The same from a header's fields and a stored text (up to its 26 or its end).
FullValues FullValuesOf(const MessageRecord& header, std::string_view text);
// The text's offset past the kludge block at its top.
size_t BodyStart(std::string_view text);

// The message's own identity: the ^A Message-ID line, else an @MSGID line; "" for none.
std::string MessageIdOf(const MessageRecord& record);
// The identity of the message it answers: ^A In-Reply-To, else @REPLY; "" for none.
std::string InReplyToOf(const MessageRecord& record);

// The text after the kludge block at its top (^A and @ lines), closing 26 included: what
// the reader shows rendered, what Save, a quote and a REP take. A message written here
// (Number "(NEW)") has only this program's ^A lines there: an @ line at the top of its
// text is the user's ("@JOHN: thanks") and stays in the body.
std::span<const uint8_t> MessageBody(const MessageRecord& record);

// `value` cut to at most `width` bytes; in UTF-8 (`utf8`) never inside a character.
std::string CutValue(std::string_view value, size_t width, bool utf8);
// True when `value` is well-formed UTF-8 holding at least one multi-byte character (a
// code page 437 value hardly ever is).
bool IsUtf8Value(std::string_view value);

// Puts the block for `full` at the top of the record's text, whose fields are filled
// already: a full field only when the record's field is a shorter start of it, the
// identities whenever given; each value cut to kMaxFullValueLength (UTF-8 aware with
// `utf8`). The text stays within kMaxTextLength: a body that no longer fits is cut at the
// end and its last line closed; returns true when that happened.
bool AddFullValues(MessageRecord& record, const FullValues& full, bool utf8);

}  // namespace zr::base
