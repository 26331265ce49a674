/*
 * Turns editable text into conference records and messages, and the bytes of conference listings,
 * messages and mail requests into readable text. The parsers split the text into lines, fill a
 * record field by field with width and range checks, and return an empty string or the first error
 * with its line number; what was parsed before the error stays in the output vector. The dumps
 * write conferences and messages with the same field names and separators, put remarks on lines
 * that begin with #, and report damage through `ok`. DumpText alone has no such result, and
 * ReportBytes just sets line ends.
 */
#include "packet_text.h"

#include <cstdio>
#include <sstream>

#include "base/day_number.h"
#include "door/conference_listing.h"
#include "door/mail_request.h"

namespace zr::tools {

namespace {

// Drops the line feed and one carriage return before it, so both kinds of line end read alike. A
// final line feed adds no empty line: "a\r\n\nb\n" gives a, an empty line and b.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string AtLine(size_t index, const std::string& what) {
  return "line " + std::to_string(index + 1) + ": " + what;
}

bool IsSkipped(const std::string& line) {
  return line.empty() || line[0] == '#';
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool ParseYesNo(const std::string& value, uint8_t& flag) {
  if (value == "yes") return flag = 1, true;
  if (value == "no") return flag = 0, true;
  return false;
}

bool ParseDate(const std::string& value, int32_t& day) {
  int y = 0;
  unsigned m = 0, d = 0;
  char extra = 0;
  // The trailing %c catches leftovers: 1999-12-31 fills three values, while 1999-12-31x fills four
  // and is refused.
  if (std::sscanf(value.c_str(), "%d-%u-%u%c", &y, &m, &d, &extra) != 3) return false;
  day = base::DayNumber(y, m, d);
  return day != base::kInvalidDay;
}

bool ParseTime(const std::string& value, int32_t& time) {
  int h = 0, m = 0, s = 0;
  char extra = 0;
  if (std::sscanf(value.c_str(), "%d:%d:%d%c", &h, &m, &s, &extra) != 3) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  time = base::TimeOfDay(h, m, s);
  return true;
}

// Sets a string field after checking its width.
std::string SetString(std::string& field, size_t width, const std::string& value) {
  if (value.size() > width) return "longer than " + std::to_string(width) + " characters";
  field = value;
  return "";
}

// Returns an empty string when the field was set, otherwise the reason without a line number,
// which the caller adds. Names must match in case, and a field given twice keeps the later value.
std::string SetField(PacketMessage& m, const std::string& name, const std::string& value) {
  base::MessageRecord& r = m.record;
  if (name == "Conference") return SetString(r.Conference, 15, value);
  if (name == "To") return SetString(r.To, 30, value);
  if (name == "From") return SetString(r.From, 30, value);
  if (name == "Subject") return SetString(r.Subject, 30, value);
  if (name == "Number") return SetString(r.Number, 10, value);
  if (name == "Reference") return SetString(r.Reference, 10, value);
  if (name == "Date") return ParseDate(value, r.Date) ? "" : "not a date YYYY-MM-DD";
  if (name == "Time") return ParseTime(value, r.Time) ? "" : "not a time HH:MM:SS";
  if (name == "Private") return ParseYesNo(value, r.Security) ? "" : "not yes or no";
  if (name == "Read") return ParseYesNo(value, r.ReadFlag) ? "" : "not yes or no";
  if (name == "Echo") {
    if (value == "none") {
      m.form = door::HeaderForm::Short;
      r.EchoFlag = door::kEchoNotTold;
      return "";
    }
    // Set again here because an earlier "Echo: none" in the same message may have chosen the short
    // header.
    m.form = door::HeaderForm::Long;
    return ParseYesNo(value, r.EchoFlag) ? "" : "not yes, no or none";
  }
  return "unknown field \"" + name + "\"";
}

PacketMessage DefaultMessage() {
  PacketMessage m;
  m.record.To = "ALL";
  m.record.From = "SYSOP";
  m.record.Reference = "0";
  m.record.Date = base::Today();
  m.record.EchoFlag = 1;
  return m;
}

}  // namespace

std::string ParseConferenceList(const std::string& text,
                                std::vector<bbs::ConferenceRecord>& conferences) {
  auto lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsSkipped(lines[i])) continue;
    // The first bar divides the line, so Main|A|B has the description A|B.
    size_t bar = lines[i].find('|');
    if (bar == std::string::npos) return AtLine(i, "expected Name|Description");
    bbs::ConferenceRecord c;
    std::string error = SetString(c.Name, bbs::kConferenceNameWidth, Trim(lines[i].substr(0, bar)));
    if (error.empty()) {
      error = SetString(c.Description, bbs::kConferenceDescriptionWidth,
                        Trim(lines[i].substr(bar + 1)));
    }
    if (!error.empty()) return AtLine(i, error);
    conferences.push_back(c);
  }
  return "";
}

