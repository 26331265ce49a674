// Conversion of memo text between code page 437 and UTF-8, and the cleaning of outgoing
// text: no byte 0-31 but CR, LF, tab (and the closing 26), nor 127, is ever left.
#include "tui/text_coding.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::tui {
namespace {

std::vector<uint8_t> B(const std::string& s) {
  return {s.begin(), s.end()};
}
std::string S(const std::vector<uint8_t>& b) {
  return {b.begin(), b.end()};
}

struct CodingCase {
  const char* name;
  std::string in;
  bool fromUtf8, toUtf8;
  std::string out;
  size_t lost;
};

class TextCodingTest : public ::testing::TestWithParam<CodingCase> {};

TEST_P(TextCodingTest, Converts) {
  const CodingCase& c = GetParam();
  const ConvertedText converted = ConvertText(B(c.in), c.fromUtf8, c.toUtf8);
  EXPECT_EQ(S(converted.bytes), c.out);
  EXPECT_EQ(converted.lost, c.lost);
  for (uint8_t byte : converted.bytes) {
    EXPECT_TRUE(byte >= 0x20 ? byte != 0x7F : byte == 13 || byte == 10 || byte == 9 || byte == 26)
        << "control byte " << int(byte);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCodingTest,
    ::testing::Values(
        CodingCase{"cp437ToUtf8", "sch\x94n\r\n\tx\x1a", false, true, "sch\xc3\xb6n\r\n\tx\x1a", 0},
        CodingCase{"cp437ControlGlyphsBecomeTheirCharacters", "\x1b\x01\x7f", false, true,
                   "\xe2\x86\x90\xe2\x98\xba\xe2\x8c\x82", 0},
        CodingCase{"utf8ToCp437", "sch\xc3\xb6n \xe2\x95\x94\r\n", true, false, "sch\x94n \xc9\r\n",
                   0},
        CodingCase{"arrowsBecomeTheirNearestPrintableForm",
                   "\xe2\x86\x90\xe2\x86\x92\xe2\x86\x91\xe2\x86\x93\xe2\x80\xa2", true, false,
                   "<>^v\xf9", 0},
        CodingCase{"lackingCharactersBecomeQuestionMarks",
                   "\xe2\x82\xac \xe2\x98\x83 \xe6\xbc\xa2\xe5\xad\x97 \xe2\x9c\x93", true, false,
                   "? ? ?? ?", 5},
        CodingCase{"cp437ControlBytesCleaned", std::string("a\x1b\x07\x01\x7f\x00z", 7), false,
                   false, "a<\xf9?? z", 2},
        CodingCase{"utf8ControlsCleaned", "a\x1b\xc2\x9b\x7f\xff\xe2\x86\x90", true, true,
                   "a????\xe2\x86\x90", 4}),
    [](const ::testing::TestParamInfo<CodingCase>& info) { return info.param.name; });

TEST(TextCodingFieldTest, ConvertedAndCutBetweenCharacters) {
  EXPECT_EQ(ConvertField("Caf\x82\r\nx", false, true, 30), "Caf\xc3\xa9  x");
  // "ü" would need bytes 5 and 6 of a field of 5.
  EXPECT_EQ(ConvertField("abcd\xc3\xbc", true, true, 5), "abcd");
  EXPECT_EQ(ConvertField("M\xc3\xbcller \xe2\x82\xac", true, false, 30), "M\x81ller ?");
  // A UTF-8 subject with a code page 437 letter typed into it on the header screen.
  EXPECT_EQ(ConvertField("Gr\xc3\xbc\x94"
                         "e",
                         false, true, 30),
            "Gr\xc3\xbc\xc3\xb6"
            "e");
}

}  // namespace
}  // namespace zr::tui
