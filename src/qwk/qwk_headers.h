// Owns the reading and writing of a QWK packet's HEADERS.DAT: ini-style sections, one per
// message, named by the hexadecimal byte offset of the message's header block in
// MESSAGES.DAT (lower case; "[80]" is the first message), each followed by "Key: value"
// lines (CR LF or LF). Keys seen: Utf8, Message-ID, In-Reply-To, WhenWritten,
// WhenImported, Subject, To, From or Sender, Conference, Tags. Pure functions over bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zr::qwk {

// One section's values by key, the keys lower case.
using QwkHeaderFields = std::map<std::string, std::string>;
// Every section by the offset it names.
using QwkHeaders = std::map<size_t, QwkHeaderFields>;

// Lines outside a section, lines without ':' and sections whose name is not a hexadecimal
// number are ignored; a key given twice keeps its first value.
QwkHeaders DecodeHeaders(std::span<const uint8_t> bytes);

// One line of the file (without its line end) as DecodeHeaders reads it, blanks trimmed:
// a section name with its offset, a name that is no hexadecimal number (the lines after it
// belong to no section), a value with its key in lower case, or anything else.
struct HeaderLine {
  enum class Kind { Other, Section, BadSection, Value };
  Kind kind = Kind::Other;
  size_t offset = 0;
  std::string key, value;
};
HeaderLine ParseHeaderLine(const std::string& raw);

// The value of `key` (lower case), if the section has it and it is not empty.
std::optional<std::string> HeaderValue(const QwkHeaderFields& fields, const std::string& key);
// True when the section says "Utf8: true" (or yes, or 1).
bool IsUtf8Message(const QwkHeaderFields& fields);
// The date and time of a WhenWritten value "YYYYMMDDHHMMSS..." as a day number and
// seconds; false when it does not start with a valid date and time.
bool ParseWhenWritten(const std::string& value, int32_t& day, int32_t& time);

// One section for a REP's HEADERS.DAT: "[offset in hex]" then the key and value lines.
void AppendHeaderSection(std::vector<uint8_t>& out, size_t offset,
                         const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace zr::qwk
