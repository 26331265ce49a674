/*
 * Checks two steps of ANSI handling with tables of cases: ParseEscape measures the sequence at a
 * position and tells whether it is SGR, and ApplySgr folds SGR parameters into a style, which
 * Apply then lays over an existing text attribute.
 */
#include "tui/ansi_style.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::tui {
namespace {

TEST(AnsiEscapeTest, SequenceLengths) {
  struct Case {
    std::string bytes;
    size_t length;
    bool sgr;
  };
  const Case cases[] = {
      {"\x1B[0m", 4, true},
      {"\x1B[1;33;44mtext", 10, true},
      {"\x1B[m", 3, true},
      {"\x1B[2J", 4, false},
      {"\x1B[10;20H", 8, false},
      {"\x1B[?25l", 6, false},
      {"\x1B[>1m", 5, true},  // private parameters end in m too, and are ignored as SGR
      {"\x1B]0;title\x07rest", 10, false},
      {"\x1B]0;title\x1B\\rest", 11, false},
      {"\x1B]0;cut\r\nnext", 7, false},  // the line break stays text
      {"\x1BPq#0\x1B\\", 7, false},
      {"\x1B"
       "c",
       2, false},
      {"\x1B(B", 3, false},
      {"\x1B[31\r\n", 4, false},  // unfinished: ends before the line break
      {"\x1B", 1, false},
      {"\x1B\r\n", 1, false},
  };
  for (const Case& c : cases) {
    const EscapeSequence got = ParseEscape(c.bytes, 0);
    // The escape byte is cut from the message so that a failing case does not send a live sequence
    // to the terminal.
    EXPECT_EQ(got.length, c.length) << c.bytes.substr(1);
    EXPECT_EQ(got.sgr, c.sgr) << c.bytes.substr(1);
  }
  EXPECT_EQ(ParseEscape("x", 0).length, 0u);
}

TEST(AnsiEscapeTest, SgrColoursOverTheTextAttribute) {
  struct Case {
    std::string parameters;
    uint8_t attr;  // over a base of light grey on blue
  };
  // "38;2;5;1;1;32" gives 0x12 because 38;2 takes the next three numbers as its colour; read
  // singly, the 5 would blink and the 1 brighten.
  const Case cases[] = {
      {"0", 0x17},      {"", 0x17},       {"31", 0x14},         {"1;31", 0x1C},
      {"34;47", 0x71},  {"32;1", 0x1A},   {"5", 0x97},          {"91", 0x1C},
      {"33;41", 0x46},  {"1;31;0", 0x17}, {"1;22", 0x17},       {"5;25", 0x17},
      {"31;39", 0x17},  {"44;49", 0x17},  {"4;7;38;5;9", 0x17}, {"38;2;5;1;1;32", 0x12},
      {"48:5:1", 0x17},
  };
  for (const Case& c : cases) {
    AnsiStyle style;
    ApplySgr(c.parameters, style);
    EXPECT_EQ(style.Apply(0x17), c.attr) << c.parameters;
  }
}

}  // namespace
}  // namespace zr::tui
