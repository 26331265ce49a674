// Owns the ANSI escape sequences found in BBS message texts: where a sequence starting with
// ESC ends, whether it selects graphic rendition (SGR), and the colour state SGR builds
// (the 16 colours, bold as bright, blink, reset) as a PC text attribute. Pure functions of
// bytes; the text layout relies on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zr::tui {

struct AnsiStyle {
  int8_t foreground = -1;  // PC colour 0..15 (blue = 1, red = 4); -1 keeps the text's own
  int8_t background = -1;  // PC colour 0..7
  bool bold = false;       // shown as the bright form of the foreground
  bool blink = false;
  bool operator==(const AnsiStyle&) const = default;

  // The attribute of text in this style over the text's own attribute `base`.
  uint8_t Apply(uint8_t base) const;
};

struct EscapeSequence {
  size_t length = 0;  // bytes from the ESC, the ESC included; 0 when `at` holds no ESC
  bool sgr = false;   // ESC [ parameters m
};

// The sequence starting at `at`: CSI (ESC [ parameters, intermediates, final byte), string
// commands (OSC, DCS, SOS, PM, APC, up to BEL or ESC \), and two-byte escapes with their
// intermediates. A sequence never takes a line break or other control byte it cannot
// hold: it ends before it, unfinished. A lone ESC is a sequence of one byte.
EscapeSequence ParseEscape(std::string_view bytes, size_t at);

// Applies the parameters of an SGR sequence (the bytes between "ESC [" and "m"):
// 0 or none resets, 1 bold, 22 normal, 5 and 6 blink, 25 no blink, 30-37 and 90-97
// foreground (90-97 bright), 39 default foreground, 40-47 and 100-107 background, 49
// default background. Anything else (underline, reverse, the 256-colour and direct-colour
// forms with their numbers, ...) is ignored.
void ApplySgr(std::string_view parameters, AnsiStyle& style);

}  // namespace zr::tui
