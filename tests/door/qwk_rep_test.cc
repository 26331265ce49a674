#include "qwk/qwk_rep.h"

#include <gtest/gtest.h>

#include "base/day_number.h"
#include "base_support/sample_record.h"
#include "door/qwk_import.h"
#include "import_fixture.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "qwk/qwk_fixture.h"
#include "qwk/qwk_text.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

std::string S(const std::vector<uint8_t>& b) {
  return std::string(b.begin(), b.end());
}
std::string Blanks(size_t n) {
  return std::string(n, ' ');
}
// The text must not be longer than the width: the subtraction is unsigned and would wrap to a huge
// count. Longer values are cut first, as longTo is with substr(0, 25).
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
  // Reply 2: private, To cut to 25 with the QWKE line at the top, reply-to 0.
  expected += "*" + Field("7", 7) + "12-24-26" + "18:05" + longTo.substr(0, 25) +
              Field("JOHN DOE", 25) + Field("Private", 25) + Blanks(12) + Field("0", 8) +
              Field("2", 6) + "\xE1" + std::string("\x07\x00", 2) + Blanks(3);
  expected += Field("To: " + longTo + "\xE3\xE3", 128);
  EXPECT_EQ(S(files.msg), expected);
  EXPECT_EQ(S(files.headers), "[180]\r\nUtf8: false\r\nTo: " + longTo + "\r\n");

  qwk::RepContents back = qwk::DecodeRep(files.msg);
  EXPECT_EQ(back.bbsId, "MYBBS");
  EXPECT_EQ(back.status, qwk::QwkReadStatus::End);
  ASSERT_EQ(back.messages.size(), 2u);
  EXPECT_EQ(back.messages[0].number, "300");
  EXPECT_EQ(back.messages[0].conference, 300);
  EXPECT_EQ(back.messages[0].reference, "4711");
  EXPECT_EQ(back.messages[1].status, '*');
  EXPECT_EQ(back.messages[1].reference, "0");  // a number, never blanks
}

// A reply as the composer stores it for a QWK BBS: fields cut to 30, the full To and
// Subject and the Message-ID answered at the top of its text. The REP's header block
// takes 25 of each, the QWKE lines (at most 71) and HEADERS.DAT the full values, the
// text goes out without the kludge lines.
TEST(QwkRepTest, FullValuesAndTheThreadIdentityGoOut) {
  const std::string to = "Somebody With A Rather Long Name";  // 32
  const std::string subject =
      "Re: " + std::string("A rather long subject line that goes on");  // 43
  const std::string longest(80, 's');  // typed nowhere, but values past 71 are cut in QWKE
  base::MessageRecord r = Reply(to.substr(0, 30), subject.substr(0, 30), "8123", 0,
                                "\x01To: " + to + "\r\n\x01Subject: " + subject +
                                    "\r\n\x01In-Reply-To: ANETBBS_f2c2ce96_6a5e96df\r\n"
                                    "Answer.\r\n\x1a");
  base::MessageRecord fresh =
      Reply("ALL", longest.substr(0, 30), "0", 0, "\x01Subject: " + longest + "\r\nNew.\r\n\x1a");
  qwk::RepFiles files = qwk::EncodeRep("MYBBS", {{r, 1001}, {fresh, 1001}});
  ASSERT_EQ(files.msg.size(), 128u * 5);
  const std::string msg = S(files.msg);
  std::string header1 = " " + Field("1001", 7) + "12-24-26" + "18:05" + to.substr(0, 25) +
                        Field("JOHN DOE", 25) + subject.substr(0, 25) + Blanks(12) +
                        Field("8123", 8) + Field("2", 6) + "\xE1" + std::string("\xe9\x03", 2) +
                        Blanks(3);
  EXPECT_EQ(msg.substr(128, 128), header1);
  EXPECT_EQ(msg.substr(256, 128),
            Field("To: " + to + "\xE3" + "Subject: " + subject + "\xE3\xE3" + "Answer.\xE3", 128));
  EXPECT_EQ(msg.substr(384 + 108, 8), Field("0", 8));
  EXPECT_EQ(msg.substr(512, 128),
            Field("Subject: " + longest.substr(0, 71) + "\xE3\xE3New.\xE3", 128));
  EXPECT_EQ(S(files.headers),
            "[80]\r\nUtf8: false\r\nIn-Reply-To: ANETBBS_f2c2ce96_6a5e96df\r\nTo: " + to +
                "\r\nSubject: " + subject + "\r\n[180]\r\nUtf8: false\r\nSubject: " + longest +
                "\r\n");
}

