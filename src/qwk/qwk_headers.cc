/*
 * Takes HEADERS.DAT apart line by line and writes sections in the same form. ParseHeaderLine sorts
 * a single line into a kind, and DecodeHeaders strings the lines together by remembering the
 * section they fall in. HeaderValue, IsUtf8Message and ParseWhenWritten then interpret the values
 * of one section. Keys are lowered while parsing, so lookups must use lower case.
 */
#include "qwk/qwk_headers.h"

#include <cstdio>

#include "base/day_number.h"
#include "fields/text.h"
#include "qwk/qwk_control.h"

namespace zr::qwk {

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool ParseHex(const std::string& text, size_t& value) {
  // Twelve hexadecimal digits are 48 bits, so a 64-bit size_t cannot overflow. "80" gives 8, then
  // 8 * 16 + 0 = 128. After a failure the value may be half built, so the offset counts only for
  // Kind::Section.
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<size_t>(digit);
  }
  return true;
}

// The caller must have checked that the range lies in the text and holds only digits.
int Digits(const std::string& text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

HeaderLine ParseHeaderLine(const std::string& raw) {
  HeaderLine parsed;
  std::string line = fields::TrimBlanks(raw);
  // Tested before the colon, so "[a:b]" is a bad section name and not a value; "[]" is bad as
  // well.
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
    parsed.kind = ParseHex(fields::TrimBlanks(line.substr(1, line.size() - 2)), parsed.offset)
                      ? HeaderLine::Kind::Section
                      : HeaderLine::Kind::BadSection;
    return parsed;
  }
  size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return parsed;
  parsed.kind = HeaderLine::Kind::Value;
  parsed.key = LowerCase(fields::TrimBlanks(line.substr(0, colon)));
  // Later colons stay in the value: "Subject: Re: x" gives "Re: x".
  parsed.value = fields::TrimBlanks(line.substr(colon + 1));
  return parsed;
}

QwkHeaders DecodeHeaders(std::span<const uint8_t> bytes) {
  QwkHeaders headers;
  QwkHeaderFields* section = nullptr;
  for (const std::string& raw : SplitTextLines(bytes)) {
    HeaderLine line = ParseHeaderLine(raw);
    if (line.kind == HeaderLine::Kind::Section) {
      // Creates the section even if no value follows, or reopens an earlier one of the same
      // offset. The pointer stays good because a std::map does not move its elements when it
      // grows.
      section = &headers[line.offset];
    } else if (line.kind == HeaderLine::Kind::BadSection) {
      section = nullptr;
    } else if (line.kind == HeaderLine::Kind::Value && section != nullptr) {
      section->emplace(std::move(line.key), std::move(line.value));
    }
  }
  return headers;
}

std::optional<std::string> HeaderValue(const QwkHeaderFields& fields, const std::string& key) {
  auto found = fields.find(key);
  if (found == fields.end() || found->second.empty()) return std::nullopt;
  return found->second;
}

bool IsUtf8Message(const QwkHeaderFields& fields) {
  std::string value = LowerCase(HeaderValue(fields, "utf8").value_or(""));
  return value == "true" || value == "yes" || value == "1";
}

bool ParseWhenWritten(const std::string& value, int32_t& day, int32_t& time) {
  constexpr size_t kDigits = 14;  // YYYYMMDDHHMMSS
  // "20240131235959" splits into 2024, 01, 31 and 23, 59, 59; whatever follows the 14 digits is
  // ignored.
  if (value.size() < kDigits) return false;
  for (size_t i = 0; i < kDigits; ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  int hours = Digits(value, 8, 2), minutes = Digits(value, 10, 2), seconds = Digits(value, 12, 2);
  if (hours > 23 || minutes > 59 || seconds > 59) return false;
  int32_t d = base::DayNumber(Digits(value, 0, 4), static_cast<unsigned>(Digits(value, 4, 2)),
                              static_cast<unsigned>(Digits(value, 6, 2)));
  if (d == base::kInvalidDay) return false;
  // Set only after every check, so a refused value leaves the caller's day and time as they were.
  day = d;
  time = base::TimeOfDay(hours, minutes, seconds);
  return true;
}

void AppendHeaderSection(std::vector<uint8_t>& out, size_t offset,
                         const std::vector<std::pair<std::string, std::string>>& values) {
  char name[32];
  // Offset 128 is written as "[80]". With 16 digits the name takes 21 bytes including its
  // terminator, so it fits the buffer.
  std::snprintf(name, sizeof name, "[%zx]\r\n", offset);
  out.insert(out.end(), name, name + std::char_traits<char>::length(name));
  for (const auto& [key, value] : values) {
    std::string line = key + ": " + value + "\r\n";
    out.insert(out.end(), line.begin(), line.end());
  }
}

}  // namespace zr::qwk
