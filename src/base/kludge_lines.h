// Owns the kludge lines at the top of a stored message text: the machinery a packet or
// this program puts before the body, which the reader hides and the thread index reads.
// Two forms, each a whole line ended by CR LF (LF or CR alone are taken too):
//
//   form  line                      written by
//   ^A    byte 1, key, ":" or " ", value   this program (the full To, From, Subject and the
//                                    Message-ID / In-Reply-To of a message, keys "To",
//                                    "From", "Subject", "Message-ID", "In-Reply-To"),
//                                    FidoNet software ("MSGID", "REPLY", "TZUTC", "PID")
//   @     "@", key, ":", value       QWK doors ("@MSGID", "@REPLY", "@TZ", "@VIA")
//
// A key is 1 to 32 letters, digits, "-" and "_"; one blank after the colon (or the blank
// that ends a ^A key) is not part of the value. The block ends at the first line of
// neither form. Pure functions over bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr::base {

enum class KludgeForm : char { kControlA = '\x01', kAtSign = '@' };

struct KludgeLine {
  KludgeForm form;
  std::string_view key;    // as written, case kept
  std::string_view value;  // the rest of the line, without its line end
};

struct TextKludges {
  std::vector<KludgeLine> lines;  // in the order of the text; views into the text read
  size_t bodyStart = 0;           // the offset of the first byte after the block
};

// The kludge block at the top of `text` (the views point into `text`).
TextKludges ReadKludges(std::string_view text);

// The value of the first line of `form` whose key is `key` (case-blind), if any.
std::optional<std::string_view> FindKludge(const TextKludges& kludges, KludgeForm form,
                                           std::string_view key);

// One ^A line as this program writes it: byte 1, key, ": ", value, CR LF. Line-end bytes
// in `value` would end the line early, so each CR and LF there becomes a blank.
std::string MakeKludgeLine(std::string_view key, std::string_view value);

}  // namespace zr::base
