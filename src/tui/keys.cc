/*
 * Turns a code page byte into the key code that typing it would give, and a key code back into a
 * Unicode character or a readable name. KeyOfChar builds codes from the scan tables, while KeyName
 * works the other way, by comparing a key with candidates until one matches. The tables are
 * constant and nothing is kept between calls.
 */
#include "tui/keys.h"

#include <array>
#include <cstdio>

#include "tui/cp437.h"

namespace zr::tui {
namespace {

// Scan codes of the US layout's punctuation and digit keys, unshifted and shifted.
struct PunctuationKey {
  char plain;
  char shifted;
  uint8_t scan;
};
constexpr std::array<PunctuationKey, 22> kPunctuation = {{
    {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04},  {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09},  {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'[', '{', 0x1A},  {']', '}', 0x1B}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35},  {' ', ' ', 0x39},
}};

struct NamedKey {
  KeyCode key;
  const char* name;
};
// Change the count together with the rows: a missing row would leave an entry with key 0 and a
// null name, which KeyName would try to make a string of.
constexpr std::array<NamedKey, 37> kNames = {{
    {kEnter, "Enter"},
    {kSpace, "Space"},
    {kCtrlEnter, "Ctrl-Enter"},
    {kEsc, "Esc"},
    {kTab, "Tab"},
    {kShiftTab, "Shift-Tab"},
    {kBackspace, "Backspace"},
    {kCtrlBackspace, "Ctrl-Backspace"},
    {kUp, "Up"},
    {kDown, "Down"},
    {kLeft, "Left"},
    {kRight, "Right"},
    {kHome, "Home"},
    {kEnd, "End"},
    {kPgUp, "PgUp"},
    {kPgDn, "PgDn"},
    {kIns, "Ins"},
    {kDel, "Del"},
    {kCtrlLeft, "Ctrl-Left"},
    {kCtrlRight, "Ctrl-Right"},
    {kCtrlUp, "Ctrl-Up"},
    {kCtrlDown, "Ctrl-Down"},
    {kCtrlHome, "Ctrl-Home"},
    {kCtrlEnd, "Ctrl-End"},
    {kCtrlPgUp, "Ctrl-PgUp"},
    {kCtrlPgDn, "Ctrl-PgDn"},
    {kCtrlIns, "Ctrl-Ins"},
    {kCtrlDel, "Ctrl-Del"},
    {kF11, "F11"},
    {kF12, "F12"},
    {kMouseLeft, "Mouse-Left"},
    {kMouseRight, "Mouse-Right"},
    {kMouseBoth, "Mouse-Both"},
    {kMouseMiddle, "Mouse-Middle"},
    {kMouseLeftMiddle, "Mouse-Left-Middle"},
    {kMouseRightMiddle, "Mouse-Right-Middle"},
    {kMouseAll, "Mouse-All"},
}};

bool IsLetter(char c) {
  return LetterScan(c) != 0;
}

std::string FunctionKeyName(KeyCode key) {
  const int scan = ScanOf(key);
  struct Range {
    int first;
    const char* prefix;
  };
  // Each range covers ten consecutive scan codes, so 0x60 lies in the one from 0x5E and gives 0x60
  // - 0x5E + 1 = 3, "Ctrl-F3".
  for (Range range :
       {Range{0x3B, "F"}, Range{0x54, "Shift-F"}, Range{0x5E, "Ctrl-F"}, Range{0x68, "Alt-F"}}) {
    if (scan >= range.first && scan < range.first + 10)
      return range.prefix + std::to_string(scan - range.first + 1);
  }
  return {};
}

}  // namespace

KeyCode KeyOfChar(uint8_t ch) {
  // Must come before the Ctrl-letter rule, which would otherwise take 0x08, 0x09 and 0x0D as
  // Ctrl-H, Ctrl-I and Ctrl-M.
  switch (ch) {
    case 0x0D:
      return kEnter;
    case 0x09:
      return kTab;
    case 0x08:
      return kBackspace;
    case 0x1B:
      return kEsc;
    case 0x7F:
      return kCtrlBackspace;
    case 0x00:
      return 0x0300;
    case 0x1C:
      return 0x2B1C;
    case 0x1D:
      return 0x1B1D;
    case 0x1E:
      return 0x071E;
    case 0x1F:
      return 0x0C1F;
    default:
      break;
  }
  if (ch >= 1 && ch <= 26) return CtrlKey(static_cast<char>('A' + ch - 1));
  if (ch < 0x80 && IsLetter(static_cast<char>(ch)))
    return MakeKey(LetterScan(static_cast<char>(ch)), ch);
  for (const PunctuationKey& p : kPunctuation)
    if (static_cast<char>(ch) == p.plain || static_cast<char>(ch) == p.shifted)
      return MakeKey(p.scan, ch);
  // Bytes from 0x80 up end here with scan code 0, the same form KeyOfCharacter gives them.
  return MakeKey(0, ch);
}

char32_t TypedCharacter(KeyCode key) {
  if (IsUnicodeKey(key)) return UnicodeOf(key);
  return IsPrintable(key) ? Cp437ToUnicode(CharOf(key)) : 0;
}

std::string KeyName(KeyCode key) {
  for (const NamedKey& named : kNames)
    if (named.key == key) return named.name;
  // A function key has no character, so a key with one is not named by its scan code alone.
  if (std::string name = FunctionKeyName(key); !name.empty() && CharOf(key) == 0) return name;
  const uint8_t ch = CharOf(key);
  if (ch == 0) {
    for (char c = 'A'; c <= 'Z'; ++c)
      if (AltKey(c) == key) return std::string("Alt-") + c;
    for (char c = '0'; c <= '9'; ++c)
      if (AltKey(c) == key) return std::string("Alt-") + c;
  }
  // The whole code is compared, not just the character: 3 suggests 'A' + 2 = 'C', but the scan
  // code must fit Ctrl-C too.
  if (ch >= 1 && ch <= 26 && CtrlKey(static_cast<char>('A' + ch - 1)) == key)
    return std::string("Ctrl-") + static_cast<char>('A' + ch - 1);
  if (IsPrintable(key)) return std::string(1, static_cast<char>(ch));
  // This name is UTF-8, whereas the printable case above returns the single code page byte.
  if (IsUnicodeKey(key)) {
    std::string name;
    AppendUtf8(name, UnicodeOf(key));
    return name;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "<0x%04X>", static_cast<unsigned>(key));
  return buffer;
}

}  // namespace zr::tui
