/*
 * Builds a base record from one parsed QWK message in a single pass through QwkMessageToRecord,
 * with the small functions as its parsers and choosers. The encoding is settled first, then the
 * text is converted, since that conversion also yields the QWKE values the choice of To, From and
 * Subject needs. Full values are gathered beside the record and put into its text last.
 */
#include "qwk/qwk_record.h"

#include "base/day_number.h"
#include "base/full_fields.h"
#include "base/kludge_lines.h"
#include "fields/text.h"
#include "qwk/qwk_text.h"

namespace zr::qwk {

namespace {

// Leaves `value` untouched on failure; a text that ends too early fails before a byte is read.
bool TwoDigits(const std::string& text, size_t at, int& value) {
  if (at + 2 > text.size()) return false;
  char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  value = (a - '0') * 10 + (b - '0');
  return true;
}

// Presence decides, not content: a HEADERS.DAT value that is there but empty still wins over the
// later sources.
std::string Pick(const std::optional<std::string>& header, const std::optional<std::string>& qwke,
                 const std::string& field) {
  if (header) return *header;
  if (qwke) return *qwke;
  return field;
}

// True when `to` names the user, case-blind; a name longer than the 25-byte header field
// also when `to` is that field cut short.
bool NamesUser(const std::string& to, const std::string& user) {
  if (user.empty() || to.empty()) return false;
  std::string a = fields::UpperCase(to), b = fields::UpperCase(user);
  // The length test keeps a short name from matching as a prefix: ANN is not ANNA, but 25 bytes
  // that begin a 30-byte user name are taken as that user.
  return a == b || (a.size() == qwk::kNameWidth && b.size() > a.size() && b.starts_with(a));
}

}  // namespace

uint16_t MessageConference(const QwkMessage& message, const QwkHeaderFields& fields,
                           const std::vector<uint16_t>& listed) {
  std::optional<uint16_t> ascii;
  if (std::optional<std::string> named = HeaderValue(fields, "conference")) {
    // A value that is no number leaves `ascii` empty, so it is judged as if the key were absent.
    ascii = ParseConferenceNumber(*named);
  }
  return ResolveConference(message.conference, ascii, listed);
}

int32_t ParseQwkDate(const std::string& date) {
  int month = 0, day = 0, year = 0;
  // Only the digit pairs at 0, 3 and 6 are looked at, so 12/31/99 reads the same as 12-31-99.
  if (!TwoDigits(date, 0, month) || !TwoDigits(date, 3, day) || !TwoDigits(date, 6, year)) {
    return base::kInvalidDay;
  }
  year += year < 80 ? 2000 : 1900;
  return base::DayNumber(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

int32_t ParseQwkTime(const std::string& time) {
  int hours = 0, minutes = 0;
  if (!TwoDigits(time, 0, hours) || !TwoDigits(time, 3, minutes) || hours > 23 || minutes > 59) {
    return 0;
  }
  return base::TimeOfDay(hours, minutes, 0);
}

QwkRecord QwkMessageToRecord(const QwkMessage& message, const QwkHeaderFields& fields,
                             const std::string& conference, const QwkRecordContext& context) {
  bool utf8 = IsUtf8Message(fields);
  BaseText text = QwkToBaseText(message.text, utf8, {message.to, message.from, message.subject});
  std::optional<std::string> sender = HeaderValue(fields, "from");
  if (!sender) sender = HeaderValue(fields, "sender");

  QwkRecord result;
  base::MessageRecord& r = result.record;
  r.Conference = conference;
  base::FullValues full;
  full.to = fields::TrimBlanks(Pick(HeaderValue(fields, "to"), text.qwke.to, message.to));
  full.from = fields::TrimBlanks(Pick(sender, text.qwke.from, message.from));
  full.subject =
      fields::TrimBlanks(Pick(HeaderValue(fields, "subject"), text.qwke.subject, message.subject));
  r.To =
      NamesUser(full.to, context.userName) ? "YOU" : CutText(full.to, base::field::kToWidth, utf8);
  r.From = CutText(full.from, base::field::kFromWidth, utf8);
  r.Subject = CutText(full.subject, base::field::kSubjectWidth, utf8);
  // The identities from HEADERS.DAT, else from the packet's own @ kludges (which stay).
  const std::string_view bytes(reinterpret_cast<const char*>(text.text.data()), text.text.size());
  const base::TextKludges kludges = base::ReadKludges(bytes);
  full.messageId =
      HeaderValue(fields, "message-id")
          .value_or(std::string(
              base::FindKludge(kludges, base::KludgeForm::kAtSign, "MSGID").value_or("")));
  full.inReplyTo =
      HeaderValue(fields, "in-reply-to")
          .value_or(std::string(
              base::FindKludge(kludges, base::KludgeForm::kAtSign, "REPLY").value_or("")));
  r.Number = message.number.substr(0, base::field::kNumberWidth);
  r.Reference = message.reference.empty() ? "0" : message.reference;
  r.Date = ParseQwkDate(message.date);
  r.Time = ParseQwkTime(message.time);
  if (std::optional<std::string> when = HeaderValue(fields, "whenwritten")) {
    ParseWhenWritten(*when, r.Date, r.Time);
  }
  r.Security = IsPrivateStatus(message.status) ? 1 : 0;
  r.ReadFlag = IsReadStatus(message.status) ? 1 : 0;
  r.EchoFlag = 2;
  r.ImportDate = context.today;
  r.BbsId = context.bbsId;
  // Moved only now because `bytes` looks into this buffer; the identities found there are already
  // copied into `full`.
  r.SetText(std::move(text.text));
  // AddFullValues stands left of the || so that it runs even when the text was already cut, and
  // after SetText because it adds to that text.
  result.cut = base::AddFullValues(r, full, utf8) || text.cut;
  return result;
}

}  // namespace zr::qwk