// A reply to a message without a Message-ID, with short values, needs no HEADERS.DAT;
// a control byte in a value never reaches the packet.
TEST(QwkRepTest, HeaderValuesCarryNoControlBytes) {
  EXPECT_TRUE(qwk::EncodeRep("A", {{Reply("B", "C", "0", 0, "x\r\n\x1a"), 1}}).headers.empty());
  base::MessageRecord r = Reply("B", "C", "0", 0, "\x01In-Reply-To: a\x1b[2Jb\x7f\r\nx\r\n\x1a");
  EXPECT_EQ(S(qwk::EncodeRep("A", {{r, 1}}).headers),
            "[80]\r\nUtf8: false\r\nIn-Reply-To: a [2Jb \r\n");
}

// Conferences 8192 to 8447 have a blank (0x20) as the high byte of bytes 123-124, the
// form a few old doors write for numbers below 256: the number in bytes 1-7 tells them.
TEST(QwkRepTest, ConferencesWithABlankHighByteReadBack) {
  for (uint16_t number : {uint16_t{8192}, uint16_t{8200}, uint16_t{8447}, uint16_t{32}}) {
    qwk::RepFiles files = qwk::EncodeRep("A", {{Reply("B", "C", "0", 0, "x\r\n\x1a"), number}});
    qwk::RepContents back = qwk::DecodeRep(files.msg);
    ASSERT_EQ(back.messages.size(), 1u);
    EXPECT_EQ(back.messages[0].conference, number);
    // The old door's form: the low byte and a blank, with the number as text.
    files.msg[128 + 124] = ' ';
    std::string text = std::to_string(number & 0xFF);
    text.resize(7, ' ');
    std::copy(text.begin(), text.end(), files.msg.begin() + 129);
    EXPECT_EQ(qwk::DecodeRep(files.msg).messages[0].conference, number & 0xFF);
  }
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
  EXPECT_EQ(S(build.toDoor), "AREA 300 a\r\nAREA 0 D\r\n");
  EXPECT_EQ(build.mapAfter,
            (std::vector<qwk::QwkMapEntry>{{300, "General", 1}, {0, "Private Mail", 0}}));
  qwk::RepContents back = qwk::DecodeRep(build.files.msg);
  ASSERT_EQ(back.messages.size(), 2u);
  EXPECT_EQ(back.messages[0].conference, 300);
  EXPECT_EQ(back.messages[1].conference, 0);
  EXPECT_EQ(back.messages[1].status, '*');
}

