// Owns the reading of a QWK packet's CONTROL.DAT: text lines (CR LF, or LF) that describe
// the BBS, the user and the conferences. Pure function over bytes.
//
//   line  what it holds
//   1     BBS name
//   2     city
//   3     phone
//   4     sysop
//   5     "serial,BBSID"
//   6     "MM-DD-YYYY,HH:MM:SS" of the packet (seconds may be missing)
//   7     the user's name (upper case)
//   8     menu name
//   9     a number (often 0)
//   10    total messages in the packet (often 0: not relied on)
//   11    number of conferences minus 1
//   then  two lines per conference: its number (0 to 65535), its name
//   then  optionally the names of the welcome, news and goodbye files
//
// A file of fewer than 11 lines, a conference count that is not a number, or a
// conference number that is not one (some producers list names only) is damaged: the
// lines read before the damage are kept, the conference list is not trusted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zr::qwk {

struct QwkConference {
  uint16_t number = 0;
  std::string name;
  bool operator==(const QwkConference&) const = default;
};

struct QwkControl {
  std::string bbsName;
  std::string sysop;
  std::string bbsId;     // line 5 after the comma, trimmed
  std::string userName;  // line 7, trimmed
  // Line 10: the messages in the packet as its producer counted them; 0 when not filled
  // in (many producers leave it 0) or not a number.
  uint32_t totalMessages = 0;
  std::vector<QwkConference> conferences;
  // The welcome, news and goodbye files named after the conferences (empty names left out).
  std::vector<std::string> textFiles;
};

enum class ControlStatus {
  Ok,
  Damaged,  // `problem` says what is wrong; the conference list must not be used
};

// The most conferences a CONTROL.DAT may announce (conference numbers are 16 bits).
constexpr size_t kMaxQwkConferences = 65536;

ControlStatus DecodeControl(std::span<const uint8_t> bytes, QwkControl& control,
                            std::string& problem);

// The text lines of a QWK text file: split at CR LF or LF, a last line without its end
// kept.
std::vector<std::string> SplitTextLines(std::span<const uint8_t> bytes);

}  // namespace zr::qwk
