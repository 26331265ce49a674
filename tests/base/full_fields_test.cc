#include "base/full_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace zr::base {
namespace {

std::string TextOf(const MessageRecord& r) {
  return std::string(r.Text.begin(), r.Text.end());
}

std::string BodyOf(const MessageRecord& r) {
  const std::span<const uint8_t> body = MessageBody(r);
  return std::string(body.begin(), body.end());
}

MessageRecord WithText(const std::string& text) {
  MessageRecord r;
  r.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  return r;
}

const std::string kLongSubject = "A rather long subject line that goes on and on past thirty";

// The stored block byte for byte: one line per fact in the fixed order, only what the
// fields do not hold; the packet's own kludge lines stay below it.
TEST(FullFieldsTest, AddWritesTheBlockInItsOrder) {
  MessageRecord r = WithText("@MSGID: 1:2/3 abc\r\nHello\r\n\x1a");
  r.To = "ALL";
  r.From = "Somebody With A Very Long Nam";  // a cut of the full From
  r.Subject = kLongSubject.substr(0, 30);
  FullValues full{"ALL", "Somebody With A Very Long Name Indeed", kLongSubject, "<id.1@bbs>",
                  "<id.0@bbs>"};
  EXPECT_FALSE(AddFullValues(r, full, false));
  EXPECT_EQ(TextOf(r),
            "\x01"
            "From: Somebody With A Very Long Name Indeed\r\n"
            "\x01Subject: " +
                kLongSubject +
                "\r\n"
                "\x01Message-ID: <id.1@bbs>\r\n"
                "\x01In-Reply-To: <id.0@bbs>\r\n"
                "@MSGID: 1:2/3 abc\r\nHello\r\n\x1a");
  EXPECT_EQ(r.TextLength, r.Text.size());
  EXPECT_EQ(FullTo(r), "ALL");
  EXPECT_EQ(FullFrom(r), "Somebody With A Very Long Name Indeed");
  EXPECT_EQ(FullSubject(r), kLongSubject);
  EXPECT_EQ(MessageIdOf(r), "<id.1@bbs>");
  EXPECT_EQ(InReplyToOf(r), "<id.0@bbs>");
  EXPECT_EQ(BodyOf(r), "Hello\r\n\x1a");
}

TEST(FullFieldsTest, NothingToAddLeavesTheTextAlone) {
  MessageRecord r = WithText("Hello\r\n\x1a");
  r.To = "YOU";  // the user's mark, not a cut of the full name: no To line
  r.Subject = "Short";
  EXPECT_FALSE(
      AddFullValues(r, {"JOHN DOE WITH A NAME LONGER THAN THIRTY", "", "Short", "", ""}, false));
  EXPECT_EQ(TextOf(r), "Hello\r\n\x1a");
  EXPECT_EQ(FullTo(r), "YOU");
  EXPECT_EQ(MessageIdOf(r), "");
}

struct ReadCase {
  const char* name;
  std::string subjectField;
  std::string text;
  std::string subject, messageId, inReplyTo, body;
};

class FullFieldsReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FullFieldsReadTest, ReadsTheBlock) {
  const ReadCase& c = GetParam();
  MessageRecord r = WithText(c.text);
  r.Subject = c.subjectField;
  EXPECT_EQ(FullSubject(r), c.subject);
  EXPECT_EQ(MessageIdOf(r), c.messageId);
  EXPECT_EQ(InReplyToOf(r), c.inReplyTo);
  EXPECT_EQ(BodyOf(r), c.body);
  const FullValues all = FullValuesOf(r);
  EXPECT_EQ(all.subject, c.subject);
  EXPECT_EQ(all.messageId, c.messageId);
  EXPECT_EQ(all.inReplyTo, c.inReplyTo);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullFieldsReadTest,
    ::testing::Values(
        ReadCase{"PlainText", "Hi", "Hello\r\n\x1a", "Hi", "", "", "Hello\r\n\x1a"},
        ReadCase{"OldFormsOnly", "Hi",
                 "@MSGID: 1:2/3 abc\r\n@REPLY: 1:2/3 9\r\n@TZ: c418\r\nBody\x1a", "Hi", "1:2/3 abc",
                 "1:2/3 9", "Body\x1a"},
        ReadCase{"OwnLinesBeforeOldForms", "Hi",
                 "\x01Message-ID: new\r\n@MSGID: old\r\n\x01In-Reply-To: up\r\nBody\r\n\x1a", "Hi",
                 "new", "up", "Body\r\n\x1a"},
        // A subject line that does not continue the field is not this message's: the
        // field stands (a text cannot claim another subject).
        ReadCase{"ForeignSubjectIgnored", "Hello", "\x01Subject: Something else\r\nBody\x1a",
                 "Hello", "", "", "Body\x1a"},
        ReadCase{"FidoNetLinesHidden", "Hi", "\x01MSGID: 1:2/3 abc\r\n\x01TZUTC: 0100\r\nBody\x1a",
                 "Hi", "", "", "Body\x1a"},
        ReadCase{"EmptyText", "Hi", "", "Hi", "", "", ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A message written here: only its own ^A lines are machinery; a first line the user
// typed with an @ stays in the body.
TEST(FullFieldsTest, ATypedAtLineOfAMessageWrittenHereIsText) {
  MessageRecord r = WithText("\x01In-Reply-To: <1@bbs>\r\n@JOHN: thanks\r\nMore\r\n\x1a");
  r.Number = "(NEW)";
  EXPECT_EQ(BodyOf(r), "@JOHN: thanks\r\nMore\r\n\x1a");
  EXPECT_EQ(InReplyToOf(r), "<1@bbs>");
  r.SetText({'@', 'J', ':', ' ', 'x', '\r', '\n', 26});
  EXPECT_EQ(BodyOf(r), "@J: x\r\n\x1a");
  r.Number = "1234567";  // imported: the @ line is a kludge
  EXPECT_EQ(BodyOf(r), "\x1a");
}

TEST(FullFieldsTest, ValuesAreCutTo1024BytesAndUtf8NeverInsideACharacter) {
  MessageRecord r = WithText("\x1a");
  const std::string full = std::string(1023, 'a') + "\xC3\xA9tude";
  r.Subject = full.substr(0, 30);
  AddFullValues(r, {"", "", full, "", ""}, true);
  EXPECT_EQ(FullSubject(r), std::string(1023, 'a'));
  EXPECT_EQ(CutValue("caf\xC3\xA9", 4, true), "caf");
  EXPECT_EQ(CutValue("caf\xC3\xA9", 4, false), "caf\xC3");
  EXPECT_EQ(CutValue("short", 30, true), "short");
  EXPECT_TRUE(IsUtf8Value("caf\xC3\xA9"));
  EXPECT_FALSE(IsUtf8Value("cafe")) << "no multi-byte character";
  EXPECT_FALSE(IsUtf8Value("caf\x82")) << "code page 437";
  EXPECT_FALSE(IsUtf8Value("caf\xC3")) << "cut inside";
}

TEST(FullFieldsTest, ABodyThatNoLongerFitsIsCutAndClosed) {
  std::string body(kMaxTextLength - 1, 'x');  // with the 26: exactly full
  MessageRecord r = WithText(body + "\x1a");
  r.Subject = kLongSubject.substr(0, 30);
  EXPECT_TRUE(AddFullValues(r, {"", "", kLongSubject, "", ""}, false));
  EXPECT_EQ(r.Text.size(), kMaxTextLength);
  EXPECT_EQ(r.TextLength, kMaxTextLength);
  EXPECT_EQ(TextOf(r).substr(kMaxTextLength - 3), "\r\n\x1a");
  EXPECT_EQ(FullSubject(r), kLongSubject);
}

}  // namespace
}  // namespace zr::base
