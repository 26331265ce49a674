/*
 * Checks how marked lines at the top of a message text are read, searched and written. ReadKludges
 * takes lines that begin with control-A or an at sign until the first line that does not qualify,
 * and bodyStart is the offset where the body begins. Describe turns each line read into one
 * string, so a table row can state the expected lines and body, while the last two tests cover
 * FindKludge and the reading back of a made line.
 */
#include "base/kludge_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zr::base {
namespace {

struct KludgeCase {
  // Also becomes the test's name in the suite, so it may hold letters and digits only.
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // "form key=value" of each line read
  std::string body;                // what follows the block
};

std::string Describe(const KludgeLine& line) {
  // The enum's value is the marker character itself, so it can be compared with control-A.
  return std::string(1, static_cast<char>(line.form) == '\x01' ? 'A' : '@') + " " +
         std::string(line.key) + "=" + std::string(line.value);
}

class ReadKludgesTest : public ::testing::TestWithParam<KludgeCase> {};

TEST_P(ReadKludgesTest, ReadsTheBlockAtTheTop) {
  const KludgeCase& c = GetParam();
  TextKludges kludges = ReadKludges(c.text);
  std::vector<std::string> read;
  for (const KludgeLine& line : kludges.lines) read.push_back(Describe(line));
  EXPECT_EQ(read, c.lines);
  // bodyStart may equal the text's length, as when the last line has no line end; substr then
  // returns an empty string.
  EXPECT_EQ(c.text.substr(kludges.bodyStart), c.body);
}

// Control-A lines may do without the colon, at-sign lines may not: "@everyone hello" stays in the
// body. A line ends at CR LF or at LF alone, and the block stops at an empty line even if further
// marked lines follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadKludgesTest,
    ::testing::Values(
        KludgeCase{"NoneInPlainText", "Hello\r\n\x1a", {}, "Hello\r\n\x1a"},
        KludgeCase{"OwnLinesThenBody",
                   "\x01Message-ID: <ANETBBS_f2c2ce96>\r\n\x01Subject: A rather long subject line "
                   "that goes on\r\nBody\r\n",
                   {"A Message-ID=<ANETBBS_f2c2ce96>",
                    "A Subject=A rather long subject line that goes on"},
                   "Body\r\n"},
        KludgeCase{"DoorAtSignLines",
                   "@MSGID: 1:2/3 4a5b6c7d\r\n@TZ: c418\r\n@REPLY: 1:2/3 1a2b\r\nHi",
                   {"@ MSGID=1:2/3 4a5b6c7d", "@ TZ=c418", "@ REPLY=1:2/3 1a2b"},
                   "Hi"},
        KludgeCase{"FidoLinesWithoutColon",
                   "\x01PID Zephyrin\r\n\x01MSGID: 2:5/6 1\nText",
                   {"A PID=Zephyrin", "A MSGID=2:5/6 1"},
                   "Text"},
        KludgeCase{"BlockEndsAtTheFirstOtherLine",
                   "@MSGID: x\r\n\r\n@REPLY: y\r\n",
                   {"@ MSGID=x"},
                   "\r\n@REPLY: y\r\n"},
        KludgeCase{"AnAddressIsNoKludge",
                   "@home: a key all the same\r\nsysop@bbs.example: hi",
                   {"@ home=a key all the same"},
                   "sysop@bbs.example: hi"},
        KludgeCase{"AtSignNeedsAColon", "@everyone hello\r\n", {}, "@everyone hello\r\n"},
        KludgeCase{"EmptyKeyIsNoKludge", "\x01: x\r\n@: y\r\n", {}, "\x01: x\r\n@: y\r\n"},
        KludgeCase{"KeyOfThirtyThreeIsNoKludge",
                   "@" + std::string(33, 'K') + ": v\r\n",
                   {},
                   "@" + std::string(33, 'K') + ": v\r\n"},
        KludgeCase{"LastLineWithoutEnd", "\x01TZUTC: 0100", {"A TZUTC=0100"}, ""},
        KludgeCase{"EmptyValue", "\x01In-Reply-To:\r\nx", {"A In-Reply-To="}, "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KludgeLinesTest, FindIsCaseBlindAndKeepsTheForms) {
  const std::string text = "\x01MSGID: fido\r\n@MSGID: door\r\n\x01message-id: <own>\r\nx";
  TextKludges kludges = ReadKludges(text);
  EXPECT_EQ(FindKludge(kludges, KludgeForm::kControlA, "msgid"), "fido");
  EXPECT_EQ(FindKludge(kludges, KludgeForm::kAtSign, "MsgId"), "door");
  EXPECT_EQ(FindKludge(kludges, KludgeForm::kControlA, "Message-ID"), "<own>");
  EXPECT_EQ(FindKludge(kludges, KludgeForm::kAtSign, "REPLY"), std::nullopt);
}

TEST(KludgeLinesTest, MadeLinesReadBackAndCannotEndEarly) {
  // CR and LF each become one blank, hence the two blanks. Left in, they would end the line after
  // "two" and push "lines" into the body.
  const std::string line = MakeKludgeLine("Subject", "two\r\nlines");
  EXPECT_EQ(line, "\x01Subject: two  lines\r\n");
  const std::string text = line + "Body";
  TextKludges kludges = ReadKludges(text);
  EXPECT_EQ(FindKludge(kludges, KludgeForm::kControlA, "Subject"), "two  lines");
  EXPECT_EQ(text.substr(kludges.bodyStart), "Body");
}

}  // namespace
}  // namespace zr::base
