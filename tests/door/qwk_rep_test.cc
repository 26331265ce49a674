#include "qwk/qwk_rep.h"

#include <gtest/gtest.h>

#include "base/day_number.h"
#include "base_support/sample_record.h"
#include "door/qwk_import.h"
#include "import_fixture.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "qwk/qwk_fixture.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

std::string S(const std::vector<uint8_t>& b) {
  return std::string(b.begin(), b.end());
}
std::string Blanks(size_t n) {
  return std::string(n, ' ');
}
std::string Field(const std::string& text, size_t width) {
  return text + Blanks(width - text.size());
}

base::MessageRecord Reply(const std::string& to, const std::string& subject,
                          const std::string& reference, uint8_t security, const std::string& text) {
  return testing::SampleRecord()
      .Conference("General")
      .To(to)
      .From("JOHN DOE")
      .Subject(subject)
      .Number("(NEW)")
      .Reference(reference)
      .Date(base::DayNumber(2026, 12, 24))
      .Time(18 * 3600 + 5 * 60 + 59)
      .Security(security)
      .Outgoing(1)
      .EchoFlag(1)
      .Text(text);
}

// The .MSG byte for byte against blocks laid down by hand from the layout.
TEST(QwkRepTest, MsgBytesAndHeadersDat) {
  const std::string longTo = "Somebody With A Long Name!";  // 26 characters
  qwk::RepFiles files = qwk::EncodeRep(
      "mybbs", {{Reply("SYSOP", "Re: Welcome", "4711", 0, "Thanks!\r\nBye\r\n\x1a"), 300},
                {Reply(longTo, "Private", "0", 1, "\x1a"), 7}});
  std::string expected = Field("MYBBS", 128);
  // Reply 1: public, conference 300, one text block.
  expected += " " + Field("300", 7) + "12-24-26" + "18:05" + Field("SYSOP", 25) +
              Field("JOHN DOE", 25) + Field("Re: Welcome", 25) + Blanks(12) + Field("4711", 8) +
              Field("2", 6) + "\xE1" + std::string("\x2c\x01", 2) + Blanks(3);
  expected += Field(
      "Thanks!\xE3"
      "Bye\xE3",
      128);
  // Reply 2: private, To cut to 25 with the QWKE line at the top, no reference.
  expected += "*" + Field("7", 7) + "12-24-26" + "18:05" + longTo.substr(0, 25) +
              Field("JOHN DOE", 25) + Field("Private", 25) + Blanks(12) + Blanks(8) +
              Field("2", 6) + "\xE1" + std::string("\x07\x00", 2) + Blanks(3);
  expected += Field("To: " + longTo + "\xE3\xE3", 128);
  EXPECT_EQ(S(files.msg), expected);
  EXPECT_EQ(S(files.headers), "[180]\r\nTo: " + longTo + "\r\n");

  qwk::RepContents back = qwk::DecodeRep(files.msg);
  EXPECT_EQ(back.bbsId, "MYBBS");
  EXPECT_EQ(back.status, qwk::QwkReadStatus::End);
  ASSERT_EQ(back.messages.size(), 2u);
  EXPECT_EQ(back.messages[0].number, "300");
  EXPECT_EQ(back.messages[0].conference, 300);
  EXPECT_EQ(back.messages[0].reference, "4711");
  EXPECT_EQ(back.messages[1].status, '*');
  EXPECT_EQ(back.messages[1].reference, "");
}

TEST(QwkRepTest, LongTextsFillWholeBlocks) {
  std::string text(300, 'x');
  qwk::RepFiles files = qwk::EncodeRep("A", {{Reply("B", "C", "0", 0, text + "\r\n\x1a"), 1}});
  ASSERT_EQ(files.msg.size(), 128u * 5);  // id, header, 301 text bytes in 3 blocks
  EXPECT_EQ(S(files.msg).substr(128 + 116, 6), Field("4", 6));
  EXPECT_EQ(files.msg[128 * 2 + 300], 0xE3);
  EXPECT_EQ(files.msg.back(), ' ');
  EXPECT_TRUE(files.headers.empty());
}

