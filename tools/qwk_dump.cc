/*
 * Renders decoded QWK data as text, leaving the parsing to the qwk readers. Damage does not stop
 * the output: what was decoded is printed first, then a "#" line with the reason, and the flag
 * handed back is false. For messages, the offset of each one links it to its extra header values,
 * and those in turn decide how its text is decoded.
 */
#include "qwk_dump.h"

#include <sstream>

#include "qwk/qwk_control.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_messages.h"
#include "qwk/qwk_rep.h"
#include "qwk/qwk_text.h"

namespace zr::tools {

namespace {

// The text's lines as the base would store them (nothing taken out).
void DumpText(std::ostringstream& out, const std::vector<uint8_t>& text, bool utf8) {
  qwk::BaseText base = qwk::QwkToBaseText(text, utf8, {});
  // The text's last byte is dropped without a look at it, so the conversion has to end in 26 even
  // for an empty message.
  std::string lines(base.text.begin(), base.text.end() - 1);  // without the closing 26
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find("\r\n", start);
    std::string line = lines.substr(start, end - start);
    // A leading "." is doubled so that a text line holding only "." comes out as ".." and is not
    // taken for the line that ends the message.
    out << (line.starts_with(".") ? "." : "") << line << "\n";
    start = end + 2;
  }
  out << ".\n";
}

}  // namespace

std::string DumpQwkControl(const std::vector<uint8_t>& bytes, bool& ok) {
  std::ostringstream out;
  qwk::QwkControl control;
  std::string problem;
  ok = qwk::DecodeControl(bytes, control, problem) == qwk::ControlStatus::Ok;
  out << "BBS: " << control.bbsName << "\nSysop: " << control.sysop << "\nBBSID: " << control.bbsId
      << "\nUser: " << control.userName << "\n";
  for (const qwk::QwkConference& c : control.conferences) {
    out << "Conference " << c.number << ": " << c.name << "\n";
  }
  for (const std::string& name : control.textFiles) out << "Text file: " << name << "\n";
  if (!ok) out << "# CONTROL.DAT is damaged: " << problem << "\n";
  return out.str();
}

std::string DumpQwkMessages(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& headers,
                            bool rep, bool& ok) {
  std::ostringstream out;
  qwk::QwkHeaders sections = qwk::DecodeHeaders(headers);
  if (rep) out << "BBSID: " << qwk::DecodeRep(bytes).bbsId << "\n";
  qwk::QwkMessageReader reader(bytes);
  qwk::QwkMessage m;
  size_t count = 0;
  qwk::QwkReadStatus status;
  // The status is kept outside the loop because the value that ends it tells a normal end from
  // damage.
  while ((status = reader.Next(m)) == qwk::QwkReadStatus::Message) {
    ++count;
    out << "# offset " << m.offset << (m.deleted ? ", deleted" : "") << "\n";
    out << "Status: '" << m.status << "'\n";
    if (rep) {
      out << "Conference: " << m.number << "\n";
    } else {
      out << "Number: " << m.number << "\nConference: " << m.conference << "\n";
    }
    out << "To: " << m.to << "\nFrom: " << m.from << "\nSubject: " << m.subject
        << "\nDate: " << m.date << "\nTime: " << m.time << "\nReference: " << m.reference << "\n";
    // Extra header values are filed under the message's offset in the message file, not under its
    // number. They are listed apart from the fixed fields, so both the short and the full value
    // can be seen.
    const qwk::QwkHeaderFields& fields = sections[m.offset];
    for (const auto& [key, value] : fields) out << "Header " << key << ": " << value << "\n";
    out << "\n";
    DumpText(out, m.text, qwk::IsUtf8Message(fields));
  }
  ok = status == qwk::QwkReadStatus::End;
  if (!ok)
    out << "# " << qwk::DescribeDamage(status, reader.Position(), rep ? "the REP" : "MESSAGES.DAT")
        << "\n";
  // Counts the messages read before the end or the damage, deleted ones included.
  out << "# " << count << " messages\n";
  return out.str();
}

}  // namespace zr::tools
