// The user's text files: LF line ends and no end-of-text byte when written; LF, CR LF and
// a closing byte 26 accepted when read.
#include "platform/user_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::platform {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

struct TextCase {
  const char* name;
  std::string in;
  std::string out;
};

class ToUserTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ToUserTextTest, WritesLinuxLines) {
  EXPECT_EQ(ToUserText(Bytes(GetParam().in)), Bytes(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToUserTextTest,
    ::testing::Values(TextCase{"crLf", "one\r\ntwo\r\n", "one\ntwo\n"},
                      TextCase{"closingByte", "one\r\n\x1a", "one\n"},
                      TextCase{"afterTheClosingByte", "a\r\n\x1azz\r\n", "a\n"},
                      TextCase{"loneCr", "a\rb", "a\nb"}, TextCase{"lfStays", "a\nb\n", "a\nb\n"},
                      TextCase{"lastLineOpen", "a\r\nb", "a\nb"}, TextCase{"empty", "", ""},
                      TextCase{"onlyTheClosingByte", "\x1a", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

class FromUserTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FromUserTextTest, ReadsAnyLineEnd) {
  EXPECT_EQ(FromUserText(Bytes(GetParam().in)), Bytes(GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FromUserTextTest,
    ::testing::Values(TextCase{"lf", "one\ntwo\n", "one\r\ntwo\r\n"},
                      TextCase{"crLf", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
                      TextCase{"mixed", "a\nb\r\nc", "a\r\nb\r\nc"},
                      TextCase{"trailingEndOfText", "a\r\n\x1a", "a\r\n"},
                      TextCase{"endOfTextEndsTheFile", "a\n\x1a\x1a junk", "a\r\n"},
                      TextCase{"loneCr", "a\rb\r", "a\r\nb\r\n"}, TextCase{"empty", "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::platform
