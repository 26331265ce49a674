#include "tui/input_parser.h"

#include <algorithm>
#include <vector>

#include "tui/cp437.h"
#include "tui/unicode_text.h"

namespace zr::tui {
namespace {

constexpr uint8_t kEscByte = 0x1B;
// Limits how long an unfinished CSI or SS3 sequence is held; without it a sequence that never ends
// would swallow the keys typed after it.
constexpr size_t kLongestSequence = 48;

constexpr unsigned kShift = 1;
constexpr unsigned kAlt = 2;
constexpr unsigned kCtrl = 4;

// xterm's modifier parameter is 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8); Meta counts as Alt.
unsigned ModifiersOf(int parameter) {
  // A missing parameter (0) and 1 both mean no modifier. 5 gives bits 4, Ctrl; 9 gives bits 8,
  // Meta alone, which becomes kAlt.
  if (parameter < 2) return 0;
  const unsigned bits = static_cast<unsigned>(parameter - 1);
  return (bits & 7) | ((bits & 8) ? kAlt : 0u);
}

// A cursor or editing key: plain, Ctrl and Alt codes (Shift gives the plain one, as on
// the PC).
struct EditingKey {
  KeyCode plain, ctrl, alt;
};
constexpr EditingKey kUpKey{kUp, kCtrlUp, 0x9800};
constexpr EditingKey kDownKey{kDown, kCtrlDown, 0xA000};
constexpr EditingKey kLeftKey{kLeft, kCtrlLeft, 0x9B00};
constexpr EditingKey kRightKey{kRight, kCtrlRight, 0x9D00};
constexpr EditingKey kHomeKey{kHome, kCtrlHome, 0x9700};
constexpr EditingKey kEndKey{kEnd, kCtrlEnd, 0x9F00};
constexpr EditingKey kPgUpKey{kPgUp, kCtrlPgUp, 0x9900};
constexpr EditingKey kPgDnKey{kPgDn, kCtrlPgDn, 0xA100};
constexpr EditingKey kInsKey{kIns, kCtrlIns, 0xA200};
constexpr EditingKey kDelKey{kDel, kCtrlDel, 0xA300};

KeyCode WithModifiers(const EditingKey& key, unsigned modifiers) {
  // Each key has one code per modifier, not per combination, so Ctrl wins when Alt is held too.
  if (modifiers & kCtrl) return key.ctrl;
  if (modifiers & kAlt) return key.alt;
  return key.plain;
}

// Function key n (1..12) with modifiers.
KeyCode FunctionKey(int n, unsigned modifiers) {
  if (n >= 11) {
    const int extra = n - 11;  // F11 0x85, F12 0x86; Shift 0x87/88, Ctrl 0x89/8A, Alt 0x8B/8C
    if (modifiers & kCtrl) return MakeKey(static_cast<uint8_t>(0x89 + extra), 0);
    if (modifiers & kAlt) return MakeKey(static_cast<uint8_t>(0x8B + extra), 0);
    if (modifiers & kShift) return MakeKey(static_cast<uint8_t>(0x87 + extra), 0);
    return MakeKey(static_cast<uint8_t>(0x85 + extra), 0);
  }
  if (modifiers & kCtrl) return CtrlFKey(n);
  if (modifiers & kAlt) return AltFKey(n);
  if (modifiers & kShift) return ShiftFKey(n);
  return FKey(n);
}

// The key of a CSI or SS3 sequence ending in a letter, 0 for none.
KeyCode LetterKey(char final, unsigned modifiers) {
  switch (final) {
    case 'A':
      return WithModifiers(kUpKey, modifiers);
    case 'B':
      return WithModifiers(kDownKey, modifiers);
    case 'C':
      return WithModifiers(kRightKey, modifiers);
    case 'D':
      return WithModifiers(kLeftKey, modifiers);
    case 'H':
      return WithModifiers(kHomeKey, modifiers);
    case 'F':
      return WithModifiers(kEndKey, modifiers);
    case 'P':
      return FunctionKey(1, modifiers);
    case 'Q':
      return FunctionKey(2, modifiers);
    case 'R':
      return FunctionKey(3, modifiers);
    case 'S':
      return FunctionKey(4, modifiers);
    case 'Z':
      return kShiftTab;
    case 'M':
      return kEnter;  // keypad Enter in application mode
    default:
      return 0;
  }
}

// The key of "CSI n ~", 0 for none.
KeyCode TildeKey(int n, unsigned modifiers) {
  switch (n) {
    case 1:
    case 7:
      return WithModifiers(kHomeKey, modifiers);
    case 2:
      return WithModifiers(kInsKey, modifiers);
    case 3:
      return WithModifiers(kDelKey, modifiers);
    case 4:
    case 8:
      return WithModifiers(kEndKey, modifiers);
    case 5:
      return WithModifiers(kPgUpKey, modifiers);
    case 6:
      return WithModifiers(kPgDnKey, modifiers);
    default:
      break;
  }
  // The terminal's numbers skip 16 and 22, so they are looked up, not computed: 17 is at index 5
  // and gives F6.
  constexpr int kFunctionNumbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int f = 0; f < 12; ++f)
    if (kFunctionNumbers[f] == n) return FunctionKey(f + 1, modifiers);
  return 0;
}

// Splits "1;5" into numbers; an empty field is 0, a number is capped to stay small.
std::vector<int> Numbers(const std::string& params) {
  // Starts with one number, so callers may read element 0 even when the parameters are empty.
  std::vector<int> numbers(1, 0);
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000);
    }
  }
  return numbers;
}

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