// Reads blocks of field lines, an empty line, and body lines up to a line holding a single dot.
// Between blocks, empty lines and # lines are skipped; in a body both are text.
std::string ParseMessages(const std::string& text, std::vector<PacketMessage>& messages) {
  auto lines = SplitLines(text);
  size_t i = 0;
  while (i < lines.size()) {
    if (IsSkipped(lines[i])) {
      ++i;
      continue;
    }
    PacketMessage m = DefaultMessage();
    for (; i < lines.size() && !lines[i].empty(); ++i) {
      size_t colon = lines[i].find(':');
      if (colon == std::string::npos) return AtLine(i, "expected Field: value");
      std::string error =
          SetField(m, Trim(lines[i].substr(0, colon)), Trim(lines[i].substr(colon + 1)));
      if (!error.empty()) return AtLine(i, error);
    }
    std::vector<uint8_t> body;
    // Steps over the empty line first. When the fields ran to the end of the text, `i` is then
    // past the size, which is why the test after the loop is >= and not ==.
    for (++i; i < lines.size() && lines[i] != "."; ++i) {
      // A line that starts with two dots loses one, so two dots stand for a body line of one dot
      // and do not close the text.
      const std::string& line = lines[i].rfind("..", 0) == 0 ? lines[i].substr(1) : lines[i];
      body.insert(body.end(), line.begin(), line.end());
      body.push_back(13);
      body.push_back(10);
    }
    if (i >= lines.size()) return AtLine(i - 1, "message text not closed by a line \".\"");
    ++i;
    body.push_back(base::kEndOfText);
    // The closing byte 26 and the CR LF pairs count towards the limit. `i` has moved on, so i - 1
    // is the line with the dot.
    if (body.size() > base::kMaxTextLength) return AtLine(i - 1, "text longer than 40000 bytes");
    m.record.SetText(std::move(body));
    messages.push_back(std::move(m));
  }
  return "";
}

// Puts a carriage return before a line feed that lacks one: "a\nb\r\n" becomes a 13 10 b 13 10.
// Asking for i == 0 first keeps text[i - 1] inside the text.
std::vector<uint8_t> ReportBytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) bytes.push_back(13);
    bytes.push_back(static_cast<uint8_t>(text[i]));
  }
  return bytes;
}

namespace {

std::string DateText(int32_t day) {
  base::CivilDate date;
  if (!base::DateOfDay(day, date)) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", date.year, date.month, date.day);
  return text;
}

// Returns an empty string for a time outside the day, which the caller turns into a remark. 45296
// gives 12:34:56: 45296 / 3600 is 12, 754 % 60 is 34, and 56 is left.
std::string TimeText(int32_t time) {
  if (time < 0 || time >= base::kSecondsPerDay) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time / 3600, time / 60 % 60, time % 60);
  return text;
}

std::string FlagText(uint8_t flag) {
  return flag == 0 ? "no" : flag == 1 ? "yes" : "";
}

void DumpOneMessage(std::ostringstream& out, const base::MessageRecord& r, door::HeaderForm form,
                    size_t offset) {
  out << "# offset " << offset << ", " << (form == door::HeaderForm::Short ? "143" : "144")
      << "-byte header, TextLength " << r.TextLength
      << (r.HasEmptyText() ? " (empty: skipped on import)" : "") << "\n";
  out << "Conference: " << r.Conference << "\nTo: " << r.To << "\nFrom: " << r.From
      << "\nSubject: " << r.Subject << "\nNumber: " << r.Number << "\nReference: " << r.Reference
      << "\n";
  std::string date = DateText(r.Date), time = TimeText(r.Time);
  if (date.empty())
    out << "# Date is not a valid day number: " << r.Date << "\n";
  else
    out << "Date: " << date << "\n";
  if (time.empty())
    out << "# Time is out of range: " << r.Time << "\n";
  else
    out << "Time: " << time << "\n";
  // Any value but 0 counts as private, while a message counts as read just when its flag is 1. An
  // echo flag other than 0 or 1 leaves the value blank.
  out << "Private: " << (r.Security ? "yes" : "no") << "\nRead: " << FlagText(r.ReadFlag == 1)
      << "\nEcho: " << (form == door::HeaderForm::Short ? "none" : FlagText(r.EchoFlag)) << "\n\n";
  std::string text(r.Text.begin(), r.Text.end());
  if (!text.empty() && text.back() == char(base::kEndOfText))
    text.pop_back();
  else
    out << "# text is not closed by byte 26\n";
  // Reverses what ParseMessages does with dots: a line .x is written as ..x and one dot as two, so
  // no body line can be taken for the closing dot.
  for (const std::string& line : SplitLines(text))
    out << (line.rfind('.', 0) == 0 ? "." : "") << line << "\n";
  out << ".\n\n";
}

}  // namespace

