/*
 * Tables of byte strings and code points pin down how text is recognised as UTF-8, decoded,
 * trimmed at a cut end and measured in screen cells. Recognition is strict and works on a whole
 * text, so a single bad sequence makes it count as not UTF-8. Decoding and width are separate
 * questions: a C1 control decodes correctly and still has width 0.
 */
#include "tui/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::tui {
namespace {

TEST(Utf8DetectionTest, DecidesPerText) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
  };
  // The answer is true if at least one multi-byte sequence is present and none is malformed. Plain
  // ASCII gives false, as there is nothing to decode. Box drawing fails at once: 0xC9 asks for a
  // byte from 0x80 to 0xBF, and 0xCD is outside that range.
  const Case cases[] = {
      {"pure ASCII", "Hello, world.\r\nSecond line\r\n", false},
      {"empty", "", false},
      {"CP437 box drawing", "\xC9\xCD\xCD\xBB\r\n\xBA Hi \xBA\r\n\xC8\xCD\xCD\xBC", false},
      {"CP437 accents", "Caf\x82 na\x8Bve", false},
      {"UTF-8 Latin", "Caf\xC3\xA9 na\xC3\xAFve", true},
      {"UTF-8 CJK", "\xE4\xBD\xA0\xE5\xA5\xBD, \xE4\xB8\x96\xE7\x95\x8C", true},
      {"UTF-8 emoji", "ok \xF0\x9F\x98\x80", true},
      {"invalid: lone continuation", "Caf\xC3\xA9 \xA9", false},
      {"invalid: cut at the end", "Caf\xC3\xA9 \xE4\xBD", false},
      {"invalid: overlong slash", "a\xC0\xAF", false},
      {"invalid: surrogate", "a\xED\xA0\x80", false},
      {"invalid: above U+10FFFF", "a\xF4\x90\x80\x80", false},
      // Code page 437 "├⌐" is the byte pair of UTF-8 e acute: valid UTF-8, so shown as it.
      {"CP437 valid UTF-8 by chance", "Menu \xC3\xA9 end", true},
      {"ANSI colours in UTF-8", "\x1B[1;31mRot\xC3\xA9\x1B[0m", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8) << c.name;
}

TEST(Utf8DetectionTest, DecodesSequences) {
  struct Case {
    std::string bytes;
    char32_t code;
    size_t length;
  };
  // Length 0 means that no valid character starts here. For the euro sign, E2 82 AC carries the
  // bits 2, 02 and 2C, which join to 0x20AC.
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC2\x9B", 0x9B, 2},  // valid, and a C1 control
      {"\xC1\xBF", 0, 0},     // overlong
      {"\xE0\x80\xAF", 0, 0},
      {"\xE2\x82", 0, 0},
      {"\x80", 0, 0},
      {"\xFF", 0, 0},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(got.length, c.length) << c.bytes;
    // The code is compared for valid sequences alone; after a failure just the length counts.
    if (c.length != 0) {
      EXPECT_EQ(static_cast<uint32_t>(got.code), static_cast<uint32_t>(c.code)) << c.bytes;
    }
  }
  // A position behind the end of the text must give length 0 and not read out of bounds.
  EXPECT_EQ(DecodeUtf8("a", 5).length, 0u);
}

TEST(Utf8DetectionTest, ACutLastCharacterIsLeftOut) {
  struct Case {
    std::string bytes;
    std::string kept;
  };
  // A lead byte tells how many bytes should follow: F0 promises three, so F0 9F 98 is one short
  // and goes as a whole. A complete last character stays.
  const Case cases[] = {
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"Caf\xC3", "Caf"},
      {"x\xE4\xBD", "x"},
      {"x\xE4\xBD\xA0", "x\xE4\xBD\xA0"},
      {"x\xF0\x9F\x98", "x"},
      {"plain", "plain"},
      {"", ""},
      {"\xA9", "\xA9"},  // no lead byte: left as it is
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutCutSequence(c.bytes), c.kept) << c.bytes;
}

TEST(GlyphWidthTest, ControlsBidiAndNonPrintingAreNeverSent) {
  struct Case {
    char32_t ch;
    int width;
  };
  // Width 2 goes to CJK, emoji and fullwidth letters. Width 0 covers controls, direction marks,
  // the combining accent U+0301 and unassigned codes such as U+0378. The replacement character
  // U+FFFD has width 1, so it can stand in for one cell.
  const Case cases[] = {
      {U'a', 1},   {0xE9, 1},   {0x2500, 1}, {0x4F60, 2},   {0x1F600, 2}, {0xFF21, 2}, {0x00, 0},
      {0x1B, 0},   {0x07, 0},   {0x7F, 0},   {0x85, 0},     {0x9B, 0},    {0x202A, 0}, {0x202B, 0},
      {0x202C, 0}, {0x202D, 0}, {0x202E, 0}, {0x2066, 0},   {0x2067, 0},  {0x2068, 0}, {0x2069, 0},
      {0x200F, 0}, {0x0301, 0}, {0x0378, 0}, {0x10FFFF, 0}, {0xFFFD, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GlyphWidth(c.ch), c.width) << std::hex << static_cast<uint32_t>(c.ch);
}

}  // namespace
}  // namespace zr::tui
