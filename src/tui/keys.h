// Owns the key codes every component reads: PC BIOS keyboard codes (scan code x 256 +
// character code), named constants for the keys the terminal can deliver, the mouse
// button codes, the character keys of Unicode characters code page 437 lacks, and small
// helpers. Relies on nothing.
#pragma once

#include <cstdint>
#include <string>

namespace zr::tui {

// A BIOS code in the low 16 bits, or a Unicode character key (kUnicodeKeyFlag set).
using KeyCode = uint32_t;

// A typed character code page 437 has no byte for (or only a control-range glyph, such
// as an arrow) arrives as this flag with its code point in the low 21 bits. Such a key
// has neither a scan code nor a character code, so a component that only knows BIOS keys
// passes it over.
inline constexpr KeyCode kUnicodeKeyFlag = 0x01000000;

constexpr KeyCode UnicodeKey(char32_t ch) {
  return kUnicodeKeyFlag | (static_cast<KeyCode>(ch) & 0x1FFFFF);
}
constexpr bool IsUnicodeKey(KeyCode key) {
  return (key & kUnicodeKeyFlag) != 0;
}
constexpr char32_t UnicodeOf(KeyCode key) {
  return IsUnicodeKey(key) ? static_cast<char32_t>(key & 0x1FFFFF) : 0;
}

constexpr KeyCode MakeKey(uint8_t scan, uint8_t ch) {
  return static_cast<KeyCode>((scan << 8) | ch);
}
constexpr uint8_t CharOf(KeyCode key) {
  return IsUnicodeKey(key) ? 0 : static_cast<uint8_t>(key & 0xFF);
}
constexpr uint8_t ScanOf(KeyCode key) {
  return IsUnicodeKey(key) ? 0 : static_cast<uint8_t>((key >> 8) & 0xFF);
}

// A key that types a visible code page 437 character (32..255 except 127).
constexpr bool IsPrintable(KeyCode key) {
  return CharOf(key) >= 0x20 && CharOf(key) != 0x7F;
}

inline constexpr KeyCode kEnter = 0x1C0D;
inline constexpr KeyCode kCtrlEnter = 0x1C0A;
inline constexpr KeyCode kEsc = 0x011B;
inline constexpr KeyCode kTab = 0x0F09;
inline constexpr KeyCode kShiftTab = 0x0F00;
inline constexpr KeyCode kBackspace = 0x0E08;
inline constexpr KeyCode kCtrlBackspace = 0x0E7F;
inline constexpr KeyCode kSpace = 0x3920;

inline constexpr KeyCode kUp = 0x4800;
inline constexpr KeyCode kDown = 0x5000;
inline constexpr KeyCode kLeft = 0x4B00;
inline constexpr KeyCode kRight = 0x4D00;
inline constexpr KeyCode kHome = 0x4700;
inline constexpr KeyCode kEnd = 0x4F00;
inline constexpr KeyCode kPgUp = 0x4900;
inline constexpr KeyCode kPgDn = 0x5100;
inline constexpr KeyCode kIns = 0x5200;
inline constexpr KeyCode kDel = 0x5300;

inline constexpr KeyCode kCtrlLeft = 0x7300;
inline constexpr KeyCode kCtrlRight = 0x7400;
inline constexpr KeyCode kCtrlUp = 0x8D00;
inline constexpr KeyCode kCtrlDown = 0x9100;
inline constexpr KeyCode kCtrlHome = 0x7700;
inline constexpr KeyCode kCtrlEnd = 0x7500;
inline constexpr KeyCode kCtrlPgUp = 0x8400;
inline constexpr KeyCode kCtrlPgDn = 0x7600;
inline constexpr KeyCode kCtrlIns = 0x9200;
inline constexpr KeyCode kCtrlDel = 0x9300;
// Alt-/ as the enhanced keyboard gives it; Shift-Alt-/ (Alt-?) has no BIOS code of its own
// and gets one from the unused scan codes.
inline constexpr KeyCode kAltSlash = 0x3500;
inline constexpr KeyCode kShiftAltSlash = 0xB500;

// Function keys, n = 1..10 (F11 and F12 exist only unmodified here).
constexpr KeyCode FKey(int n) {
  return MakeKey(static_cast<uint8_t>(0x3A + n), 0);
}
constexpr KeyCode ShiftFKey(int n) {
  return MakeKey(static_cast<uint8_t>(0x53 + n), 0);
}
constexpr KeyCode CtrlFKey(int n) {
  return MakeKey(static_cast<uint8_t>(0x5D + n), 0);
}
constexpr KeyCode AltFKey(int n) {
  return MakeKey(static_cast<uint8_t>(0x67 + n), 0);
}
inline constexpr KeyCode kF1 = FKey(1);
inline constexpr KeyCode kF2 = FKey(2);
inline constexpr KeyCode kF3 = FKey(3);
inline constexpr KeyCode kF4 = FKey(4);
inline constexpr KeyCode kF5 = FKey(5);
inline constexpr KeyCode kF6 = FKey(6);
inline constexpr KeyCode kF7 = FKey(7);
inline constexpr KeyCode kF8 = FKey(8);
inline constexpr KeyCode kF9 = FKey(9);
inline constexpr KeyCode kF10 = FKey(10);
inline constexpr KeyCode kF11 = 0x8500;
inline constexpr KeyCode kF12 = 0x8600;
inline constexpr KeyCode kCtrlF10 = CtrlFKey(10);  // 0x6700

// Mouse buttons, as the key reader delivers them.
inline constexpr KeyCode kMouseLeft = 0xEF00;
inline constexpr KeyCode kMouseRight = 0xEE00;
inline constexpr KeyCode kMouseBoth = 0xED00;  // left and right together
inline constexpr KeyCode kMouseMiddle = 0xEC00;
inline constexpr KeyCode kMouseLeftMiddle = 0xEB00;
inline constexpr KeyCode kMouseRightMiddle = 0xEA00;
inline constexpr KeyCode kMouseAll = 0xE900;

// The scan code of a letter key (A..Z, either case), 0 for anything else.
constexpr uint8_t LetterScan(char letter) {
  constexpr uint8_t kScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (letter >= 'a' && letter <= 'z') return kScans[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kScans[letter - 'A'];
  return 0;
}

// Alt with a letter or a digit: AltKey('R') == 0x1300, AltKey('1') == 0x7800. 0 for other
// characters.
constexpr KeyCode AltKey(char c) {
  if (LetterScan(c) != 0) return MakeKey(LetterScan(c), 0);
  if (c >= '1' && c <= '9') return MakeKey(static_cast<uint8_t>(0x78 + (c - '1')), 0);
  if (c == '0') return MakeKey(0x81, 0);
  return 0;
}

// Ctrl with a letter: the letter's scan code with character 1..26, CtrlKey('K') == 0x250B.
constexpr KeyCode CtrlKey(char letter) {
  if (LetterScan(letter) == 0) return 0;
  const int index = (letter >= 'a' ? letter - 'a' : letter - 'A') + 1;
  return MakeKey(LetterScan(letter), static_cast<uint8_t>(index));
}

// The BIOS code of a typed character: US-layout scan code for ASCII characters, scan code
// 0 for the code page 437 characters above 127.
KeyCode KeyOfChar(uint8_t ch);

// The character a key types as Unicode: a printable code page 437 key's character or a
// Unicode key's; 0 for a key that types nothing.
char32_t TypedCharacter(KeyCode key);

// A readable name for a key ("Enter", "Alt-R", "Ctrl-F10", "a", "<0x1234>"), for lists of
// keys such as the macro editor's.
std::string KeyName(KeyCode key);

}  // namespace zr::tui
