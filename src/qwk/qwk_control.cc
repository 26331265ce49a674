/*
 * Turns the text of CONTROL.DAT into a QwkControl. DecodeControl clears the result, splits the
 * bytes with SplitTextLines and reads the fields at fixed line positions first, so they survive
 * when a later check finds damage. From the conference count on it walks forward with one index,
 * through the number and name pairs and then the text file names.
 */
#include "qwk/qwk_control.h"

#include "fields/text.h"

namespace zr::qwk {

namespace {

constexpr size_t kTotalMessagesLine = 9;     // 0-based index of line 10
constexpr size_t kConferenceCountLine = 10;  // 0-based index of line 11
constexpr size_t kTextFileNames = 3;

// A whole decimal number of at most five digits (blanks around it allowed).
bool ParseSmallNumber(const std::string& line, uint32_t& value) {
  std::string text = fields::TrimBlanks(line);
  // Five digits keep the value at 99999 or less, so it cannot overflow; callers check the narrower
  // ranges.
  if (text.empty() || text.size() > 5) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitTextLines(std::span<const uint8_t> bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = bytes[i];
    if (b == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      // A moved-from string has no certain content, so it is cleared before reuse.
      line.clear();
    } else {
      line.push_back(static_cast<char>(b));
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // After a closing LF nothing is left over, so no empty last line is added.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

ControlStatus DecodeControl(std::span<const uint8_t> bytes, QwkControl& control,
                            std::string& problem) {
  control = QwkControl{};
  std::vector<std::string> lines = SplitTextLines(bytes);
  auto line = [&](size_t index) { return index < lines.size() ? lines[index] : std::string(); };

  control.bbsName = fields::TrimBlanks(line(0));
  control.sysop = fields::TrimBlanks(line(3));
  std::string serialAndId = line(4);
  size_t comma = serialAndId.find(',');
  if (comma != std::string::npos) control.bbsId = fields::TrimBlanks(serialAndId.substr(comma + 1));
  control.userName = fields::TrimBlanks(line(6));
  if (uint32_t total = 0; ParseSmallNumber(line(kTotalMessagesLine), total)) {
    control.totalMessages = total;
  }

  if (lines.size() <= kConferenceCountLine) {
    problem = "it has only " + std::to_string(lines.size()) + " lines";
    return ControlStatus::Damaged;
  }
  uint32_t countLess1 = 0;
  // A count line of 65535 still passes, as it means 65536 conferences.
  if (!ParseSmallNumber(lines[kConferenceCountLine], countLess1) ||
      countLess1 + 1 > kMaxQwkConferences) {
    problem = "line 11 holds no conference count";
    return ControlStatus::Damaged;
  }
  size_t next = kConferenceCountLine + 1;
  // The line holds the count less one, hence `<=`: "2" reads three pairs, at indexes 11 to 16, and
  // leaves `next` at 17.
  for (uint32_t i = 0; i <= countLess1; ++i, next += 2) {
    uint32_t number = 0;
    if (next + 1 >= lines.size()) {
      problem = "it ends inside the list of conferences";
      return ControlStatus::Damaged;
    }
    if (!ParseSmallNumber(lines[next], number) || number > UINT16_MAX) {
      problem = "line " + std::to_string(next + 1) + " holds no conference number";
      return ControlStatus::Damaged;
    }
    control.conferences.push_back({static_cast<uint16_t>(number), lines[next + 1]});
  }
  // A blank name uses up one of the three places but is not stored, so an entry's position does
  // not tell which file it is.
  for (size_t i = 0; i < kTextFileNames && next + i < lines.size(); ++i) {
    std::string name = fields::TrimBlanks(lines[next + i]);
    if (!name.empty()) control.textFiles.push_back(name);
  }
  return ControlStatus::Ok;
}

}  // namespace zr::qwk
