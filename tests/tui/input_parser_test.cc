/*
 * Feeds terminal byte sequences to InputParser and checks the key codes that come out. Bytes go in
 * one at a time through Add, and finished keys wait until TakeKey fetches them. An Esc may be a
 * key or the start of a sequence, so the parser holds it until more bytes or a Timeout settle it.
 * One table covers the translations; further tests cover that waiting, the mouse cell and random
 * input.
 */
#include "tui/input_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zr::tui {
namespace {

// Feeds the bytes, then a timeout, and returns the keys.
std::vector<KeyCode> Parse(const std::string& bytes) {
  // A new parser for each call: held mouse buttons and unfinished sequences carry over between
  // bytes, so a shared one would let one case change the next.
  InputParser parser;
  for (char c : bytes) parser.Add(static_cast<uint8_t>(c));
  // Without the timeout an undecided end, such as a lone Esc, would stay pending and give no key.
  parser.Timeout();
  std::vector<KeyCode> keys;
  while (parser.HasKey()) keys.push_back(parser.TakeKey().key);
  return keys;
}

struct ParseCase {
  // Printed when the case fails, since the key lists alone would show up as bare numbers.
  const char* name;
  std::string bytes;
  // A list, since one input may give several keys, or none where the parser drops it, as with a
  // button release.
  std::vector<KeyCode> keys;
};

TEST(InputParserTest, SequencesBecomeBiosCodes) {
  // A code holds the scan code in the high byte and the character in the low one: "a" gives
  // 0x1E61, while Alt-R has no character and gives 0x1300. A set top bit also means Alt: 0xE4 is
  // 0x64 ("d") plus 0x80 and gives 0x2000. A left button not yet released turns a right press into
  // kMouseBoth. Literals such as "\x1B" "1" are split because a hex escape takes in the hex digits
  // after it.
  const ParseCase cases[] = {
      {"plain letter", "a", {0x1E61}},
      {"text", "Hi!", {0x2348, 0x1769, 0x0221}},
      {"enter", "\r", {kEnter}},
      {"line feed", "\n", {kCtrlEnter}},
      {"tab", "\t", {kTab}},
      {"backspace as DEL", "\x7F", {kBackspace}},
      {"backspace as BS", "\x08", {kBackspace}},
      {"ctrl-k", "\x0B", {0x250B}},
      {"ctrl-c ctrl-s ctrl-q ctrl-z",
       "\x03\x13\x11\x1A",
       {CtrlKey('C'), CtrlKey('S'), CtrlKey('Q'), CtrlKey('Z')}},
      {"lone esc", "\x1B", {kEsc}},
      {"two escs", "\x1B\x1B", {kEsc, kEsc}},
      {"alt-r by esc prefix", "\x1Br", {0x1300}},
      {"alt-R upper", "\x1BR", {0x1300}},
      {"alt-1",
       "\x1B"
       "1",
       {0x7800}},
      {"alt-d meta bit", "\xE4", {0x2000}},
      {"meta then a letter", "\xE4x", {0x2000, 0x2D78}},
      {"alt-o alone", "\x1BO", {AltKey('O')}},
      {"alt-[ alone", "\x1B[", {0x1A00}},
      {"up", "\x1B[A", {kUp}},
      {"down ss3", "\x1BOB", {kDown}},
      {"right", "\x1B[C", {kRight}},
      {"left", "\x1B[D", {kLeft}},
      {"home H", "\x1B[H", {kHome}},
      {"end F", "\x1B[F", {kEnd}},
      {"home 1~", "\x1B[1~", {kHome}},
      {"home 7~", "\x1B[7~", {kHome}},
      {"end 4~", "\x1B[4~", {kEnd}},
      {"ins", "\x1B[2~", {kIns}},
      {"del", "\x1B[3~", {kDel}},
      {"pgup", "\x1B[5~", {kPgUp}},
      {"pgdn", "\x1B[6~", {kPgDn}},
      {"ctrl-left", "\x1B[1;5D", {kCtrlLeft}},
      {"ctrl-right", "\x1B[1;5C", {kCtrlRight}},
      {"ctrl-home", "\x1B[1;5H", {kCtrlHome}},
      {"ctrl-end", "\x1B[1;5F", {kCtrlEnd}},
      {"ctrl-pgup", "\x1B[5;5~", {kCtrlPgUp}},
      {"ctrl-pgdn", "\x1B[6;5~", {kCtrlPgDn}},
      {"alt-up", "\x1B[1;3A", {0x9800}},
      {"shift-up is up", "\x1B[1;2A", {kUp}},
      {"alt-up by esc prefix", "\x1B\x1B[A", {0x9800}},
      {"f1 ss3", "\x1BOP", {kF1}},
      {"f4 ss3", "\x1BOS", {kF4}},
      {"f1 csi", "\x1B[11~", {kF1}},
      {"f5", "\x1B[15~", {kF5}},
      {"f6", "\x1B[17~", {kF6}},
      {"f10", "\x1B[21~", {kF10}},
      {"f11", "\x1B[23~", {kF11}},
      {"f12", "\x1B[24~", {kF12}},
      {"shift-f1", "\x1B[1;2P", {0x5400}},
      {"shift-f10", "\x1B[21;2~", {0x5D00}},
      {"ctrl-f10", "\x1B[21;5~", {0x6700}},
      {"alt-f10", "\x1B[21;3~", {0x7100}},
      {"ctrl-f1 ss3 modifier", "\x1BO5P", {0x5E00}},
      {"linux console f1", "\x1B[[A", {kF1}},
      {"linux console f5", "\x1B[[E", {kF5}},
      {"shift-tab", "\x1B[Z", {kShiftTab}},
      {"utf-8 e acute", "\xC3\xA9", {0x0082}},
      {"utf-8 box corner", "\xE2\x95\x94", {0x00C9}},
      {"utf-8 without a code page form is a unicode key",
       "\xE2\x82\xAC"
       "a",
       {UnicodeKey(0x20AC), 0x1E61}},
      {"utf-8 arrow: only a control glyph in the code page", "\xE2\x86\x90", {UnicodeKey(0x2190)}},
      {"utf-8 wide character", "\xE6\x97\xA5", {UnicodeKey(0x65E5)}},
      {"utf-8 four bytes", "\xF0\x9F\x98\x80", {UnicodeKey(0x1F600)}},
      {"utf-8 bidirectional override dropped", "\xE2\x80\xAE", {}},
      {"utf-8 c1 control dropped", "\xC2\x9B", {}},
      {"sgr mouse left", "\x1B[<0;10;5M", {kMouseLeft}},
      {"sgr mouse right", "\x1B[<2;1;1M", {kMouseRight}},
      {"sgr mouse middle", "\x1B[<1;1;1M", {kMouseMiddle}},
      {"release is nothing", "\x1B[<0;10;5m", {}},
      {"left then right held", "\x1B[<0;1;1M\x1B[<2;1;1M", {kMouseLeft, kMouseBoth}},
      {"released between", "\x1B[<0;1;1M\x1B[<0;1;1m\x1B[<2;1;1M", {kMouseLeft, kMouseRight}},
      {"wheel and motion ignored", "\x1B[<64;1;1M\x1B[<32;1;1M", {}},
      {"x10 mouse", "\x1B[M !!", {kMouseLeft}},
      {"unknown sequence dropped", "\x1B[99~x", {0x2D78}},
      {"focus report dropped", "\x1B[Ia", {0x1E61}},
      {"broken sequence keeps the next byte", "\x1B[1\x01", {CtrlKey('A')}},
      {"keys after a sequence", "\x1B[Aq", {kUp, 0x1071}},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(Parse(c.bytes), c.keys) << c.name;
}

TEST(InputParserTest, EscWaitsForTheTimeout) {
  InputParser parser;
  parser.Add(0x1B);
  // Still undecided: input is pending, but there is no key yet.
  EXPECT_TRUE(parser.Pending());
  EXPECT_FALSE(parser.HasKey());
  // These two bytes complete Up, which is ready without a timeout.
  parser.Add('[');
  parser.Add('A');
  EXPECT_FALSE(parser.Pending());
  ASSERT_TRUE(parser.HasKey());
  EXPECT_EQ(parser.TakeKey().key, kUp);
  parser.Add(0x1B);
  parser.Timeout();
  ASSERT_TRUE(parser.HasKey());
  EXPECT_EQ(parser.TakeKey().key, kEsc);
  EXPECT_FALSE(parser.Pending());
}

TEST(InputParserTest, MouseReportsCarryTheCell) {
  InputParser parser;
  for (char c : std::string("\x1B[<2;17;4M")) parser.Add(static_cast<uint8_t>(c));
  ASSERT_TRUE(parser.HasKey());
  // Button 2 is the right one, followed by column 17 and row 4. The outer parentheses keep the
  // macro from splitting the braces at their commas.
  EXPECT_EQ(parser.TakeKey(), (ParsedKey{kMouseRight, 17, 4}));
}

TEST(InputParserTest, RandomBytesNeverBreakIt) {
  // The fixed seed sends the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(20261222);
  const std::string alphabet =
      "\x1B\x1B\x1B[[O;<~0123456789ABCDHFMPZm\xC3\xE2\x95\xA9\x80\xFF\x7F\r";
  for (int run = 0; run < 3000; ++run) {
    InputParser parser;
    const int length = static_cast<int>(random() % 80);
    for (int i = 0; i < length; ++i) {
      // About half the bytes come from the alphabet, weighted towards Esc and "[", so sequences
      // are begun and broken off far more often than with evenly spread bytes.
      const uint8_t byte = random() % 2 ? static_cast<uint8_t>(alphabet[random() % alphabet.size()])
                                        : static_cast<uint8_t>(random() % 256);
      parser.Add(byte);
      if (random() % 16 == 0) parser.Timeout();
      while (parser.HasKey()) ASSERT_NE(parser.TakeKey().key, 0);
    }
    // Whatever was left unfinished, this must settle it.
    parser.Timeout();
    EXPECT_FALSE(parser.Pending());
    while (parser.HasKey()) ASSERT_NE(parser.TakeKey().key, 0);
  }
}

}  // namespace
}  // namespace zr::tui
