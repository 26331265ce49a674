// ANSI escape sequences: their extent and the SGR colour state.
#include "tui/ansi_style.h"

#include <vector>

namespace zr::tui {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kBel = 0x07;

// ANSI colour order (red = 1, blue = 4) to the PC's (blue = 1, red = 4).
constexpr int8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint8_t ByteAt(std::string_view bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]);
}

// Takes parameter bytes, then intermediates, then one final byte, in that order. The first byte
// that fits none of these ends the sequence, so "31" before a line break ends at the break.
size_t ControlSequenceEnd(std::string_view bytes, size_t at) {
  while (at < bytes.size() && ByteAt(bytes, at) >= 0x30 && ByteAt(bytes, at) <= 0x3F) ++at;
  while (at < bytes.size() && ByteAt(bytes, at) >= 0x20 && ByteAt(bytes, at) <= 0x2F) ++at;
  if (at < bytes.size() && ByteAt(bytes, at) >= 0x40 && ByteAt(bytes, at) <= 0x7E) ++at;
  return at;
}

// A string command runs to BEL or ESC \ (both taken), or up to a control byte it cannot
// hold, which stays text.
size_t StringCommandEnd(std::string_view bytes, size_t at) {
  for (; at < bytes.size(); ++at) {
    const uint8_t byte = ByteAt(bytes, at);
    if (byte == kBel) return at + 1;
    // An ESC without a backslash behind it is left in place, so that it can start a sequence of
    // its own.
    if (byte == kEsc) return at + 1 < bytes.size() && bytes[at + 1] == '\\' ? at + 2 : at;
    if (byte < 0x20) return at;
  }
  return at;
}

// Empty fields count as 0: "1;;31" gives 1, 0, 31, and no parameters at all give a single 0, which
// ApplySgr takes as a reset.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';' || c == ':') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      // The cap keeps a long run of digits from overflowing int.
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 9999);
    }
  }
  return numbers;
}

}  // namespace

// Base 0x07 with foreground 4, background 1 and bold goes through 0x04 and 0x14 to 0x1C.
uint8_t AnsiStyle::Apply(uint8_t base) const {
  int attr = base;
  if (foreground >= 0) attr = (attr & 0xF0) | foreground;
  // The mask 0x8F clears only the three background bits and so keeps the blink bit of the base.
  if (background >= 0) attr = (attr & 0x8F) | (background << 4);
  if (bold) attr |= 0x08;
  if (blink) attr |= 0x80;
  return static_cast<uint8_t>(attr);
}

EscapeSequence ParseEscape(std::string_view bytes, size_t at) {
  if (at >= bytes.size() || ByteAt(bytes, at) != kEsc) return {};
  const size_t next = at + 1;
  if (next >= bytes.size()) return {1, false};
  const uint8_t kind = ByteAt(bytes, next);
  if (kind == '[') {
    const size_t end = ControlSequenceEnd(bytes, next + 1);
    const std::string_view parameters = bytes.substr(next + 1, end - next - 1);
    // The view still includes the final byte. Requiring it to be the first non-parameter byte
    // rules out sequences with intermediates before the m.
    const bool sgr = !parameters.empty() && parameters.back() == 'm' &&
                     parameters.find_first_not_of("0123456789:;<=>?") == parameters.size() - 1;
    return {end - at, sgr};
  }
  if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
    return {StringCommandEnd(bytes, next + 1) - at, false};
  }
  // ESC ( B has length 3; an ESC before a line break has length 1.
  size_t end = next;
  while (end < bytes.size() && ByteAt(bytes, end) >= 0x20 && ByteAt(bytes, end) <= 0x2F) ++end;
  if (end < bytes.size() && ByteAt(bytes, end) >= 0x30 && ByteAt(bytes, end) <= 0x7E) ++end;
  return {end - at, false};
}

void ApplySgr(std::string_view parameters, AnsiStyle& style) {
  const std::vector<int> numbers = Numbers(parameters);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 38 || n == 48) {
      // 256-colour (5;n) and direct colour (2;r;g;b) forms: their numbers are no SGR codes.
      const int form = i + 1 < numbers.size() ? numbers[i + 1] : 0;
      // The loop's own increment passes the last number: in 38;5;200;1 the index goes from 0 to 2,
      // then 3, where 1 sets bold.
      i += form == 5 ? 2 : form == 2 ? 4 : 0;
    } else if (n == 0) {
      style = AnsiStyle{};
    } else if (n == 1) {
      style.bold = true;
    } else if (n == 22) {
      style.bold = false;
    } else if (n == 5 || n == 6) {
      style.blink = true;
    } else if (n == 25) {
      style.blink = false;
    } else if (n >= 30 && n <= 37) {
      style.foreground = kPcColour[n - 30];
    } else if (n >= 90 && n <= 97) {
      // 91 gives 4 + 8 = 12, bright red in PC order.
      style.foreground = static_cast<int8_t>(kPcColour[n - 90] + 8);
    } else if (n == 39) {
      style.foreground = -1;
    } else if (n >= 40 && n <= 47) {
      style.background = kPcColour[n - 40];
    } else if (n >= 100 && n <= 107) {
      // Bright backgrounds fall back to the plain colour, because the attribute's top bit means
      // blink.
      style.background = kPcColour[n - 100];
    } else if (n == 49) {
      style.background = -1;
    }
  }
}

}  // namespace zr::tui
