// The text files written for the user: LF line ends and no end-of-text byte.
#include "platform/user_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::platform {
namespace {

// One conversion: the name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct TextCase {
  const char* name;
  std::string in;
  std::string out;
};

class UserTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(UserTextTest, WritesLinuxLinesWithoutTheEndOfText) {
  const TextCase& c = GetParam();
  const std::vector<uint8_t> in(c.in.begin(), c.in.end());
  const std::vector<uint8_t> out(c.out.begin(), c.out.end());
  EXPECT_EQ(ToUserText(in), out);
}

// For "a\r\n\x1azz\r\n" the pair CR LF becomes one LF, and 0x1A ends the text, so "zz" and its
// line end are dropped and "a\n" remains. A hex escape takes in every hex digit after it, so a
// letter from a to f could not directly follow \x1a here.
INSTANTIATE_TEST_SUITE_P(
    Table, UserTextTest,
    ::testing::Values(TextCase{"CrLf", "one\r\ntwo\r\n", "one\ntwo\n"},
                      TextCase{"ClosingByte", "one\r\n\x1a", "one\n"},
                      TextCase{"AfterTheClosingByte", "a\r\n\x1azz\r\n", "a\n"},
                      TextCase{"LoneCr", "a\rb", "a\nb"}, TextCase{"LfStays", "a\nb\n", "a\nb\n"},
                      TextCase{"LastLineOpen", "a\r\nb", "a\nb"}, TextCase{"Empty", "", ""},
                      TextCase{"OnlyTheClosingByte", "\x1a", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::platform
