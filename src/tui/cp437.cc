/*
 * Translates between code page 437 bytes and Unicode in both directions from a single table built
 * at compile time, so the two directions cannot drift apart. Byte to character is a direct lookup,
 * character to byte a search through the same table. UTF-8 output chains the lookup with the
 * encoder, while upper-casing stays within code page bytes.
 */
#include "tui/cp437.h"

#include <array>

namespace zr::tui {
namespace {

// Byte 0 shows as a blank; 32..126 are ASCII and filled in below.
constexpr std::array<char32_t, 256> MakeTable() {
  std::array<char32_t, 256> t{};
  constexpr char32_t low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  constexpr char32_t high[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  // Control bytes get their picture characters, so byte 1 maps to U+263A and not to the control
  // code U+0001.
  for (int i = 0; i < 32; ++i) t[static_cast<size_t>(i)] = low[i];
  for (int i = 32; i < 127; ++i) t[static_cast<size_t>(i)] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  // Entry i belongs to byte 128 + i: high[1], U+00FC, is byte 0x81.
  for (int i = 0; i < 128; ++i) t[static_cast<size_t>(128 + i)] = high[i];
  return t;
}

constexpr std::array<char32_t, 256> kTable = MakeTable();

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  return kTable[byte];
}

// Not an exact inverse of the lookup: U+0001 and U+263A both give byte 1, but byte 1 gives back
// only U+263A. The result is empty for a character the code page lacks, so test it before
// dereferencing.
std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 0x80) return static_cast<uint8_t>(ch);
  if (ch == 0x03B2) return 0xE1;  // Greek beta, drawn like the code page's sharp s
  for (int i = 1; i < 256; ++i) {
    // The ASCII entries are skipped because the first test has already answered for them.
    const bool ascii = i >= 32 && i < 127;
    if (!ascii && kTable[static_cast<size_t>(i)] == ch) return static_cast<uint8_t>(i);
  }
  return std::nullopt;
}

// The size of `ch` picks one to four bytes; the lead byte carries the top bits and each following
// byte six more. U+00E9 becomes C3 A9, and U+2302 becomes E2 8C 82.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

uint8_t UpperCaseCp437(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 32);
  // Accented capitals lie at no fixed distance from their small letters (0x81 to 0x9A is 25, 0x82
  // to 0x90 is 14), so each pair is listed. A letter whose capital the code page lacks, such as e
  // grave (0x8A), comes back unchanged.
  switch (ch) {
    case 0x81:
      return 0x9A;  // u diaeresis
    case 0x82:
      return 0x90;  // e acute
    case 0x84:
      return 0x8E;  // a diaeresis
    case 0x86:
      return 0x8F;  // a ring
    case 0x87:
      return 0x80;  // c cedilla
    case 0x91:
      return 0x92;  // ae
    case 0x94:
      return 0x99;  // o diaeresis
    case 0xA4:
      return 0xA5;  // n tilde
    default:
      return ch;
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // Each byte yields one to three bytes, as no table entry reaches 0x10000. Control bytes turn
  // into their pictures, so a line feed (10) becomes U+25D9 and no longer breaks the line.
  for (char c : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace zr::tui
