// QWK packets through the whole import: the sample packets written by BBS software (real
// unzip), and packets laid down by qwk_fixture.h for the variants and the damage.
#include "door/qwk_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "base/day_number.h"
#include "base/full_fields.h"
#include "base_support/sample_record.h"
#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "door/sent_packets.h"
#include "fields/text.h"
#include "import_fixture.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/process.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_door.h"
#include "qwk/qwk_fixture.h"
#include "qwk/qwk_rep.h"
#include "screen/fatal_error.h"
#include "support/packet_fixture.h"
#include "tui/ui.h"

namespace zr::door {
namespace {

using qwk::test::QwkLines;
using qwk::test::QwkSpec;

// The whole stored text, with the block of \x01 lines at its top and the closing \x1a, so expected
// strings must spell out both.
std::string Text(const base::MessageRecord& r) {
  return std::string(r.Text.begin(), r.Text.end());
}

// Adds QWK helpers to the shared import fixture. The tests steer an import through settings_ and
// the files in dl, ul and the work directory, then read what it did from host_ (added messages,
// status lines, shown texts, archiver runs) and from the files left on disk.
class QwkImportTest : public test::ImportFixture {
 protected:
  void CopySample(const std::string& sample, const std::string& as) {
    zr::testing::WriteBytes(dir_.File("dl/" + as),
                            zr::testing::ReadBytes(qwk::test::QwkSample(sample)));
  }
  // Writes the members into the work directory and imports them as with /NOZIP.
  // True when the import was complete.
  bool ImportMembers(const std::string& id,
                     const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    // Only the named members are written; nothing else is cleared from the work directory. A test
    // that calls this repeatedly therefore relies on the import before having removed its own
    // members. noZip stays set for the rest of the test, so a packet file in dl is then never
    // unpacked.
    for (const auto& [name, bytes] : members) zr::testing::WriteBytes(Work(name), bytes);
    settings_.noZip = true;
    return PacketImport(settings_, host_).ImportPacketBatch(id);
  }
  std::vector<std::string> CnfNames(const std::string& id) {
    std::vector<bbs::ConferenceRecord> records;
    // The result of the load is not looked at: a conference file that was never written simply
    // gives no names, which is what an empty cnf in the sample cases stands for.
    bbs::LoadConferenceFile(id, records, SIZE_MAX, false, settings_.listDirectory);
    std::vector<std::string> names;
    for (const bbs::ConferenceRecord& r : records) names.push_back(r.Name);
    return names;
  }
};

// One message as the import should store it. Date is a day number and time is seconds since
// midnight. An empty number marks a case that has no second message to compare.
struct SampleMessage {
  std::string conference, to, from, subject, number, reference;
  int32_t date, time;
  uint8_t security, readFlag;
  std::string text;
};

void ExpectMessage(const base::MessageRecord& r, const SampleMessage& m, const std::string& id) {
  SCOPED_TRACE(id + " message " + m.number);
  // The whole record is built and compared at once, so a field that the import sets unexpectedly
  // fails too, not just the fields listed in SampleMessage. The flags and the import date given
  // here are the same for each sample.
  const base::MessageRecord expected = testing::SampleRecord()
                                           .Conference(m.conference)
                                           .To(m.to)
                                           .From(m.from)
                                           .Subject(m.subject)
                                           .Number(m.number)
                                           .Reference(m.reference)
                                           .Date(m.date)
                                           .Time(m.time)
                                           .Security(m.security)
                                           .ReadFlag(m.readFlag)
                                           .EchoFlag(2)
                                           .Outgoing(0)
                                           .PersonalRead(0)
                                           .BbsId(id)
                                           .ImportDate(base::DayNumber(2026, 12, 22))
                                           .Text(m.text);
  EXPECT_EQ(r, expected);
}

TEST_F(QwkImportTest, SamplePackets) {
  struct Case {
    std::string sample;
    std::map<std::string, int> perConference;
    SampleMessage first, last;
    std::vector<std::string> cnf;  // the conference file afterwards ({} = not written)
    bool kept;                     // the packet stays (damage)
    std::string report;
  };
  const int32_t mar5 = base::DayNumber(2026, 3, 5), jan11 = base::DayNumber(2026, 1, 11);
  // Times are in seconds: 36000 is 10:00, and 2 * 3600 + 44 * 60 + 15 is 02:44:15. Where the
  // conference file is not written, the expected conference is the bare number from the message,
  // such as "0" or "1".
  const std::vector<Case> cases = {
      {"VISION3",
       {{"General", 2}},
       {"General", "YOU", "SysOp", "Welcome", "1", "0", mar5, 36000, 0, 0,
        "Welcome to ViSiON/3.\r\nEnjoy your stay.\r\n\x1a"},
       {"General", "All", "Alice", "Hello world", "2", "0", mar5, 39600, 0, 0,
        "First post!\r\n\x1a"},
       {"Email", "General"},
       false,
       ""},
      {"TESTBBS",
       {{"General Discuss", 1}},
       {"General Discuss", "All", "Felonius", "This is a very long subject!!!", "4", "0",
        base::DayNumber(2026, 7, 1), 2 * 3600 + 44 * 60 + 15, 0, 0,
        "\x01Message-ID: <4.1@testbbs>\r\nDid this long subject line come through?\r\n\x1a"},
       {},
       {"General Discuss", "Private Mail"},
       false,
       ""},
      // The packets of the QWK library list conference names without numbers: the
      // CONTROL.DAT is damaged, the mail is imported under the numbers and the packet stays.
      {"DEMO1",
       {{"0", 1}},
       {"0", "YOU", "SYSOP", "TEST MESSAGE", "1", "0", jan11, 9 * 3600, 1, 1,
        "Hello from DEMO1!\r\nThis is a single test message.\r\n\x1a"},
       {},
       {},
       true,
       ""},
      {"MULTICNF",
       {{"0", 1}, {"1", 2}},
       {"0", "ALL", "SYSOP", "Welcome", "1", "0", jan11, 10 * 3600, 1, 1,
        "Welcome to MULTICNF.QWK\r\nThis packet contains multiple conferences and indices.\r\n"
        "\x1a"},
       {"1", "ALICE", "DEMO USER", "Re: Hello", "3", "0", jan11, 10 * 3600 + 7 * 60, 1, 1,
        "Thanks!\r\nReplying in the same conference.\r\nEnd.\r\n\x1a"},
       {},
       true,
       ""},
      {"ANSIDEMO",
       {{"0", 1}},
       {"0", "ALL", "SYSOP", "ANSI in body", "1", "0", jan11, 12 * 3600, 1, 1,
        "\x1b[32mGreen\x1b[0m and \x1b[31mRed\x1b[0m inside message body.\r\nSecond line.\r\n"
        "\x1b[1mBold-ish\x1b[0m end.\r\n\x1a"},
       {},
       {},
       true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    // Answers and recorded calls start afresh, so the counts below belong to this sample alone.
    host_ = test::FakeHost{};
    CopySample(c.sample + ".QWK", c.sample + ".QWK");
    // A reply packet waiting to be sent, whose fate shows how the import ended: after a complete
    // import it leaves ul and is listed among the sent packets, and after damage it stays where it
    // was. Its single byte is enough, as just its place is checked.
    zr::testing::WriteBytes(dir_.File("ul/" + c.sample + ".REP"), {1});
    settings_.doorTextInMessage = false;
    PacketImport(settings_, host_).ImportPacket();

    std::vector<base::MessageRecord> mail;
    for (const base::MessageRecord& r : host_.added) {
      // A door report stored as a message is not mail of the packet, so it must not enter the
      // counts per conference or become the last message.
      if (r.Subject != "SESSION REPORT") mail.push_back(r);
    }
    std::map<std::string, int> counts;
    for (const base::MessageRecord& r : mail) ++counts[r.Conference];
    // Comparing whole maps also catches mail filed under a conference that the case does not list.
    EXPECT_EQ(counts, c.perConference);
    ASSERT_FALSE(mail.empty());
    ExpectMessage(mail.front(), c.first, c.sample);
    if (!c.last.number.empty()) ExpectMessage(mail.back(), c.last, c.sample);
    EXPECT_EQ(CnfNames(c.sample), c.cnf);
    EXPECT_EQ(zr::testing::Exists(dir_.File("dl/" + c.sample + ".QWK")), c.kept);
    EXPECT_EQ(zr::testing::Exists(dir_.File("ul/" + c.sample + ".REP")), c.kept);
    // The mirror image of the check on the .REP file: a reply is either still waiting or listed as
    // sent, never both and never neither.
    EXPECT_EQ(ListSentPackets(settings_.uploadDir, c.sample).size(), c.kept ? 0u : 1u);
    if (c.report.empty()) {
      EXPECT_TRUE(host_.shown.empty());
    } else {
      ASSERT_EQ(host_.shown.size(), 1u);
      EXPECT_EQ(std::string(host_.shown[0].begin(), host_.shown[0].end()), c.report);
    }
    // No member with a fixed name is left to mix into the next packet.
    for (const char* member : {"CONTROL.DAT", "MESSAGES.DAT", "HEADERS.DAT", "DOOR.ID", "*.NDX"}) {
      // The vector is new for each member name, so entries found for one pattern cannot be counted
      // against the next.
      std::vector<platform::DirectoryEntry> left;
      platform::FindEntries(Work(member), left);
      EXPECT_TRUE(left.empty()) << member;
    }
    // A kept packet would otherwise still lie in dl when the next sample is imported.
    platform::RemoveFile(dir_.File("dl/" + c.sample + ".QWK"));
  }
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Values longer than the base's fields are kept whole in the block at the top of the
// text (HEADERS.DAT over the QWKE lines over the header), with the thread identities;
// HEADERS.DAT's Conference names the conference where bytes 123-124 hold an old door's form.
TEST_F(QwkImportTest, FullValuesAndIdentitiesAreKept) {
  // 62 characters, and the name below has 37: both are longer than the 25 bytes put in the message
  // header here and the 30 that the message base keeps in its own fields.
  const std::string subject = "A rather long subject line that goes on well past thirty chars";
  const std::string from = "Bartholomew Fitzgerald-Montgomery III";
  qwk::test::QwkSpec a;
  a.number = "1234567";
  a.conference = 7;
  // The two conference bytes now read as 0x20 * 256 + 7 = 8199. The second message has the same
  // number there but means it, so the bytes alone cannot tell the two apart: the first reaches
  // "Seven" through its HEADERS.DAT section, and the second, which has no section, reaches "High".
  a.conferenceHigh = 0x20;
  a.to = "All";
  a.from = from.substr(0, 25);
  a.subject = subject.substr(0, 25);
  a.text = qwk::test::QwkLines("From: " + from + "\nSubject: " + subject +
                               "\n\n@TZ: c418\nHello there\n");
  qwk::test::QwkSpec b = a;
  b.number = "1234568";
  b.conferenceHigh.reset();
  b.conference = 8199;  // listed as such
  b.text = qwk::test::QwkLines("Short one\n");
  // The section name is the message's byte offset in hexadecimal: 0x80 is 128, just after the
  // file's first block. It gives a subject but no sender, so the subject should come from here and
  // the sender from the line in the text.
  const std::string headers =
      "[80]\r\nMessage-ID: <1234567.general@example.bbs>\r\nIn-Reply-To: <1234560.general@"
      "example.bbs>\r\nConference: 7\r\nSubject: " +
      subject + " (HEADERS.DAT)\r\n";
  EXPECT_TRUE(ImportMembers(
      "MYBBS", {{"CONTROL.DAT",
                 qwk::test::QwkControlDat("MYBBS", "JOHN DOE", {{7, "Seven"}, {8199, "High"}})},
                {"MESSAGES.DAT", qwk::test::QwkMessagesDat({a, b})},
                {"HEADERS.DAT", Bytes(headers)}}));
  ASSERT_EQ(host_.added.size(), 2u) << ::testing::PrintToString(host_.statuses);
  const base::MessageRecord& r = host_.added[0];
  EXPECT_EQ(r.Conference, "Seven");
  EXPECT_EQ(r.From, from.substr(0, 30));
  EXPECT_EQ(r.Subject, subject.substr(0, 30));
  // The block has no To line, because "All" fits its field. The From and Subject lines at the head
  // of the packet's text have moved into the block, while the @TZ line stays in the text.
  EXPECT_EQ(Text(r),
            "\x01"
            "From: " +
                from + "\r\n\x01Subject: " + subject +
                " (HEADERS.DAT)\r\n\x01Message-ID: <1234567.general@example.bbs>\r\n"
                "\x01In-Reply-To: <1234560.general@example.bbs>\r\n"
                "@TZ: c418\r\nHello there\r\n\x1a");
  EXPECT_EQ(base::FullSubject(r), subject + " (HEADERS.DAT)");
  EXPECT_EQ(base::FullFrom(r), from);
  // With no To line in the block, the full name comes from the record's own field.
  EXPECT_EQ(base::FullTo(r), "All");
  // The body leaves out the @TZ line as well as the block, so it starts at the first line a person
  // wrote.
  const std::span<const uint8_t> body = base::MessageBody(r);
  EXPECT_EQ(std::string(body.begin(), body.end()), "Hello there\r\n\x1a");
  EXPECT_EQ(host_.added[1].Conference, "High");
}

// DOOR.ID and TOREADER.EXT tell how the door takes mail requests (kept in <BBSID>.QDR)
// and which conferences it has subscribed (the MailSent of <BBSID>.QCN).
TEST_F(QwkImportTest, TheDoorsOfflineConfigurationIsKept) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> extra;
    qwk::DoorConfig door;
    std::vector<uint8_t> mailSent;  // of conferences 1, 2, 3
  };
  // The leading bool of the expected configuration is true just where TOREADER.EXT came with the
  // packet. Its AREA lines give 1 for "a" and 2 for "pF"; conference 3 has no line and gets 0, as
  // do all three when the file is absent.
  const std::vector<Case> cases = {
      {"TOREADER.EXT",
       {{"toreader.ext", Bytes("AREA 1 a\r\nAREA 2 pF\r\n")},
        {"DOOR.ID", Bytes("CONTROLNAME = SBBS\r\nCONTROLTYPE = ADD\r\n")}},
       {true, "SBBS", {"ADD"}, "JOHN DOE"},
       {1, 2, 0}},
      {"DOOR.ID only",
       {{"door.id", Bytes("DOOR = ViSiON/3\r\nCONTROLNAME = VISION3\r\nCONTROLTYPE = ADD\r\n")}},
       {false, "VISION3", {"ADD"}, "JOHN DOE"},
       {0, 0, 0}},
      {"neither", {}, {false, "", {}, "JOHN DOE"}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the MailSent values from the case before could survive in the map. The stored
    // door configuration is not removed: the last case expects it empty although the case before
    // saved one for the same BBS, so each import must replace it.
    platform::RemoveFile(settings_.listDirectory + "/MYBBS.QCN");
    qwk::test::QwkSpec m;
    m.text = "Hi";
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members = {
        {"CONTROL.DAT",
         qwk::test::QwkControlDat("MYBBS", "JOHN DOE", {{1, "One"}, {2, "Two"}, {3, "Three"}})},
        {"MESSAGES.DAT", qwk::test::QwkMessagesDat({m})}};
    members.insert(members.end(), c.extra.begin(), c.extra.end());
    // The last case adds no DOOR.ID, so it also needs the earlier imports to have taken theirs out
    // of the work directory.
    EXPECT_TRUE(ImportMembers("MYBBS", members));
    EXPECT_EQ(qwk::LoadDoorConfig("MYBBS", settings_.listDirectory), c.door);
    const std::vector<qwk::QwkMapEntry> map = qwk::LoadQwkMap("MYBBS", settings_.listDirectory);
    // The loop below indexes three entries, so a shorter map must stop the test here.
    ASSERT_EQ(map.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(map[i].MailSent, c.mailSent[i]) << i;
  }
}

// Lower-case member names, conference numbers above 255, HEADERS.DAT with a UTF-8 text
// ending its lines in LF, QWKE lines, mail to the user, and the conference files.
TEST_F(QwkImportTest, BuiltPacketWithTheVariants) {
  // An entry from an earlier import, with settings of its own. The new import may refresh its long
  // name "old" but must keep kLastMessages and 50.
  std::vector<bbs::ConferenceRecord> old = {{"General Discuss", "old", bbs::kLastMessages, 50, 0}};
  ASSERT_EQ(bbs::SaveConferenceFile("MYBBS", old, settings_.listDirectory), 0);
  qwk::test::QwkSpec a;
  a.number = "1001";
  // 300 is 0x012C, so it is read correctly only when both conference bytes are used; the low byte
  // alone would give 44.
  a.conference = 300;
  a.to = "john doe";
  a.from = "Somebody With A Very Long";
  a.subject = "Short";
  a.text = qwk::test::QwkLines(
      "From: Somebody With A Very Long Name\n\n@MSGID: 1:2/3 abc\nHello John\n");
  a.rightAligned = true;
  qwk::test::QwkSpec b;
  b.number = "1002";
  b.reference = "1001";
  b.conference = 301;
  b.status = '-';
  b.to = "All";
  b.from = "Ren\xC3\xA9";
  b.subject = "UTF-8";
  b.text = "caf\xC3\xA9\n\xE3\x81\x82\n";
  // The first message takes one block for its header and one for its 67 bytes of text, after the
  // file's first block. The second therefore starts at 3 * 128 = 384, which is 0x180, the section
  // name used in HEADERS.DAT below.
  std::vector<uint8_t> messages = qwk::test::QwkMessagesDat({a, b});
  std::string headers =
      "[180]\r\nUtf8: true\r\nSubject: Un sujet beaucoup plus long q\xC3\xA9 suite\r\n"
      "WhenWritten: 20261224183015-0500\r\n";
  EXPECT_TRUE(ImportMembers(
      "mybbs", {{"control.dat", qwk::test::QwkControlDat(
                                    "MYBBS", "JOHN DOE",
                                    {{300, "General Discussion"}, {301, "General Discussion 2"}})},
                {"messages.dat", messages},
                {"headers.dat", Bytes(headers)}}));
  ASSERT_EQ(host_.added.size(), 2u) << ::testing::PrintToString(host_.statuses);
  const base::MessageRecord& r = host_.added[0];
  EXPECT_EQ(r.Conference, "General Discuss");
  EXPECT_EQ(r.To, "YOU");
  // The full name is exactly 30 characters, so it fits the field whole and needs no From line in
  // the block, which the text checked below confirms.
  EXPECT_EQ(r.From, "Somebody With A Very Long Name");
  EXPECT_EQ(r.Number, "1001");
  EXPECT_EQ(r.Reference, "0");
  // The identity of the @MSGID line is kept in the block at the top; the line stays.
  EXPECT_EQ(Text(r), "\x01Message-ID: 1:2/3 abc\r\n@MSGID: 1:2/3 abc\r\nHello John\r\n\x1a");
  const base::MessageRecord& u = host_.added[1];
  // Names hold 15 characters. "General Discussion 2" would be cut to the same "General Discuss" as
  // conference 300, so the end is replaced by "~2": 13 characters kept and 2 for the mark.
  EXPECT_EQ(u.Conference, "General Discu~2");
  // Cut at 29 bytes and not 30: the next character, \xC3\xA9, takes two bytes, and a cut at 30
  // would leave half of it. The whole subject is in the block at the top of the text.
  EXPECT_EQ(u.Subject, "Un sujet beaucoup plus long q");
  EXPECT_EQ(u.From, "Ren\xC3\xA9");
  EXPECT_EQ(u.Reference, "1001");
  EXPECT_EQ(u.ReadFlag, 1);
  // WhenWritten replaces the date and time of the message header. The local time is taken as
  // written, 18:30:15, without applying the -0500.
  EXPECT_EQ(u.Date, base::DayNumber(2026, 12, 24));
  EXPECT_EQ(u.Time, 18 * 3600 + 30 * 60 + 15);
  EXPECT_EQ(Text(u),
            "\x01Subject: Un sujet beaucoup plus long q\xC3\xA9 suite\r\n"
            "caf\xC3\xA9\r\n\xE3\x81\x82\r\n\x1a");

  std::vector<bbs::ConferenceRecord> cnf;
  bbs::LoadConferenceFile("MYBBS", cnf, SIZE_MAX, false, settings_.listDirectory);
  ASSERT_EQ(cnf.size(), 2u);
  // The long name is the new one, while the user's settings are those saved before the import. The
  // conference that was not in the file starts with kNoMail.
  EXPECT_EQ(cnf[0], (bbs::ConferenceRecord{"General Discuss", "General Discussion",
                                           bbs::kLastMessages, 50, 0}));
  EXPECT_EQ(cnf[1],
            (bbs::ConferenceRecord{"General Discu~2", "General Discussion 2", bbs::kNoMail, 0, 1}));
  // The map ties each conference number to the shortened name, so the number 301 can still be
  // found from "General Discu~2".
  EXPECT_EQ(
      qwk::LoadQwkMap("MYBBS", settings_.listDirectory),
      (std::vector<qwk::QwkMapEntry>{{300, "General Discuss", 0}, {301, "General Discu~2", 0}}));
  // The import was asked for "mybbs"; the BBS is listed under the upper-case id, as are the files
  // loaded above.
  EXPECT_EQ(bbs::FindBbs("MYBBS", settings_.listDirectory), (bbs::BbsRecord{0, 99, "MYBBS"}));
}

// Each kind of damage: a clear message, the messages before it added, the packet kept.
TEST_F(QwkImportTest, DamageKeepsEarlierMailAndThePacket) {
  qwk::test::QwkSpec good, bad;
  good.text = "fine";
  bad.number = "2";
  bad.blocks = "0";
  std::vector<uint8_t> control = qwk::test::QwkControlDat("MYBBS", "ME", {{1, "Main"}});
  std::vector<uint8_t> truncated = qwk::test::QwkMessagesDat({good, good});
  // The packet is 128 + 2 * 256 = 640 bytes, and 630 remain. The cut falls in the text of the
  // second message, which starts at 128 + 256 = 384, the byte named in the message expected below.
  truncated.resize(truncated.size() - 10);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    size_t added;
    std::string message;
  };
  // A damaged or absent CONTROL.DAT does not stop the mail: the good message is still added. The
  // second case has no MESSAGES.DAT of its own, so it holds only if the first import removed the
  // one it read.
  const std::vector<Case> cases = {
      {"no CONTROL.DAT",
       {{"MESSAGES.DAT", qwk::test::QwkMessagesDat({good})}},
       1,
       "No CONTROL.DAT in the QWK packet!"},
      {"no MESSAGES.DAT", {{"CONTROL.DAT", control}}, 0, "No MESSAGES.DAT in the QWK packet!"},
      {"block count 0",
       {{"CONTROL.DAT", control}, {"MESSAGES.DAT", qwk::test::QwkMessagesDat({good, bad})}},
       1,
       "MESSAGES.DAT has a bad block count at byte 384"},
      {"truncated",
       {{"CONTROL.DAT", control}, {"MESSAGES.DAT", truncated}},
       1,
       "MESSAGES.DAT ends inside a message at byte 384"},
      {"damaged CONTROL.DAT",
       {{"CONTROL.DAT", Bytes("B\r\nC\r\nP\r\nS\r\n0,MYBBS\r\n")},
        {"MESSAGES.DAT", qwk::test::QwkMessagesDat({good})}},
       1,
       "CONTROL.DAT is damaged: it has only 5 lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_ = test::FakeHost{};
    // With noZip set the file is never unpacked, so one byte will do; it is there to show that the
    // import leaves it in dl.
    zr::testing::WriteBytes(dir_.File("dl/MYBBS.QWK"), {1});
    EXPECT_FALSE(ImportMembers("MYBBS", c.members));
    test::ExpectKeptAfterDamage(host_, "MYBBS.QWK", c.added, c.message);
    // Keeps each status line within 75 bytes, whatever names and numbers it was built from.
    for (const std::string& status : host_.statuses) EXPECT_LE(status.size(), 75u) << status;
    EXPECT_TRUE(zr::testing::Exists(dir_.File("dl/MYBBS.QWK")));
  }
}

// Real packets whose MESSAGES.DAT is cut at each block boundary before its end: the cut
// file reads without damage, so what the packet says of its size elsewhere tells it (the
// message count of CONTROL.DAT in one, the .NDX files in the others; MULTICNF's wrong
// index is not trusted). The packet is kept and the messages before the cut are added.
TEST_F(QwkImportTest, AMessagesFileCutAtABlockBoundaryKeepsThePacket) {
  const struct {
    const char* sample;
    size_t messages;
    const char* evidence;
  } cases[] = {
      {"MULTICNF", 3, "MESSAGES.DAT is cut short: CONTROL.DAT counts 3 messages, it holds "},
      {"VISION3", 2, "MESSAGES.DAT is cut short: an index names block "},
      {"TESTBBS", 1, "MESSAGES.DAT is cut short: an index names block "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    const std::string unpacked = dir_.File(std::string("unpacked-") + c.sample);
    platform::MakeDirectory(unpacked);
    platform::ChildRequest unzip;
    // Unpacked once per sample with the real program, quietly (-q) and without directories (-j),
    // so that each round below can replace just MESSAGES.DAT.
    unzip.arguments = {platform::FindProgramOnPath("unzip"),
                       "-q",
                       "-j",
                       qwk::test::QwkSample(std::string(c.sample) + ".QWK"),
                       "-d",
                       unpacked};
    ASSERT_TRUE(platform::RunCaptured(unzip, nullptr).Succeeded());
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    std::vector<uint8_t> messages;
    std::vector<platform::DirectoryEntry> entries;
    platform::FindEntries(unpacked + "/*", entries);
    for (const auto& e : entries) {
      std::vector<uint8_t> bytes = zr::testing::ReadBytes(unpacked + "/" + e.name);
      // The member name is compared in upper case, as a packet may spell it either way.
      // MESSAGES.DAT is held apart because it is the only member that changes from round to round.
      if (fields::UpperCase(e.name) == "MESSAGES.DAT") {
        messages = bytes;
      } else {
        members.emplace_back(e.name, bytes);
      }
    }
    ASSERT_FALSE(messages.empty());
    // Added last, so members.back() is the MESSAGES.DAT that each round overwrites.
    members.emplace_back("MESSAGES.DAT", std::vector<uint8_t>{});
    size_t boundaries = 0;
    // Starts with the first block alone, which holds no message, and ends with the whole file as
    // the control case.
    for (size_t size = qwk::kQwkBlockSize; size <= messages.size(); size += qwk::kQwkBlockSize) {
      SCOPED_TRACE(size);
      host_ = test::FakeHost{};
      members.back().second.assign(messages.begin(),
                                   messages.begin() + static_cast<std::ptrdiff_t>(size));
      const bool complete = ImportMembers(c.sample, members);
      // Decoding the cut bytes directly gives the number of whole messages in them, a count made
      // apart from the import, to compare with its closing status.
      const size_t read = qwk::DecodeRep(members.back().second).messages.size();
      const bool toldCut =
          std::any_of(host_.statuses.begin(), host_.statuses.end(),
                      [&](const std::string& t) { return t.starts_with(c.evidence); });
      // For the whole file, just the absence of the cut warning is checked and not that the import
      // was complete: MULTICNF has a damaged CONTROL.DAT, so its import is never complete.
      if (size == messages.size()) {
        EXPECT_FALSE(toldCut) << ::testing::PrintToString(host_.statuses);
        EXPECT_EQ(read, c.messages);
        continue;
      }
      // A cut inside a message is damage that the reader sees by itself. Only sizes where the file
      // still ends cleanly need the outside evidence.
      if (qwk::DecodeRep(members.back().second).status != qwk::QwkReadStatus::End) continue;
      ++boundaries;
      EXPECT_FALSE(complete);
      EXPECT_TRUE(toldCut) << ::testing::PrintToString(host_.statuses);
      EXPECT_EQ(host_.statuses.back(), std::string(c.sample) + ".QWK is kept; " +
                                           std::to_string(read) +
                                           " message(s) read before the damage were added.");
    }
    // MULTICNF, with 3 messages, has clean cuts after 0, 1 and 2 of them. This count also fails if
    // the loop never reached the checks above.
    EXPECT_EQ(boundaries, c.messages);  // before each message and at the end of none
  }
}

// A cut MESSAGES.DAT or CONTROL.DAT at every byte: no fault, never more than was whole.
TEST_F(QwkImportTest, TruncationAtEveryByteOfASmallPacket) {
  qwk::test::QwkSpec a, b;
  a.status = b.status = '-';
  a.text = qwk::test::QwkLines("one\n");
  b.number = "2";
  // 130 bytes need two blocks, so the second message spans bytes 384 to 768 and can be cut in its
  // header, in its first text block or in its second.
  b.text = std::string(130, 'b');
  const std::vector<uint8_t> messages = qwk::test::QwkMessagesDat({a, b});
  const std::vector<uint8_t> control = qwk::test::QwkControlDat("MYBBS", "ME", {{1, "Main"}});
  for (bool cutControl : {false, true}) {
    const std::vector<uint8_t>& whole = cutControl ? control : messages;
    // The upper bound is included, so the uncut file is imported as well.
    for (size_t size = 0; size <= whole.size(); ++size) {
      host_ = test::FakeHost{};
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      ImportMembers("MYBBS", {{"CONTROL.DAT", cutControl ? cut : control},
                              {"MESSAGES.DAT", cutControl ? messages : cut}});
      // A cut CONTROL.DAT never costs a message, even at size 0. For a cut MESSAGES.DAT, the first
      // message is whole from byte 384: size 383 gives 0, sizes 384 to 767 give 1, and 768 gives
      // 2.
      size_t expected = cutControl || size == whole.size() ? 2 : size >= 384 ? 1 : 0;
      ASSERT_EQ(host_.added.size(), expected) << cutControl << " " << size;
    }
  }
}

TEST_F(QwkImportTest, TextsAreShownOrStoredLikeTheDoorsReport) {
  qwk::test::QwkSpec m;
  m.text = "hi";
  // (store as set, the viewer works): shown; stored; stored because it cannot be shown.
  for (const auto& [store, showWorks] :
       std::vector<std::pair<bool, bool>>{{false, true}, {true, true}, {false, false}}) {
    SCOPED_TRACE(::testing::Message() << store << showWorks);
    host_ = test::FakeHost{};
    host_.showWorks = showWorks;
    settings_.doorTextInMessage = store;
    settings_.noZip = true;
    // CONTROL.DAT names HELLO while the member is "hello", so the lookup must ignore case. BLT-0.1
    // is not named there at all and has to be found by its own name.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<uint8_t>>>{
             {"CONTROL.DAT", qwk::test::QwkControlDat("MYBBS", "ME", {{1, "Main"}},
                                                      {"HELLO", "NEWS", "../GOODBYE"})},
             {"MESSAGES.DAT", qwk::test::QwkMessagesDat({m})},
             {"hello", Bytes("Welcome!\r\n")},
             {"NEWS", Bytes("No news\x1a")},
             {"BLT-0.1", Bytes("Bulletin one\r\n")}}) {
      zr::testing::WriteBytes(Work(name), bytes);
    }
    // This first call must leave the members alone, since the second call reads the same ones.
    // Each round starts without a packet because the round before ended with its removal.
    PacketImport(settings_, host_).ImportPacket();  // no packet in dl: nothing to pick
    host_.pickAnswer = 0;
    zr::testing::WriteBytes(dir_.File("dl/MYBBS.QWK"), {1});
    PacketImport(settings_, host_).ImportPacket();
    // The texts are joined in this order. "No news\x1a" loses its end byte and gains a line end,
    // so the next text starts on a line of its own.
    const std::string report = "Welcome!\r\nNo news\r\nBulletin one\r\n";
    if (!showWorks) {
      EXPECT_EQ(host_.statuses.back(),
                "Unable to show the texts of MYBBS.QWK: stored as a message.");
    }
    if (store || !showWorks) {
      ASSERT_EQ(host_.added.size(), 2u);
      EXPECT_EQ(host_.added[1].Subject, "SESSION REPORT");
      // The stored report closes with \x1a like any other message text; the shown one does not.
      EXPECT_EQ(Text(host_.added[1]), report + "\x1a");
      EXPECT_TRUE(host_.shown.empty());
    } else {
      ASSERT_EQ(host_.shown.size(), 1u);
      EXPECT_EQ(std::string(host_.shown[0].begin(), host_.shown[0].end()), report);
    }
    for (const char* name : {"hello", "NEWS", "BLT-0.1"})
      EXPECT_FALSE(zr::testing::Exists(Work(name)));
    EXPECT_FALSE(zr::testing::Exists(dir_.File("dl/MYBBS.QWK")));
  }
}

// The texts are read up to the 1 MiB a report holds: a longer WELCOME keeps its start,
// the files after it are left out, and each is said.
TEST_F(QwkImportTest, TextsBeyondTheReportsBoundAreToldAndLeftOut) {
  qwk::test::QwkSpec m;
  m.text = "hi";
  // Storing the report makes its size measurable from the added messages.
  settings_.doorTextInMessage = true;
  const std::vector<uint8_t> welcome(kMaxReportBytes + 5000, 'w');
  // Shortened texts are not damage: the import still counts as complete.
  EXPECT_TRUE(ImportMembers(
      "MYBBS",
      {{"CONTROL.DAT", qwk::test::QwkControlDat("MYBBS", "ME", {{1, "Main"}}, {"WELCOME", "NEWS"})},
       {"MESSAGES.DAT", qwk::test::QwkMessagesDat({m})},
       {"WELCOME", welcome},
       {"NEWS", Bytes("No news\r\n")}}));
  for (const char* told :
       {"WELCOME is too long for the 1048576 bytes of the texts: only its start is kept!",
        "NEWS was left out: the texts hold at most 1048576 bytes!"}) {
    EXPECT_NE(std::find(host_.statuses.begin(), host_.statuses.end(), told), host_.statuses.end())
        << ::testing::PrintToString(host_.statuses);
  }
  size_t reportBytes = 0;
  for (const base::MessageRecord& r : host_.added) {
    // Summed over messages, because one message holds 40000 bytes at most: 1048576 bytes need at
    // least 27 of them.
    if (r.Subject == "SESSION REPORT") reportBytes += r.Text.size();
  }
  EXPECT_GE(reportBytes, kMaxReportBytes);
  // The margin leaves room for what the split adds to each part, such as its end byte, but is
  // smaller than the 5000 bytes that WELCOME has too many.
  EXPECT_LT(reportBytes, kMaxReportBytes + 2000);
}

TEST_F(QwkImportTest, ScanListsBothKindsAndBatchImportsBothNativeFirst) {
  zr::testing::WriteBytes(dir_.File("dl/MYBBS.DL"), {1});
  zr::testing::WriteBytes(dir_.File("dl/mybbs.qwk"), {1});
  zr::testing::WriteBytes(dir_.File("dl/OTHER.QWK"), {1});
  std::vector<FoundPacket> found = PacketImport(settings_, host_).ScanDownloadDir();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(PacketLabel(found[0]), "MYBBS");
  EXPECT_EQ(PacketLabel(found[1]), "OTHER (QWK)");
  // The label shows the id in upper case, while fileName keeps the spelling on disk, which is
  // needed to open the file where case matters.
  EXPECT_EQ(PacketLabel(found[2]), "MYBBS (QWK)");
  EXPECT_EQ(found[2].fileName, "mybbs.qwk");

  // The fake archiver reports success without unpacking, so only the order of the runs and the
  // path passed to each are under test.
  host_.runAnswer = ArchiverRun{0, 0};
  PacketImport(settings_, host_).ImportPacketBatch("mybbs");
  ASSERT_EQ(host_.runs.size(), 2u);
  EXPECT_EQ(host_.runs[0][3], dir_.File("dl/MYBBS.DL"));
  EXPECT_EQ(host_.runs[1][3], dir_.File("dl/mybbs.qwk"));
}

// A QWK packet is unpacked into a room of its own, so that fixed-name members an earlier
// packet left in the work directory (an old HEADERS.DAT) never name its messages.
TEST_F(QwkImportTest, MembersOfAnEarlierPacketDoNotMixIn) {
  // Section 80 is byte 128, where the first message of any packet starts, so if this file were
  // read the first subject would be "stale" and not "Welcome".
  zr::testing::WriteBytes(Work("headers.dat"), Bytes("[80]\r\nSubject: stale\r\n"));
  zr::testing::WriteBytes(Work("CONTROL.DAT"), qwk::test::QwkControlDat("OLD", "X", {{9, "Old"}}));
  CopySample("VISION3.QWK", "VISION3.QWK");
  PacketImport(settings_, host_).ImportPacketBatch("VISION3");
  ASSERT_EQ(host_.added.size(), 2u);
  EXPECT_EQ(host_.added[0].Subject, "Welcome");
  EXPECT_TRUE(
      zr::testing::Exists(Work("headers.dat")));  // not read, and not the import's to remove
}

TEST_F(QwkImportTest, TruncatedZipIsReportedAndKept) {
  std::vector<uint8_t> zip = zr::testing::ReadBytes(qwk::test::QwkSample("VISION3.QWK"));
  // A zip archive keeps its directory at the end, so even the loss of one byte damages it. The
  // other sizes cover an empty file, a bare beginning and a cut halfway.
  for (size_t size : {size_t{0}, size_t{30}, zip.size() / 2, zip.size() - 1}) {
    SCOPED_TRACE(size);
    host_ = test::FakeHost{};
    zr::testing::WriteBytes(
        dir_.File("dl/VISION3.QWK"),
        std::vector<uint8_t>(zip.begin(), zip.begin() + static_cast<std::ptrdiff_t>(size)));
    PacketImport(settings_, host_).ImportPacketBatch("VISION3");
    // No part of a broken archive is imported, even if some members could be unpacked before the
    // cut.
    EXPECT_TRUE(host_.added.empty());
    EXPECT_EQ(host_.statuses.back(), "Error Unzipping File!");
    EXPECT_TRUE(zr::testing::Exists(dir_.File("dl/VISION3.QWK")));
  }
}

TEST_F(QwkImportTest, ControlNamingAnotherBbsIsReportedNotObeyed) {
  qwk::test::QwkSpec m;
  m.text = "x";
  ImportMembers("MYBBS", {{"CONTROL.DAT", qwk::test::QwkControlDat("THEIRS", "ME", {{1, "Main"}})},
                          {"MESSAGES.DAT", qwk::test::QwkMessagesDat({m})}});
  // The first status: the difference is told before anything else. The id the import was asked for
  // stays in force, both in the messages and in the list of BBSes.
  EXPECT_EQ(host_.statuses.front(), "CONTROL.DAT names the BBS THEIRS; imported as MYBBS.");
  ASSERT_EQ(host_.added.size(), 1u);
  EXPECT_EQ(host_.added[0].BbsId, "MYBBS");
  EXPECT_TRUE(bbs::FindBbs("MYBBS", settings_.listDirectory));
  EXPECT_FALSE(bbs::FindBbs("THEIRS", settings_.listDirectory));
}

// The message base is MESSAGES.DAT in the reader's own directory: a work directory there
// would have the packet read, and its members removed, in the base's place.
TEST_F(QwkImportTest, WorkDirectoryMustNotBeTheReadersOwn) {
  settings_.workDir = settings_.listDirectory;
  zr::testing::WriteBytes(Lists("MESSAGES.DAT"), {1, 2, 3});
  zr::testing::WriteBytes(dir_.File("dl/MYBBS.QWK"), {1});
  PacketImport(settings_, host_).ImportPacketBatch("MYBBS");
  EXPECT_EQ(host_.statuses.back(), "Set a Work Directory of its own before importing QWK packets!");
  // The refusal has to come before the archiver starts, as unpacking alone could overwrite the
  // base's MESSAGES.DAT.
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_EQ(zr::testing::ReadBytes(Lists("MESSAGES.DAT")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(zr::testing::Exists(dir_.File("dl/MYBBS.QWK")));
}

TEST_F(QwkImportTest, LongTextIsCutAndTold) {
  qwk::test::QwkSpec m;
  m.number = "77";
  // 600 lines of 99 letters and the QWK line end \xE3 make 60000 bytes, well over the 40000 a
  // message holds.
  for (int i = 0; i < 600; ++i) m.text += std::string(99, 'z') + "\xE3";
  qwk::test::QwkSpec other = m;
  other.number = "78";
  const std::vector<uint8_t> control = qwk::test::QwkControlDat("MYBBS", "ME", {{1, "Main"}});
  ImportMembers("MYBBS",
                {{"CONTROL.DAT", control}, {"MESSAGES.DAT", qwk::test::QwkMessagesDat({m})}});
  ASSERT_EQ(host_.added.size(), 1u);
  EXPECT_EQ(host_.added[0].TextLength, 40000);
  // The complete list is compared, so a cut message must cause this one line and no other. A
  // single cut names the message; several, as below, are counted in one line.
  EXPECT_EQ(host_.statuses,
            std::vector<std::string>{"Message 77 was cut to the 40000 bytes a message can hold."});

  host_ = test::FakeHost{};
  ImportMembers(
      "MYBBS", {{"CONTROL.DAT", control}, {"MESSAGES.DAT", qwk::test::QwkMessagesDat({m, other})}});
  EXPECT_EQ(host_.added.size(), 2u);
  EXPECT_EQ(host_.statuses,
            std::vector<std::string>{"2 messages were cut to the 40000 bytes a message can hold."});
}

// Info-ZIP unzip puts a symbolic link member down as a link: no such member is read, so a
// packet cannot lead the import to another file of the user's.
TEST_F(QwkImportTest, SymbolicLinkMembersAreNotRead) {
  const std::string secret = dir_.File("secret.txt");
  zr::testing::WriteBytes(secret, Bytes("not for the base\r\n"));
  qwk::test::QwkSpec m;
  m.text = "x";
  zr::testing::WriteBytes(
      Work("CONTROL.DAT"),
      qwk::test::QwkControlDat("MYBBS", "ME", {{1, "Main"}}, {"HELLO", "BLT-1"}));
  zr::testing::WriteBytes(Work("MESSAGES.DAT"), qwk::test::QwkMessagesDat({m}));
  ASSERT_EQ(::symlink(secret.c_str(), Work("HELLO").c_str()), 0);
  ASSERT_EQ(::symlink(secret.c_str(), Work("BLT-1").c_str()), 0);
  platform::ChildRequest zip;
  zip.arguments = {platform::FindProgramOnPath("zip"),
                   "-q",
                   "-j",
                   "--symlinks",
                   "-m",
                   dir_.File("dl/MYBBS.QWK"),
                   Work("CONTROL.DAT"),
                   Work("MESSAGES.DAT"),
                   Work("HELLO"),
                   Work("BLT-1")};
  ASSERT_TRUE(platform::RunCaptured(zip, nullptr).Succeeded());
  // If a link were followed, the text would be added as a report and show up as a second message.
  settings_.doorTextInMessage = true;
  Import().ImportPacketBatch("MYBBS");
  ASSERT_EQ(host_.added.size(), 1u);  // the message, and no report
  EXPECT_EQ(host_.added[0].Subject, "Hello");
  EXPECT_TRUE(host_.shown.empty());
  // The target must also survive the removal of the unpacked members.
  EXPECT_EQ(zr::testing::ReadBytes(secret), Bytes("not for the base\r\n"));
}

// Mail to the packet's user becomes "YOU": whatever the case, and for a name longer than
// the 25-byte field also when only the cut field names it.
TEST_F(QwkImportTest, MailToTheUserIsToYou) {
  const std::string user = "JOHN JACOB JINGLEHEIMER SCHMIDT";  // 31 characters
  std::vector<qwk::test::QwkSpec> specs(4);
  specs[0].to = "john jacob jingleheimer schmidt";
  // Exactly 25 characters, "JOHN JACOB JINGLEHEIMER S", which fill the field, so the rest of the
  // name may have been cut off.
  specs[1].to = user.substr(0, 25);
  // Also the start of the user's name, but only 10 characters: it does not fill the field, so
  // nothing was cut and it is someone else's name.
  specs[2].to = "JOHN JACOB";
  specs[3].to = "ALL";
  for (size_t i = 0; i < specs.size(); ++i) {
    specs[i].text = "x";
    specs[i].number = std::to_string(i + 1);  // four messages, not one sent twice
  }
  ImportMembers("MYBBS", {{"CONTROL.DAT", qwk::test::QwkControlDat("MYBBS", user, {{1, "Main"}})},
                          {"MESSAGES.DAT", qwk::test::QwkMessagesDat(specs)}});
  std::vector<std::string> to;
  for (const base::MessageRecord& r : host_.added) to.push_back(r.To);
  EXPECT_EQ(to, (std::vector<std::string>{"YOU", "YOU", "JOHN JACOB", "ALL"}));
}

}  // namespace
}  // namespace zr::door
