// Owns the conversion of message texts between a QWK packet and the message base: QWK
// lines end in 0xE3 (some producers of UTF-8 texts end them in LF), the base's in CR LF
// with a closing byte 26 and at most 40000 bytes. Also the QWKE long-form lines
// "To: ...", "From: ...", "Subject: ..." at the top of a text (followed by an empty line),
// which carry values longer than the 25-byte header fields. Pure functions over bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/message_record.h"

namespace zr::qwk {

struct QwkeValues {
  std::optional<std::string> to, from, subject;
};

struct BaseText {
  std::vector<uint8_t> text;  // CR LF line ends, closed by 26, at most 40000 bytes
  QwkeValues qwke;            // the long-form lines taken out of the text
  bool cut = false;           // the text was longer than the base holds
};

// The 25-byte header values, used to recognise the QWKE lines that repeat them.
struct QwkHeaderValues {
  std::string to, from, subject;
};

// A QWK text (padding already removed) as the base stores it. 0xE3, LF and CR LF end a
// line; in a UTF-8 text (`utf8`, or unmarked but well-formed UTF-8 with a multi-byte
// character, tui::IsUtf8Text) 0xE3 followed by two continuation bytes is a character
// instead. (A code page 437 text with 0xE3 line ends is hardly ever well-formed UTF-8: a
// line end is followed by text or nothing, not by two bytes of 128 to 191.)
// QWKE lines at the top are taken out when the header field is the start of their value
// (case-blind), together with the empty line after them; kludge lines (^A, @) among or
// before them stay, at the top.
BaseText QwkToBaseText(std::span<const uint8_t> qwk, bool utf8, const QwkHeaderValues& header);

// A base text for a REP: the lines of `qwkeLines` first, then an empty line if there were
// any, then the text with every CR LF, lone CR or lone LF as a line end; the closing 26
// and whatever follows it left out. A code page 437 text ends its lines with 0xE3; a
// UTF-8 one (`utf8`) with LF, since there 0xE3 also starts every character from U+3000
// to U+3FFF.
std::vector<uint8_t> BaseToQwkText(std::span<const uint8_t> text,
                                   const std::vector<std::string>& qwkeLines, bool utf8 = false);

// `text` cut to at most `width` bytes; a UTF-8 text (`utf8`, or well-formed UTF-8) is not
// cut inside a character.
std::string CutText(const std::string& text, size_t width, bool utf8);

// Whether a stored message is UTF-8: its text (before the closing 26), its To, From or
// Subject is UTF-8 by tui::IsUtf8Text (a field cut inside its last character counts).
bool IsUtf8Record(const base::MessageRecord& record);

}  // namespace zr::qwk