TEST(QwkRepTest, SamplesWrittenByBbsSoftware) {
  struct Case {
    const char* sample;
    const char* member;
    size_t messages;
    qwk::QwkReadStatus status;
  };
  const Case cases[] = {{"VISION3.REP", "VISION3.MSG", 1, qwk::QwkReadStatus::End},
                        {"TRUNCATED.REP", "VISION3.MSG", 0, qwk::QwkReadStatus::PastEnd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    zr::testing::TempDir dir;
    platform::ChildRequest request;
    request.arguments = {platform::FindProgramOnPath("unzip"), "-q", "-o",      "-j",
                         qwk::test::QwkSample(c.sample),       "-d", dir.Path()};
    ASSERT_TRUE(platform::RunCaptured(request, nullptr).Succeeded());
    qwk::RepContents rep = qwk::DecodeRep(zr::testing::ReadBytes(dir.File(c.member)));
    EXPECT_EQ(rep.status, c.status);
    ASSERT_EQ(rep.messages.size(), c.messages);
    if (c.messages > 0) {
      EXPECT_EQ(rep.messages[0].number, "1");
      EXPECT_EQ(rep.messages[0].subject, "Re: Welcome");
      EXPECT_EQ(rep.messages[0].to, "SysOp");
      EXPECT_EQ(rep.bbsId, "Produced by ViSiON/3 BBS");  // the form a REP must not have
    }
  }
}

TEST(QwkRepTest, AreaChangesSinceTheLastRep) {
  std::vector<qwk::QwkMapEntry> map = {
      {1, "One", 0}, {2, "Two", 1}, {3, "Three", 1}, {4, "Four", 0}};
  std::vector<bbs::ConferenceRecord> cnf = {{"One", "", bbs::kAllNewMail, 0, 1},
                                            {"Two", "", bbs::kNoMail, 0, 1},
                                            {"Three", "", bbs::kYourNewMail, 0, 1},
                                            {"Four", "", bbs::kNoMail, 0, 1}};
  std::vector<qwk::AreaChange> changes = qwk::AreaChanges(map, cnf);
  EXPECT_EQ(S(qwk::EncodeToDoorExt(changes)), "AREA 1 a\r\nAREA 2 d\r\n");
  EXPECT_EQ(map, (std::vector<qwk::QwkMapEntry>{
                     {1, "One", 1}, {2, "Two", 0}, {3, "Three", 1}, {4, "Four", 0}}));
  EXPECT_TRUE(qwk::AreaChanges(map, cnf).empty());
}

// Import a QWK packet, reply to a message the way the composer does (same conference,
// Reference = the answered Number), write the REP: it names the conference's number on
// the BBS and the number replied to.
TEST(QwkRepTest, ReplyToAnImportedMessageRoundTrips) {
  zr::testing::TempDir dir;
  for (const char* d : {"work", "lists"}) platform::MakeDirectory(dir.File(d));
  ImportSettings settings;
  settings.workDir = dir.File("work");
  settings.listDirectory = dir.File("lists");
  qwk::test::QwkSpec spec;
  spec.number = "8123";
  spec.conference = 4660;
  spec.text = "Question?";
  zr::testing::WriteBytes(
      dir.File("work/CONTROL.DAT"),
      qwk::test::QwkControlDat("MYBBS", "ME", {{1, "Main"}, {4660, "Programming"}}));
  zr::testing::WriteBytes(dir.File("work/MESSAGES.DAT"), qwk::test::QwkMessagesDat({spec}));
  test::FakeHost host;
  ASSERT_TRUE(QwkImport(settings, host).Import("MYBBS").complete);
  ASSERT_EQ(host.added.size(), 1u);
  const base::MessageRecord& original = host.added[0];

  base::MessageRecord reply =
      Reply(original.From, "Re: " + original.Subject, original.Number, 0, "Answer.\r\n\x1a");
  reply.Conference = original.Conference;
  std::vector<qwk::QwkMapEntry> map = qwk::LoadQwkMap("MYBBS", settings.listDirectory);
  std::optional<uint16_t> number = qwk::RepConference(map, reply.Conference);
  ASSERT_TRUE(number);
  qwk::RepContents back = qwk::DecodeRep(qwk::EncodeRep("MYBBS", {{reply, *number}}).msg);
  ASSERT_EQ(back.messages.size(), 1u);
  EXPECT_EQ(back.messages[0].number, "4660");
  EXPECT_EQ(back.messages[0].conference, 4660);
  EXPECT_EQ(back.messages[0].reference, "8123");
  EXPECT_EQ(back.messages[0].to, "SYSOP");
}

TEST(QwkRepTest, PrepareRepNamesNumbersAndLeavesUnknownConferencesOut) {
  std::vector<qwk::QwkMapEntry> map = {{300, "General", 0}, {0, "Private Mail", 1}};
  std::vector<bbs::ConferenceRecord> cnf = {{"General", "", bbs::kAllNewMail, 0, 1},
                                            {"Private Mail", "", bbs::kNoMail, 0, 1}};
  base::MessageRecord first = Reply("SYSOP", "One", "12", 0, "a\r\n\x1a");
  base::MessageRecord lost = first;
  lost.Conference = "Gone";
  base::MessageRecord second = first;
  second.Conference = "Private Mail";
  second.Security = 1;
  qwk::RepBuild build = PrepareRep("MYBBS", {first, lost, second}, map, cnf);
  EXPECT_EQ(build.included, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(build.unknown, std::vector<std::string>{"Gone"});
  EXPECT_EQ(S(build.toDoor), "AREA 300 a\r\nAREA 0 d\r\n");
  EXPECT_EQ(build.mapAfter,
            (std::vector<qwk::QwkMapEntry>{{300, "General", 1}, {0, "Private Mail", 0}}));
  qwk::RepContents back = qwk::DecodeRep(build.files.msg);
  ASSERT_EQ(back.messages.size(), 2u);
  EXPECT_EQ(back.messages[0].conference, 300);
  EXPECT_EQ(back.messages[1].conference, 0);
  EXPECT_EQ(back.messages[1].status, '*');
}

}  // namespace
}  // namespace zr::door