// The requests go out in the door's own form: TODOOR.EXT for a QWKE door (and for a BBS
// whose download predates the door file), control messages after the replies for a door
// with a CONTROLNAME, nothing (and the caller is told) for a door with neither.
TEST(QwkRepTest, RequestsInTheDoorsOwnForm) {
  const std::vector<qwk::QwkMapEntry> map = {{300, "General", 0}, {0, "Private Mail", 1}};
  const std::vector<bbs::ConferenceRecord> cnf = {{"General", "", bbs::kAllNewMail, 0, 1},
                                                  {"Private Mail", "", bbs::kNoMail, 0, 1}};
  const base::MessageRecord reply = Reply("SYSOP", "One", "12", 0, "a\r\n\x1a");
  struct Case {
    const char* what;
    std::optional<qwk::DoorConfig> door;
    std::string toDoor;
    std::vector<std::string> controlSubjects;  // of the messages after the reply
    bool unsent;
    std::vector<uint8_t> mailSent;
  };
  const std::vector<Case> cases = {
      {"unknown door", std::nullopt, "AREA 300 a\r\nAREA 0 D\r\n", {}, false, {1, 0}},
      {"QWKE door",
       qwk::DoorConfig{true, "SBBS", {"ADD"}, "JOHN"},
       "AREA 300 a\r\nAREA 0 D\r\n",
       {},
       false,
       {1, 0}},
      {"control messages",
       qwk::DoorConfig{false, "VISION3", {"ADD", "DROP"}, "JOHN"},
       "",
       {"ADD", "DROP"},
       false,
       {1, 0}},
      {"ADD only", qwk::DoorConfig{false, "VISION3", {"ADD"}, "JOHN"}, "", {"ADD"}, true, {1, 1}},
      {"neither", qwk::DoorConfig{false, "", {}, "JOHN"}, "", {}, true, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qwk::RepBuild build = qwk::PrepareRep("MYBBS", {reply}, map, cnf, c.door);
    EXPECT_EQ(S(build.toDoor), c.toDoor);
    EXPECT_EQ(build.requestsUnsent, c.unsent);
    const qwk::RepContents back = qwk::DecodeRep(build.files.msg);
    ASSERT_EQ(back.messages.size(), 1 + c.controlSubjects.size());
    for (size_t i = 0; i < c.controlSubjects.size(); ++i) {
      const qwk::QwkMessage& control = back.messages[i + 1];
      EXPECT_EQ(control.subject, c.controlSubjects[i]);
      EXPECT_EQ(control.to, c.door->controlName);
      EXPECT_EQ(control.from, "JOHN");
      EXPECT_EQ(control.reference, "0");
      EXPECT_EQ(control.date, "12-24-26") << "the reply's date, not the clock's";
      EXPECT_EQ(control.conference, i == 0 ? 300 : 0);
    }
    ASSERT_EQ(build.mapAfter.size(), 2u);
    EXPECT_EQ(build.mapAfter[0].MailSent, c.mailSent[0]);
    EXPECT_EQ(build.mapAfter[1].MailSent, c.mailSent[1]);
  }
}

// A waiting TODOOR.EXT continued: its requests not made again stay (first), the new ones
// follow, and a request made again (the same command for the same conference) is the new.
TEST(MergeToDoorExt, KeepsWaitingRequestsNotMadeAgain) {
  const auto bytes = [](const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
  };
  const struct {
    std::string waiting, fresh, merged;
  } cases[] = {
      {"", "AREA 1 a\r\n", "AREA 1 a\r\n"},
      {"AREA 1 a\r\nRESET 1 50\r\n", "", "AREA 1 a\r\nRESET 1 50\r\n"},
      {"AREA 1 a\r\nAREA 2 D\r\n", "AREA 2 a\r\nRESET 2 10\r\n",
       "AREA 1 a\r\nAREA 2 a\r\nRESET 2 10\r\n"},
      {"AREA 10 p\nRESET 10 5", "AREA 100 D\r\n", "AREA 10 p\r\nRESET 10 5\r\nAREA 100 D\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qwk::MergeToDoorExt(bytes(c.waiting), bytes(c.fresh)), bytes(c.merged)) << c.waiting;
  }
}

// A UTF-8 reply is marked in HEADERS.DAT, a short one too; its 25-byte header fields are
// cut between characters; a code page 437 reply without long values gets no section.
TEST(QwkRepTest, PrepareRepMarksUtf8Replies) {
  std::vector<qwk::QwkMapEntry> map = {{300, "General", 1}};
  std::vector<bbs::ConferenceRecord> cnf = {{"General", "", bbs::kAllNewMail, 0, 1}};
  // "Grüße aus der Fernen – ": 23 bytes, then a three-byte character across byte 25.
  const std::string subject =
      "Gr\xc3\xbc\xc3\x9f"
      "e aus der Fernen \xe2\x80\x93";
  base::MessageRecord utf8 = Reply("SYSOP", subject, "12", 0, "Sch\xc3\xb6n \xe6\x97\xa5\r\n\x1a");
  base::MessageRecord cp437 = Reply("SYSOP", "Caf\x82", "13", 0, "a\r\n\x1a");
  base::MessageRecord shortUtf8 = Reply("SYSOP",
                                        "Gr\xc3\xbc\xc3\x9f"
                                        "e",
                                        "14", 0, "x\r\n\x1a");
  qwk::RepBuild build = PrepareRep("MYBBS", {cp437, utf8, shortUtf8}, map, cnf);
  const std::string msg = S(build.files.msg);
  // The second reply's header block follows block 1 and the first reply's two blocks.
  EXPECT_EQ(msg.substr(3 * 128 + 71, 25), Field(subject.substr(0, 23), 25));
  EXPECT_EQ(S(build.files.headers),
            "[180]\r\nUtf8: true\r\nSubject: " + subject + "\r\n[280]\r\nUtf8: true\r\n");
  qwk::RepContents back = qwk::DecodeRep(build.files.msg);
  ASSERT_EQ(back.messages.size(), 3u);
  EXPECT_NE(S(back.messages[1].text).find("Sch\xc3\xb6n \xe6\x97\xa5"), std::string::npos);
}

// A UTF-8 reply ends its lines with LF, its QWKE lines too: こ is E3 81 93, so a 0xE3
// line end could not be told from a character. A code page 437 reply keeps 0xE3. The REP's own
// reader and the text reader take both forms back, and a waiting REP written with 0xE3 line ends
// still holds the same reply.
TEST(QwkRepTest, Utf8RepliesEndTheirLinesWithLf) {
  const std::string nihon = "\xe6\x97\xa5\xe6\x9c\xac";  // 日本
  const std::string konnichiwa = "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf";
  const std::string subject = "Re: " + konnichiwa + " " + nihon + " und mehr";  // 34 bytes
  base::MessageRecord utf8 = Reply(
      "SYSOP", subject.substr(0, 30), "12", 0,
      "\x01Subject: " + subject + "\r\n" + nihon + "\r\n" + konnichiwa + "\r\n\r\nEnde\r\n\x1a");
  base::MessageRecord cp437 = Reply("SYSOP", "Caf\x82", "13", 0,
                                    "Gr\x81\xe1"
                                    "e\r\nx\r\n\x1a");
  qwk::RepFiles files = qwk::EncodeRep("MYBBS", {{utf8, 300}, {cp437, 300}});
  ASSERT_EQ(files.msg.size(), 128u * 5);
  const std::string msg = S(files.msg);
  EXPECT_EQ(msg.substr(128 + 71, 25), Field(subject.substr(0, 23), 25));  // cut before 本
  EXPECT_EQ(msg.substr(256, 128),
            Field("Subject: " + subject + "\n\n" + nihon + "\n" + konnichiwa + "\n\nEnde\n", 128));
  EXPECT_EQ(msg.substr(512, 128), Field("Gr\x81\xe1"
                                        "e\xE3x\xE3",
                                        128));
  EXPECT_EQ(S(files.headers), "[80]\r\nUtf8: true\r\nSubject: " + subject + "\r\n");

  qwk::RepContents back = qwk::DecodeRep(files.msg);
  ASSERT_EQ(back.status, qwk::QwkReadStatus::End);
  ASSERT_EQ(back.messages.size(), 2u);
  qwk::BaseText base = qwk::QwkToBaseText(back.messages[0].text, true,
                                          {"SYSOP", "JOHN DOE", back.messages[0].subject});
  EXPECT_EQ(S(base.text), nihon + "\r\n" + konnichiwa + "\r\n\r\nEnde\r\n\x1a");
  EXPECT_EQ(base.qwke.subject, subject);
  // The same reply in an earlier REP, its lines ended with 0xE3, is not written again.
  std::vector<uint8_t> older = files.msg;
  for (size_t at = 256; at < 384; ++at) {
    if (older[at] == '\n') older[at] = 0xE3;
  }
  older.resize(3 * 128);
  qwk::WaitingRep waiting;
  ASSERT_TRUE(qwk::ReadWaitingRep("MYBBS", older, {}, {}, waiting));
  std::vector<qwk::QwkMapEntry> map = {{300, "General", 1}};
  std::vector<bbs::ConferenceRecord> cnf = {{"General", "", bbs::kAllNewMail, 0, 1}};
  qwk::RepBuild build = PrepareRep("MYBBS", {utf8}, map, cnf, std::nullopt, &waiting);
  EXPECT_EQ(build.included.size(), 1u);
  EXPECT_EQ(build.replies, 1u);
  EXPECT_EQ(build.files.msg, older);
}

}  // namespace
}  // namespace zr::door
