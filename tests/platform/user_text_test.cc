// The user's text files: LF line ends and no end-of-text byte when written; LF, CR LF and
// a closing byte 26 accepted when read.
#include "platform/user_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::platform {
namespace {

using Conversion = std::vector<uint8_t> (*)(std::span<const uint8_t>);

struct TextCase {
  const char* name;
  Conversion conversion;
  std::string in;
  std::string out;
};

class UserTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(UserTextTest, ConvertsLineEndsAndTheEndOfText) {
  const TextCase& c = GetParam();
  const std::vector<uint8_t> in(c.in.begin(), c.in.end());
  const std::vector<uint8_t> out(c.out.begin(), c.out.end());
  EXPECT_EQ(c.conversion(in), out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UserTextTest,
    ::testing::Values(
        // Written for the user.
        TextCase{"writeCrLf", ToUserText, "one\r\ntwo\r\n", "one\ntwo\n"},
        TextCase{"writeClosingByte", ToUserText, "one\r\n\x1a", "one\n"},
        TextCase{"writeAfterTheClosingByte", ToUserText, "a\r\n\x1azz\r\n", "a\n"},
        TextCase{"writeLoneCr", ToUserText, "a\rb", "a\nb"},
        TextCase{"writeLfStays", ToUserText, "a\nb\n", "a\nb\n"},
        TextCase{"writeLastLineOpen", ToUserText, "a\r\nb", "a\nb"},
        TextCase{"writeEmpty", ToUserText, "", ""},
        TextCase{"writeOnlyTheClosingByte", ToUserText, "\x1a", ""},
        // Read from the user.
        TextCase{"readLf", FromUserText, "one\ntwo\n", "one\r\ntwo\r\n"},
        TextCase{"readCrLf", FromUserText, "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        TextCase{"readMixed", FromUserText, "a\nb\r\nc", "a\r\nb\r\nc"},
        TextCase{"readTrailingEndOfText", FromUserText, "a\r\n\x1a", "a\r\n"},
        TextCase{"readEndOfTextEndsTheFile", FromUserText, "a\n\x1a\x1a junk", "a\r\n"},
        TextCase{"readLoneCr", FromUserText, "a\rb\r", "a\r\nb\r\n"},
        TextCase{"readEmpty", FromUserText, "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::platform
