/*
 * Pins the byte-wise trimming and upper-casing of text in a single-byte code page, where one byte
 * is one character.
 */
#include "fields/text.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zr::fields {
namespace {

TEST(Text, TrimBlanksRemovesControlBytesAndBlanksAtBothEnds) {
  EXPECT_EQ(TrimBlanks(" \t ab c \x01"), "ab c");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
  // 0x21 is the byte right after the blank (0x20), so this pins where trimming stops.
  EXPECT_EQ(TrimBlanks("\x21x\x21"), "!x!");
}

TEST(Text, UpperCaseFollowsTheCodePageTable) {
  // Some accented letters share a plain capital: 131 and 133 both become 65, so the mapping cannot
  // be undone.
  const std::vector<std::pair<int, int>> table = {
      {129, 154}, {130, 144}, {131, 65}, {132, 142}, {133, 65}, {134, 143}, {135, 128},
      {136, 69},  {137, 69},  {138, 69}, {139, 73},  {140, 73}, {141, 73},  {145, 146},
      {147, 79},  {148, 153}, {149, 79}, {150, 85},  {151, 85}, {152, 89},  {160, 65},
      {161, 73},  {162, 79},  {163, 85}, {164, 165}, {166, 65}, {167, 79}};
  for (int c = 0; c < 256; ++c) {
    int expected = c;
    if (c >= 'a' && c <= 'z') expected = c - 32;
    for (const auto& [from, to] : table) {
      if (from == c) expected = to;
    }
    EXPECT_EQ(UpperCaseChar(static_cast<uint8_t>(c)), expected) << "byte " << c;
  }
  // Byte 0x82 is 130, which the table turns into 144, or 0x90.
  EXPECT_EQ(UpperCase("Caf\x82 ok!"), "CAF\x90 OK!");
}

}  // namespace
}  // namespace zr::fields
