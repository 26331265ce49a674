// Outside text made safe to print: every control byte and non-printing character shown
// visibly, printable UTF-8 kept, broken UTF-8 shown byte by byte.
#include "fields/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::fields {
namespace {

struct VisibleCase {
  // Becomes the end of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // A std::string with its own length, so a case can hold a zero byte; the "nul" row passes the
  // length 3 because a plain literal would end after "a".
  std::string bytes;
  std::string shown;
};

class VisibleTextTest : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleTextTest, ShowsEveryControlVisibly) {
  EXPECT_EQ(VisibleText(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VisibleTextTest,
    ::testing::Values(
        VisibleCase{"plain", "  inflating: MYBBS.ml\n", "  inflating: MYBBS.ml\n"},
        VisibleCase{"crlfLineEnds", "a\r\nb\r\n", "a\nb\n"},
        VisibleCase{"loneReturn", "50%\r100%\n", "50%^M100%\n"},
        VisibleCase{"zipCommentTitleAndClear", "\x1b]0;owned\x07\x1b[2J", "^[]0;owned^G^[[2J"},
        VisibleCase{"tabAndDel", "a\tb\x7f", "a^Ib^?"},
        VisibleCase{"nul", std::string("a\0b", 3), "a^@b"},
        VisibleCase{"c1Csi",
                    "x\xc2\x9b"
                    "2Jy",
                    "x\\u009b2Jy"},
        VisibleCase{"rightToLeftOverride", "evil\xe2\x80\xaetxt.exe", "evil\\u202etxt.exe"},
        VisibleCase{"lineSeparator",
                    "a\xe2\x80\xa8"
                    "b",
                    "a\\u2028b"},
        VisibleCase{"byteOrderMark", "\xef\xbb\xbfname", "\\ufeffname"},
        VisibleCase{"printableUtf8", "Gr\xc3\xbc\xc3\x9f\x65 \xe6\x97\xa5",
                    "Gr\xc3\xbc\xc3\x9f\x65 \xe6\x97\xa5"},
        VisibleCase{"rawC1Byte",
                    "a\x9b"
                    "b",
                    "a\\x9bb"},
        VisibleCase{"cutSequence", "a\xe2\x80", "a\\xe2\\x80"},
        VisibleCase{"overlong", "\xc0\xaf", "\\xc0\\xaf"},
        VisibleCase{"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        VisibleCase{"cp437Name", "CAF\x90.TXT", "CAF\\x90.TXT"}),
    [](const ::testing::TestParamInfo<VisibleCase>& info) { return info.param.name; });

// The values sit at the group borders: 999 to 1000 brings the first comma, 120311 has a full
// leading group that must get no comma before it, and the last is the largest 64-bit unsigned
// value, 20 digits with six commas.
TEST(GroupedNumberTest, PutsACommaBetweenThousands) {
  EXPECT_EQ(GroupedNumber(0), "0");
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(1000), "1,000");
  EXPECT_EQ(GroupedNumber(120311), "120,311");
  EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
  EXPECT_EQ(GroupedNumber(18446744073709551615ull), "18,446,744,073,709,551,615");
}

}  // namespace
}  // namespace zr::fields