size_t Utf8Length(uint8_t lead) {
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 lie beyond Unicode's
  // range. These and stray continuation bytes give 0.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

KeyCode KeyOfTerminalByte(uint8_t byte, bool alt) {
  if (alt) {
    if (KeyCode key = AltKey(static_cast<char>(byte)); key != 0) return key;
    switch (byte) {
      case 0x0D:
        return 0x1C00;  // Alt-Enter
      case 0x7F:
      case 0x08:
        return 0x0E00;  // Alt-Backspace
      case 0x09:
        return 0xA500;  // Alt-Tab
      case '-':
        return 0x8200;
      case '=':
        return 0x8300;
      case '/':
        return kAltSlash;
      case '?':
        return kShiftAltSlash;
      default:
        break;  // no Alt form: the key itself
    }
  }
  switch (byte) {
    case 0x0A:
      // Enter arrives as carriage return (0x0D), which leaves line feed free to mean Ctrl-Enter.
      // This holds only while the terminal does not translate one into the other on input.
      return kCtrlEnter;
    case 0x7F:
      return kBackspace;
    default:
      return KeyOfChar(byte);
  }
}

KeyCode KeyOfCharacter(char32_t ch) {
  // A character of the code page above ASCII keeps its BIOS code, as the DOS keyboard
  // gave it; one the code page lacks, or has only as a control-range glyph, is a Unicode
  // key. Characters that must never be shown (controls, bidirectional overrides) are
  // no key at all.
  if (std::optional<uint8_t> byte = UnicodeToCp437(ch); byte && *byte >= 0x80) {
    return MakeKey(0, *byte);
  }
  return GlyphWidth(ch) > 0 ? UnicodeKey(ch) : 0;
}

void InputParser::Emit(KeyCode key, int column, int row) {
  // The key tables return 0 for what they do not know, so their results can be passed here
  // unchecked.
  if (key != 0) keys_.push_back(ParsedKey{key, column, row});
}

ParsedKey InputParser::TakeKey() {
  ParsedKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void InputParser::Add(uint8_t byte) {
  held_.push_back(static_cast<char>(byte));
  // One byte can settle more than one item: after Esc, a byte of 0x80 or above first releases the
  // Esc key and is then parsed by itself.
  while (!held_.empty()) {
    const size_t used = ParseFront(false);
    if (used == 0) break;
    held_.erase(0, used);
  }
}

// At least one byte goes in each round, so the loop ends with held_ empty.
void InputParser::Timeout() {
  while (!held_.empty()) held_.erase(0, std::max<size_t>(ParseFront(true), 1));
}

size_t InputParser::ParseFront(bool timedOut) {
  const auto first = static_cast<uint8_t>(held_[0]);
  if (first == kEscByte) return ParseEscape(timedOut);
  if (first >= 0x80) return ParseUtf8(timedOut);
  Emit(KeyOfTerminalByte(first, false));
  return 1;
}

size_t InputParser::ParseEscape(bool timedOut) {
  if (held_.size() == 1) {
    if (!timedOut) return 0;
    Emit(kEsc);
    return 1;
  }
  const auto second = static_cast<uint8_t>(held_[1]);
  if (second == '[') return ParseCsi(1, false, timedOut);
  if (second == 'O') return ParseSs3(1, false, timedOut);
  if (second == kEscByte) {
    // Esc Esc [ ... is Alt with a sequence; otherwise the first Esc stands alone.
    if (held_.size() == 2 && !timedOut) return 0;
    if (held_.size() > 2 && held_[2] == '[') return ParseCsi(2, true, timedOut);
    if (held_.size() > 2 && held_[2] == 'O') return ParseSs3(2, true, timedOut);
    // Only the first Esc is used; the second stays in held_ and may still begin a sequence of its
    // own.
    Emit(kEsc);
    return 1;
  }
  if (second >= 0x80) {
    Emit(kEsc);
    return 1;
  }
  Emit(KeyOfTerminalByte(second, true));
  return 2;
}

// `start` is the index of the "[" in held_: 1 after a single Esc, 2 after Esc Esc.
size_t InputParser::ParseCsi(size_t start, bool alt, bool timedOut) {
  const size_t size = held_.size();
  if (size == start + 1) {
    if (!timedOut) return 0;
    Emit(alt ? kEsc : MakeKey(0x1A, 0));  // "Esc [" alone is Alt-[
    return size;
  }
  if (held_[start + 1] == '[') {  // the Linux console's F1..F5: CSI [ A..E
    if (size < start + 3) return timedOut ? size : 0;
    const char letter = held_[start + 2];
    if (letter >= 'A' && letter <= 'E') Emit(FunctionKey(letter - 'A' + 1, alt ? kAlt : 0u));
    return start + 3;
  }
  // Has to come before the search for a final byte, since "M" is one itself and would end the
  // sequence before its three data bytes. Those are taken by count because they can have values
  // outside the parameter range.
  if (held_[start + 1] == 'M') return timedOut && size < start + 5 ? size : ParseX10Mouse(start);
  for (size_t i = start + 1; i < size; ++i) {
    const auto byte = static_cast<uint8_t>(held_[i]);
    // For "Esc [ 1 ; 5 A" the final byte is at i = 5, so the parameters are the three characters
    // "1;5" and six bytes are used.
    if (byte >= 0x40 && byte <= 0x7E) {
      HandleCsi(held_.substr(start + 1, i - start - 1), static_cast<char>(byte), alt);
      return i + 1;
    }
    // The offending byte is not counted as used, so an Esc that interrupts a sequence starts a new
    // one.
    if (byte < 0x20 || byte > 0x3F) return i;  // not a sequence: drop what came so far
  }
  if (timedOut || size > kLongestSequence) return size;
  return 0;
}

size_t InputParser::ParseSs3(size_t start, bool alt, bool timedOut) {
  const size_t size = held_.size();
  for (size_t i = start + 1; i < size; ++i) {
    const char byte = held_[i];
    if (byte >= '0' && byte <= '9') continue;
    // Digits between "O" and the letter are a modifier parameter: "Esc O 5 P" gives
    // ModifiersOf(5), Ctrl, and so Ctrl-F1.
    const int modifier = i > start + 1 ? Numbers(held_.substr(start + 1, i - start - 1))[0] : 0;
    Emit(LetterKey(byte, ModifiersOf(modifier) | (alt ? kAlt : 0u)));
    return i + 1;
  }
  if (!timedOut) return size > kLongestSequence ? size : 0;
  if (size == start + 1) Emit(alt ? kEsc : AltKey('O'));  // "Esc O" alone is Alt-O
  return size;
}

size_t InputParser::ParseX10Mouse(size_t start) {
  if (held_.size() < start + 5) return 0;
  // X10 reports add 32 to each value: the bytes 32, 33, 33 are the left button pressed at column
  // 1, row 1. Low bits of 3 mean a release.
  const int button = static_cast<uint8_t>(held_[start + 2]) - 32;
  const int column = static_cast<uint8_t>(held_[start + 3]) - 32;
  const int row = static_cast<uint8_t>(held_[start + 4]) - 32;
  HandleMouse(button, column, row, (button & 3) != 3);
  return start + 5;
}

void InputParser::HandleCsi(const std::string& params, char final, bool alt) {
  // Tested before the private forms, because "<" sorts just above ";" and would be rejected there.
  if (!params.empty() && params[0] == '<') {  // SGR mouse: CSI < button ; column ; row M/m
    const std::vector<int> n = Numbers(params.substr(1));
    if (n.size() == 3 && (final == 'M' || final == 'm'))
      HandleMouse(n[0], n[1], n[2], final == 'M');
    return;
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return;  // private forms
  const std::vector<int> n = Numbers(params);
  // In "3;5~" the key number is 3 and the modifier 5, which gives Ctrl-Del. An Esc prefix adds Alt
  // to whatever the parameter says.
  const unsigned modifiers = ModifiersOf(n.size() > 1 ? n[1] : 0) | (alt ? kAlt : 0u);
  if (final == '~') {
    Emit(TildeKey(n[0], modifiers));
  } else {
    // "CSI 1 ; 5 A" and "CSI 5 A" both carry the modifier after the 1.
    const unsigned letterModifiers =
        n.size() > 1 ? modifiers : (ModifiersOf(n[0]) | (alt ? kAlt : 0u));
    Emit(LetterKey(final, letterModifiers));
  }
}

void InputParser::HandleMouse(int button, int column, int row, bool press) {
  if (button & (32 | 64)) return;  // motion and wheel are not buttons
  const int which = button & 3;
  if (which == 3) {  // X10 release: all buttons up
    // This release does not tell which button went up, so all are cleared; an SGR release names
    // its button and clears only that bit.
    buttonsDown_ = 0;
    return;
  }
  const unsigned bit = which == 0 ? 1u : which == 1 ? 2u : 4u;
  if (!press) {
    buttonsDown_ &= ~bit;
    return;
  }
  buttonsDown_ |= bit;
  // The key depends on all the buttons now down. Pressing right while left is held makes 1 | 4 = 5
  // and emits kMouseBoth, after the kMouseLeft already sent for the first press.
  switch (buttonsDown_) {
    case 1:
      Emit(kMouseLeft, column, row);
      break;
    case 2:
      Emit(kMouseMiddle, column, row);
      break;
    case 4:
      Emit(kMouseRight, column, row);
      break;
    case 5:
      Emit(kMouseBoth, column, row);
      break;
    case 3:
      Emit(kMouseLeftMiddle, column, row);
      break;
    case 6:
      Emit(kMouseRightMiddle, column, row);
      break;
    default:
      Emit(kMouseAll, column, row);
      break;
  }
}

size_t InputParser::ParseUtf8(bool timedOut) {
  const auto lead = static_cast<uint8_t>(held_[0]);
  const size_t length = Utf8Length(lead);
  size_t have = 1;
  while (have < held_.size() && have < length && IsContinuation(static_cast<uint8_t>(held_[have])))
    ++have;
  if (length != 0 && have == length) {
    char32_t ch = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) ch = (ch << 6) | (static_cast<uint8_t>(held_[i]) & 0x3F);
    const bool valid = !(length == 3 && ch < 0x800) && !(length == 4 && ch < 0x10000) &&
                       !(ch >= 0xD800 && ch <= 0xDFFF) && ch <= 0x10FFFF;
    if (valid) Emit(KeyOfCharacter(ch));
    return length;
  }
  const bool broken = length == 0 || have < held_.size();
  if (!broken && !timedOut) return 0;
  // A lone byte with the high bit: a meta (Alt) key from a terminal that sets bit 7.
  if (have == 1 && lead >= 0xA0) Emit(KeyOfTerminalByte(lead & 0x7F, true));
  return have;
}

}  // namespace zr::tui
