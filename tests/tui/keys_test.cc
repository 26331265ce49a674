/*
 * Pins down how key codes are built, taken apart and named, and how code page 437 bytes turn into
 * Unicode and back. A key code holds the scan code in its high byte and the character in its low
 * byte, so Enter is 0x1C0D and Alt-R, which has no character, is 0x1300. The tests share no state
 * and mostly walk through tables of cases.
 */
#include "tui/keys.h"

#include <gtest/gtest.h>

#include "tui/cp437.h"

namespace zr::tui {
namespace {

TEST(KeysTest, CodesFollowTheBiosLayout) {
  struct Case {
    KeyCode actual;
    KeyCode expected;
  };
  // Letter case makes no difference to Alt and Ctrl keys. Combinations without a code, such as
  // Alt-minus and Ctrl-1, give 0. A character with no key of its own, such as 0x82, gets scan code
  // 0.
  const Case cases[] = {
      {AltKey('R'), 0x1300},    {AltKey('r'), 0x1300},     {AltKey('D'), 0x2000},
      {AltKey('1'), 0x7800},    {AltKey('0'), 0x8100},     {AltKey('-'), 0},
      {CtrlKey('K'), 0x250B},   {CtrlKey('a'), 0x1E01},    {CtrlKey('Z'), 0x2C1A},
      {CtrlKey('1'), 0},        {FKey(1), 0x3B00},         {FKey(10), 0x4400},
      {ShiftFKey(1), 0x5400},   {CtrlFKey(10), 0x6700},    {AltFKey(10), 0x7100},
      {KeyOfChar('a'), 0x1E61}, {KeyOfChar('A'), 0x1E41},  {KeyOfChar('1'), 0x0231},
      {KeyOfChar('!'), 0x0221}, {KeyOfChar(' '), 0x3920},  {KeyOfChar('\r'), kEnter},
      {KeyOfChar(0x1B), kEsc},  {KeyOfChar(0x0B), 0x250B}, {KeyOfChar(0x82), 0x0082},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << std::hex << c.expected;
}

TEST(KeysTest, PrintableAndParts) {
  EXPECT_TRUE(IsPrintable(KeyOfChar('x')));
  EXPECT_TRUE(IsPrintable(KeyOfChar(0xE1)));
  EXPECT_FALSE(IsPrintable(kEnter));
  EXPECT_FALSE(IsPrintable(AltKey('X')));
  EXPECT_FALSE(IsPrintable(kCtrlBackspace));
  EXPECT_EQ(ScanOf(kEnter), 0x1C);
  EXPECT_EQ(CharOf(kEnter), 0x0D);
}

TEST(KeysTest, Names) {
  struct Case {
    KeyCode key;
    const char* name;
  };
  // A code without a name is shown as its four hex digits in angle brackets.
  const Case cases[] = {
      {kEnter, "Enter"},        {AltKey('R'), "Alt-R"}, {AltKey('5'), "Alt-5"},
      {kCtrlF10, "Ctrl-F10"},   {FKey(3), "F3"},        {AltFKey(2), "Alt-F2"},
      {CtrlKey('K'), "Ctrl-K"}, {KeyOfChar('q'), "q"},  {kMouseLeft, "Mouse-Left"},
      {kSpace, "Space"},        {0x0001, "<0x0001>"}};
  for (const Case& c : cases) EXPECT_EQ(KeyName(c.key), c.name);
}

TEST(Cp437Test, GlyphsOfTheWholeCodePage) {
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode(0x82), U'\u00E9');
  EXPECT_EQ(Cp437ToUnicode(201), U'\u2554');
  EXPECT_EQ(Cp437ToUnicode(186), U'\u2551');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
  // Byte 0 is left out because it shows as a blank, as byte 32 does, and one blank cannot lead
  // back to both.
  for (int b = 1; b < 256; ++b) {
    std::optional<uint8_t> back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
}

TEST(Cp437Test, EveryByteShowsItsGlyph) {
  // Sixteen bytes a row, 0x00 to 0xFF; byte 0 shows as a blank, 0xFF as a no-break space.
  const char* const kRows[16] = {
      " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
      "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
      "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
      "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
  };
  for (int row = 0; row < 16; ++row) {
    std::string bytes;
    // Appending byte by byte keeps the zero byte of row 0 in the string; a C string would end
    // there.
    for (int b = row * 16; b < row * 16 + 16; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(Cp437ToUtf8(bytes), kRows[row]) << "row " << row;
  }
}

TEST(Cp437Test, TypedCharactersAndUtf8) {
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 0x82);
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
  // Byte 0x01 is a visible glyph here, not a control character, and it takes three UTF-8 bytes, as
  // the box corner 0xC9 does.
  EXPECT_EQ(Cp437ToUtf8("A\x01\xC9"), "A\xE2\x98\xBA\xE2\x95\x94");
  EXPECT_EQ(UpperCaseCp437('q'), 'Q');
  // Upper case goes beyond ASCII: é at 0x82 becomes É at 0x90.
  EXPECT_EQ(UpperCaseCp437(0x82), 0x90);
  EXPECT_EQ(UpperCaseCp437('1'), '1');
}

}  // namespace
}  // namespace zr::tui