std::string DumpListing(const std::vector<uint8_t>& bytes, bool& ok) {
  std::ostringstream out;
  door::ConferenceListing listing;
  ok = door::DecodeConferenceListing(bytes, listing, SIZE_MAX) == door::ListingStatus::Ok;
  if (!ok) {
    out << "# damaged listing of " << bytes.size()
        << " bytes: the header or the last 87-byte entry is cut short\n";
    return out.str();
  }
  if (listing.header) {
    out << "# ListingHeader: DoorFormat " << int(listing.header->DoorFormat) << ", MaxMessageLines "
        << listing.header->MaxMessageLines << "\n";
  } else {
    out << "# no ListingHeader: DoorFormat 0, MaxMessageLines 99\n";
  }
  out << "# " << listing.entries.size() << " conferences\n";
  for (const auto& entry : listing.entries) out << entry.Name << "|" << entry.Description << "\n";
  return out.str();
}

std::string DumpMessages(const std::vector<uint8_t>& bytes, door::HeaderForm form, bool& ok) {
  std::ostringstream out;
  door::DoorMessageReader reader(bytes, form);
  size_t count = 0;
  ok = true;
  for (;;) {
    // Taken before Next, which moves the position, so a remark names the place where the message
    // starts.
    size_t offset = reader.Position();
    base::MessageRecord r;
    door::ReadStatus status = reader.Next(r);
    if (status == door::ReadStatus::Message) {
      DumpOneMessage(out, r, reader.LastForm(), offset);
      ++count;
      continue;
    }
    if (status == door::ReadStatus::TooLong) {
      out << "# offset " << offset << ": TextLength over 40000, the rest is unreadable\n";
      ok = false;
    } else if (status == door::ReadStatus::Truncated) {
      out << "# offset " << offset << ": the file ends inside a message\n";
      ok = false;
    } else if (reader.Position() < bytes.size()) {
      out << "# one stray byte " << int(bytes.back()) << " after the last message\n";
    }
    break;
  }
  out << "# " << count << " messages\n";
  return out.str();
}

std::string DumpMailRequest(const std::vector<uint8_t>& bytes, bool& ok) {
  static const char* const kRequestNames[] = {"No Mail", "All New Mail", "Your New Mail",
                                              "Last N Messages", "Your Mail from Last N Messages"};
  std::ostringstream out;
  std::vector<door::MailRequestEntry> entries;
  size_t errorAt = 0;
  door::MailRequestStatus status = door::DecodeMailRequest(bytes, entries, errorAt);
  // Entries decoded before any damage are printed too, since the status is looked at after the
  // loop.
  for (const auto& entry : entries) {
    out << entry.name << ":";
    for (const auto& code : entry.codes) {
      out << " " << int(code.code);
      if (code.code == door::kSetPointer) out << " " << code.count;
    }
    door::DecodedRequest request;
    if (door::RequestOfCodes(entry.codes, request)) {
      // The names are indexed by the request type, so their order must follow its values, 0 to 4.
      out << "  = " << kRequestNames[request.requestType];
      if (request.requestType >= bbs::kLastMessages) out << ", N = " << request.requestCount;
      out << (request.updatePointer ? ", reset read pointer" : "");
    } else {
      out << "  = not a request the reader writes";
    }
    out << "\n";
  }
  ok = status == door::MailRequestStatus::Ok;
  if (!ok) out << "# damaged at offset " << errorAt << "\n";
  out << "# " << entries.size() << " requests\n";
  return out.str();
}

std::string DumpText(const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  size_t lines = 0;
  // The comparison adds 1 or 0. The count is of line feeds, so a last line without one is written
  // below but not counted.
  for (char c : text) lines += c == '\n';
  std::ostringstream out;
  out << "# " << bytes.size() << " bytes, " << lines << " line feeds\n";
  for (const std::string& line : SplitLines(text)) out << line << "\n";
  return out.str();
}

}  // namespace zr::tools
