/*
 * Runs the import on real files in a temporary directory, with a host that records statuses, added
 * messages and archiver runs. A packet dl/MYBBS.DL is unpacked into a room under the work
 * directory, or with noZip its members are taken from the work directory itself; the listing then
 * updates the files in lists, and mail and report go to the host. The tests call either the whole
 * import or one step of it. The rule behind many of them is order: the packet and the reply packet
 * ul/MYBBS.UL may go only after everything read from them is stored and flushed.
 */
#include "door/import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "base/day_number.h"
#include "base_support/sample_record.h"
#include "bbs/bbs_identifier.h"
#include "bbs/bbs_list.h"
#include "door/conference_listing.h"
#include "door/door_message.h"
#include "door/door_text.h"
#include "door/sent_packets.h"
#include "import_fixture.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/process.h"
#include "screen/fatal_error.h"
#include "support/packet_fixture.h"
#include "tui/ui.h"

namespace zr::door {
namespace {

using test::FakeHost;
using test::FatalStop;

// Gives records that differ only in conference, text and echo flag. FakeHost::HasMessage compares
// text and conference among other fields, so two messages of a test need different texts to count
// as two.
testing::SampleRecord Message(const std::string& conference, const std::string& text,
                              uint8_t echo = 1) {
  return testing::SampleRecord()
      .Conference(conference)
      .To("YOU")
      .From("ANN")
      .Subject("Subject " + conference)
      .Number("17")
      .Reference("0")
      .Date(146000)
      .Time(600)
      .ReadFlag(1)
      .Security(1)
      .EchoFlag(echo)
      .Text(text);
}

// The helpers put packet members into the work directory, where they either are the packet (noZip)
// or wait to be zipped.
class ImportTest : public test::ImportFixture {
 protected:
  // Encodes the messages one after another with nothing between them, so a reader finds the next
  // one only through the length of the one before.
  void WriteMail(const std::string& name, const std::vector<base::MessageRecord>& messages,
                 HeaderForm form = HeaderForm::Long) {
    std::vector<uint8_t> bytes;
    for (const auto& m : messages) AppendDoorMessage(bytes, m, form);
    zr::testing::WriteBytes(Work(name), bytes);
  }

  // Without a header the listing carries no values for the BBS record, and the import falls back
  // on its own.
  void WriteListing(const std::string& name, std::optional<ListingHeader> header,
                    std::vector<bbs::ConferenceRecord> entries) {
    zr::testing::WriteBytes(Work(name), EncodeConferenceListing({header, std::move(entries)}));
  }

  // Zips the named work files into dl/<archive> with Info-ZIP zip and removes them.
  void ZipWorkFiles(const std::string& archive, const std::vector<std::string>& names) {
    platform::ChildRequest request;
    // -j stores bare names without directories, and -m removes the files once zipped, so a later
    // import can't find them in the work directory without unpacking.
    request.arguments = {platform::FindProgramOnPath("zip"), "-q", "-j", "-m",
                         dir_.File("dl/" + archive)};
    for (const auto& n : names) request.arguments.push_back(Work(n));
    // A failing ASSERT leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(platform::RunCaptured(request, nullptr).Succeeded());
  }
};

// Follows one complete import: both header forms in one mail file, names in mixed letter case, a
// stray end byte, the report, and the clearing away of every input file.
TEST_F(ImportTest, BatchWithoutZipImportsTheThreeFiles) {
  settings_.noZip = true;
  WriteListing("MYBBS.LST", ListingHeader{16, 120},
               {{"General", "Talk", 0, 0, 1}, {"Sysop", "To the sysop", 0, 0, 1}});
  std::vector<uint8_t> mail;
  // A long and a short header in the same file make the reader tell the form message by message.
  AppendDoorMessage(mail, Message("General", "Hello\r\n\x1a", 0), HeaderForm::Long);
  AppendDoorMessage(mail, Message("Sysop", "Old door\r\n\x1a"), HeaderForm::Short);
  mail.push_back(26);  // one stray end-of-file byte
  // The name is written in another letter case than the identifier MYBBS, and the file must still
  // be found and later removed.
  zr::testing::WriteBytes(Work("mybbs.ML"), mail);
  zr::testing::WriteBytes(Work("MYBBS.TXT"), {'R', 'e', 'p', '\r', '\n'});
  zr::testing::WriteBytes(dir_.File("ul/MYBBS.UL"), {1});

  // The parameter is trimmed and put in upper case before use, so " mybbs " becomes MYBBS.
  EXPECT_TRUE(Import().ImportPacketBatch(" mybbs "));

  EXPECT_EQ(host_.statuses, std::vector<std::string>{});
  EXPECT_EQ(host_.busy, (std::vector<std::string>{"Adding Mail...", "Adding Door's Message..."}));
  // Two mail messages and the report. The batch import stores even this 5-byte report, while
  // ImportPacket shows a short one.
  ASSERT_EQ(host_.added.size(), 3u);
  const int32_t today = base::DayNumber(2026, 12, 22);
  // The packet's own fields come through unchanged; import date, BBS identifier, outgoing and
  // personal-read marks are set by the import.
  const base::MessageRecord first = Message("General", "Hello\r\n\x1a", 0)
                                        .ImportDate(today)
                                        .BbsId("MYBBS")
                                        .Outgoing(0)
                                        .PersonalRead(0);
  EXPECT_EQ(host_.added[0], first);
  // The record was built with echo flag 1, but the short form does not carry it, so the import
  // marks the value as not told.
  EXPECT_EQ(host_.added[1].EchoFlag, kEchoNotTold);
  EXPECT_EQ(std::string(host_.added[1].Text.begin(), host_.added[1].Text.end()),
            "Old door\r\n\x1a");
  // The report turns into a message dated by the clock: 10:30 is 37800 seconds after midnight. Its
  // length is 6 because an end byte 26 follows the 5 bytes of the file. A report that fits in one
  // message gets no number.
  EXPECT_EQ(host_.added[2], (base::MessageRecord{.Deleted = 0,
                                                 .Conference = "",
                                                 .To = "YOU",
                                                 .From = "ZEPHYRIN DOOR",
                                                 .Subject = "SESSION REPORT",
                                                 .Number = "",
                                                 .Reference = "",
                                                 .Date = today,
                                                 .Time = 10 * 3600 + 30 * 60,
                                                 .Security = 0,
                                                 .ReadFlag = 0,
                                                 .TextLength = 6,
                                                 .EchoFlag = 0,
                                                 .Outgoing = 0,
                                                 .ImportDate = today,
                                                 .BbsId = "MYBBS",
                                                 .PersonalRead = 0,
                                                 .Text = {'R', 'e', 'p', '\r', '\n', 26}}));

  // The 16 and 120 of the listing's header end up in the BBS record.
  EXPECT_EQ(bbs::FindBbs("MYBBS", settings_.listDirectory), (bbs::BbsRecord{16, 120, "MYBBS"}));
  std::vector<bbs::ConferenceRecord> cnf;
  bbs::LoadConferenceFile("MYBBS", cnf, 100, false, settings_.listDirectory);
  EXPECT_EQ(cnf.size(), 2u);
  for (const char* gone : {"work/MYBBS.LST", "work/mybbs.ML", "work/MYBBS.TXT", "ul/MYBBS.UL"}) {
    EXPECT_FALSE(zr::testing::Exists(dir_.File(gone))) << gone;
  }
  // The reply packet of the last export is kept, named by the time of the import.
  EXPECT_EQ(ListSentPackets(settings_.uploadDir, "MYBBS"),
            std::vector<std::string>{dir_.File("ul/sent/MYBBS-20261222-103000.UL")});
  // The byte written to ul/MYBBS.UL is still there, so the reply packet was moved with its
  // content.
  EXPECT_EQ(zr::testing::ReadBytes(dir_.File("ul/sent/MYBBS-20261222-103000.UL")),
            std::vector<uint8_t>{1});
  EXPECT_TRUE(host_.runs.empty());
}

// A missing listing or report is reported but does not fail the batch; only the mail file is
// required. Without a listing the BBS is not entered, so neither list file may appear.
TEST_F(ImportTest, PacketWithoutListingImportsItsMailAndAddsNoBbs) {
  settings_.noZip = true;
  WriteMail("MYBBS.ml", {Message("General", "Only mail\r\n\x1a")});
  EXPECT_TRUE(Import().ImportPacketBatch("MYBBS"));
  // The listing step runs before the report step, which fixes the order of the two statuses.
  EXPECT_EQ(host_.statuses, (std::vector<std::string>{"No Conference Listing in Downloaded File!",
                                                      "Unable to open Reader Text File!"}));
  ASSERT_EQ(host_.added.size(), 1u);
  EXPECT_EQ(host_.added[0].Conference, "General");
  EXPECT_FALSE(zr::testing::Exists(Lists("BBS.LST")));
  EXPECT_FALSE(zr::testing::Exists(Lists("MYBBS.CNF")));
  EXPECT_FALSE(zr::testing::Exists(Work("MYBBS.ml")));
}

// A mail file damaged in the middle, or none at all: what was read is stored, the packet
// is kept, and the import counts as failed (it used to delete the packet).
TEST_F(ImportTest, ADamagedOrMissingMailFileKeepsThePacket) {
  std::vector<uint8_t> damaged;
  AppendDoorMessage(damaged, Message("General", "First\r\n\x1a"), HeaderForm::Long);
  AppendDoorMessage(damaged, Message("General", "Second\r\n\x1a"), HeaderForm::Long);
  const size_t whole = damaged.size();
  AppendDoorMessage(damaged, Message("General", "Third, cut\r\n\x1a"), HeaderForm::Long);
  // A long header takes 144 bytes, so 150 leaves the third message its full header and 6 of its 13
  // text bytes: the damage is in the text, after two whole messages.
  damaged.resize(whole + 150);
  const struct {
    const char* name;
    std::optional<std::vector<uint8_t>> mail;
    size_t added;
    std::string status;
  } cases[] = {
      {"damaged", damaged, 2, "error : Bad Messages File from Door!"},
      {"missing", std::nullopt, 0, "No mail file MYBBS.ml in the packet!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host starts each case with no messages; otherwise the first case's would be taken for
    // ones already in the base.
    host_ = test::FakeHost{};
    WriteListing("MYBBS.LST", ListingHeader{16, 120}, {{"General", "Talk", 0, 0, 1}});
    if (c.mail) zr::testing::WriteBytes(Work("MYBBS.ml"), *c.mail);
    // With noZip this byte is not unpacked; the file stands for the packet that must be named as
    // kept.
    zr::testing::WriteBytes(dir_.File("dl/MYBBS.DL"), {1});
    settings_.noZip = true;
    EXPECT_FALSE(Import().ImportPacketBatch("MYBBS"));
    test::ExpectKeptAfterDamage(host_, "MYBBS.DL", c.added, c.status);
    // The mail file stays just where it was written, so the next attempt can read it again.
    EXPECT_EQ(zr::testing::Exists(Work("MYBBS.ml")), c.mail.has_value());
    // Imported again, the kept packet adds nothing twice.
    EXPECT_FALSE(Import().ImportPacketBatch("MYBBS"));
    // The second attempt reads the same messages, finds them through HasMessage and adds none.
    EXPECT_EQ(host_.added.size(), c.added);
    // The failed import left the file in place, and the "missing" case needs it gone.
    platform::RemoveFile(Work("MYBBS.ml"));
  }
}

TEST_F(ImportTest, BatchWithoutAPacketFails) {
  // No MYBBS.DL in the download directory; with /NOZIP, none of its files in the work
  // directory (another BBS's files do not count).
  EXPECT_FALSE(Import().ImportPacketBatch("MYBBS"));
  // From here the work directory is searched instead of the download directory, and the same
  // status is expected.
  settings_.noZip = true;
  WriteMail("OTHER.ml", {Message("General", "Not ours\r\n\x1a")});
  EXPECT_FALSE(Import().ImportPacketBatch("MYBBS"));
  EXPECT_EQ(host_.statuses, (std::vector<std::string>{"MYBBS isn't available to import!",
                                                      "MYBBS isn't available to import!"}));
  EXPECT_TRUE(host_.added.empty());
  EXPECT_TRUE(zr::testing::Exists(Work("OTHER.ml")));
}

// The interactive way with the real archiver: scan, pick, unpack, import, clear away. The host's
// pick answer 0 takes the only packet offered.
TEST_F(ImportTest, RealZipPacketThroughUnzip) {
  // Stops here when there is no unzip on the path, since nothing below could work.
  ASSERT_FALSE(settings_.pkunzipPath.empty());
  // No header: the BBS record checked below then gets the values 0 and 99.
  WriteListing("MYBBS.LST", std::nullopt, {{"General", "Talk", 0, 0, 1}});
  WriteMail("MYBBS.ml", {Message("General", "One\r\n\x1a"), Message("General", "Two\r\n\x1a")});
  zr::testing::WriteBytes(Work("MYBBS.TXT"), {'h', 'i'});
  ZipWorkFiles("MYBBS.DL", {"MYBBS.LST", "MYBBS.ml", "MYBBS.TXT"});

  Import().ImportPacket();

  EXPECT_EQ(host_.offered, std::vector<std::string>{"MYBBS"});
  ASSERT_EQ(host_.runs.size(), 1u);
  ASSERT_EQ(host_.runs[0].size(), 6u);
  // Only the first five arguments are known beforehand; the sixth is the room, whose name is made
  // during the import.
  EXPECT_EQ(std::vector<std::string>(host_.runs[0].begin(), host_.runs[0].begin() + 5),
            (std::vector<std::string>{settings_.pkunzipPath, "-o", "-j", dir_.File("dl/MYBBS.DL"),
                                      "-d"}));
  // Unpacked into a room of its own inside the work directory, gone afterwards.
  const std::string room = host_.runs[0][5];
  // rfind with start position 0 can match only at the beginning, so this tests for the prefix.
  EXPECT_EQ(room.rfind(settings_.workDir + "/zr-import-", 0), 0u) << room;
  EXPECT_FALSE(platform::IsDirectory(room));
  std::vector<platform::DirectoryEntry> left;
  // Nothing at all may be left in the work directory, neither the room nor an unpacked member.
  platform::FindEntries(Work("*"), left);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(host_.baseOpen, 1);
  // Just the two mail messages, because the report was shown and not stored.
  EXPECT_EQ(host_.added.size(), 2u);
  ASSERT_EQ(host_.shown.size(), 1u);  // a short report is shown once, not stored
  EXPECT_EQ(host_.shown[0], (std::vector<uint8_t>{'h', 'i'}));
  EXPECT_EQ(bbs::FindBbs("MYBBS", settings_.listDirectory), (bbs::BbsRecord{0, 99, "MYBBS"}));
  EXPECT_FALSE(zr::testing::Exists(dir_.File("dl/MYBBS.DL")));
  EXPECT_FALSE(zr::testing::Exists(Work("MYBBS.TXT")));
}

// Whatever goes wrong around the archiver, the import ends with a single status and without
// touching the lists, the packet or the reply packet.
TEST_F(ImportTest, ArchiverFailuresLeaveThePacketInPlace) {
  struct Case {
    const char* name;
    std::string pkunzipPath;
    std::string status;
  };
  // The cases fail at three points: before a program is chosen, when it is started (the path names
  // no existing file, so the system's error text is in the status), and after a real unzip has
  // rejected the bytes.
  const Case cases[] = {
      {"no path", "", "You must define a path to PKUNZIP Before Importing."},
      {"cannot start", dir_.File("PKUNZIP.EXE"),
       "Unable to run " + dir_.File("PKUNZIP.EXE") + " : No such file or directory"},
      {"not a zip", settings_.pkunzipPath, "Error Unzipping File!"},
  };
  for (const Case& c : cases) {
    zr::testing::WriteBytes(dir_.File("dl/MYBBS.DL"), {'n', 'o', 't', ' ', 'z', 'i', 'p'});
    zr::testing::WriteBytes(dir_.File("ul/MYBBS.UL"), {1});
    // The host is shared by the cases, and each expects exactly one status.
    host_.statuses.clear();
    settings_.pkunzipPath = c.pkunzipPath;
    EXPECT_FALSE(Import().ImportPacketBatch("MYBBS")) << c.name;
    EXPECT_EQ(host_.statuses, std::vector<std::string>{c.status}) << c.name;
    EXPECT_TRUE(zr::testing::Exists(dir_.File("dl/MYBBS.DL"))) << c.name;
    EXPECT_TRUE(zr::testing::Exists(dir_.File("ul/MYBBS.UL"))) << c.name;
    EXPECT_FALSE(zr::testing::Exists(Lists("BBS.LST"))) << c.name;
  }
  EXPECT_TRUE(host_.added.empty());
}

// FakeHost throws FatalStop where the program would end, so the test can catch the text and go on
// to look at the files.
TEST_F(ImportTest, FatalErrors) {
  // The run service failing to prepare the child ends the program.
  zr::testing::WriteBytes(dir_.File("dl/MYBBS.DL"), {1});
  // With an answer set the host starts no program. The -2 must come back as the code in the
  // message.
  host_.runAnswer = ArchiverRun{-2, 0};
  try {
    Import().ImportPacketBatch("MYBBS");
    // Reached only when the import returned instead of stopping.
    ADD_FAILURE() << "no fatal error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.text, "Unable to shell to PKZIP : Code = -2");
  }
  EXPECT_TRUE(zr::testing::Exists(dir_.File("dl/MYBBS.DL")));

  // A conference file that can be neither opened nor created.
  platform::MakeDirectory(Lists("MYBBS.CNF"));
  // A directory now holds the name MYBBS.CNF, so the listing itself is good and the failure comes
  // from saving it.
  WriteListing("MYBBS.LST", ListingHeader{16, 99}, {{"General", "", 0, 0, 1}});
  try {
    Import().ImportConferenceListing("MYBBS");
    ADD_FAILURE() << "no fatal error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.text, "Unable to Open MYBBS.LST!");
  }
}

// The longest text accepted is 40000 bytes, end byte included. One byte more is treated as damage
// and ends the step, but what was added before stays.
TEST_F(ImportTest, TextLengthLimitEndsTheMailStepAndKeepsEarlierMessages) {
  settings_.noZip = true;
  // 39999 characters and the end byte make exactly 40000, the last length that passes.
  std::string longest(39999, 'x');
  longest += '\x1a';
  base::MessageRecord tooLong = Message("General", "");
  tooLong.TextLength = 40001;
  std::vector<uint8_t> mail;
  AppendDoorMessage(mail, Message("General", longest), HeaderForm::Long);
  // This message and the next hold no text before an end byte. Neither is added, and neither stops
  // the reading.
  AppendDoorMessage(mail, Message("General", "", 1), HeaderForm::Long);  // empty
  AppendDoorMessage(mail,
                    Message("General",
                            "\x1a"
                            "after"),
                    HeaderForm::Long);  // empty too
  size_t badAt = mail.size();
  std::vector<uint8_t> header;
  AppendDoorMessage(header, Message("General", "x\x1a"), HeaderForm::Long);
  // The length is patched in the encoded bytes, low byte first: 0x41 + 0x9C * 256 = 65 + 39936 =
  // 40001.
  header[141] = 0x41;  // TextLength 40001 = 0x9C41
  header[142] = 0x9C;
  mail.insert(mail.end(), header.begin(), header.end());
  // The file really contains the 144-byte header and all 40001 bytes, so the refusal comes from
  // the length and not from the end of the file.
  mail.resize(badAt + 144 + 40001, 'y');
  // A good message after the bad one shows that the step does not skip ahead and carry on.
  AppendDoorMessage(mail, Message("General", "never\x1a"), HeaderForm::Long);
  zr::testing::WriteBytes(Work("MYBBS.ml"), mail);

  PacketImport import = Import();
  import.ImportMail("MYBBS");
  ASSERT_EQ(host_.added.size(), 1u);
  EXPECT_EQ(host_.added[0].TextLength, 40000);
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"error : Bad Messages File from Door!"});
  // The step alone deletes nothing: the packet goes only once the whole import is durable.
  EXPECT_TRUE(zr::testing::Exists(Work("MYBBS.ml")));
}

// Runs the steps one at a time. None of these files may cause an added message or a list file, and
// each gives exactly one status.
TEST_F(ImportTest, DamagedAndMissingFilesGiveTheirMessages) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes;
    std::string status;
  };
  std::vector<uint8_t> truncated;
  AppendDoorMessage(truncated, Message("A", "text\x1a"), HeaderForm::Long);
  // 100 bytes are less than the 144 of a long header, so the cut falls inside the header.
  truncated.resize(100);
  // The case without a file comes first, before the others write MYBBS.LST.
  const Case cases[] = {
      {"no listing", nullptr, {}, "No Conference Listing in Downloaded File!"},
      {"listing of 1 byte", "MYBBS.LST", {16}, "Conference Listing from Door is Damaged!"},
      {"listing of 1 small byte", "MYBBS.LST", {3}, "Conference Listing from Door is Damaged!"},
  };
  for (const Case& c : cases) {
    host_.statuses.clear();
    if (c.file) zr::testing::WriteBytes(Work(c.file), c.bytes);
    Import().ImportConferenceListing("MYBBS");
    EXPECT_EQ(host_.statuses, std::vector<std::string>{c.status}) << c.name;
    EXPECT_FALSE(zr::testing::Exists(Lists("BBS.LST"))) << c.name;
    EXPECT_FALSE(zr::testing::Exists(Lists("MYBBS.CNF"))) << c.name;
  }
  // Order matters: the mail step deletes nothing, so "no mail" has to run before a case writes
  // MYBBS.ml. A missing file and an empty one are told apart by their statuses.
  const Case mailCases[] = {
      {"no mail", nullptr, {}, "No mail file MYBBS.ml in the packet!"},
      {"0-byte mail", "MYBBS.ml", {}, "No Mail from BBS..."},
      {"truncated header", "MYBBS.ml", truncated, "error : Bad Messages File from Door!"},
  };
  for (const Case& c : mailCases) {
    host_.statuses.clear();
    if (c.file) zr::testing::WriteBytes(Work(c.file), c.bytes);
    Import().ImportMail("MYBBS");
    EXPECT_EQ(host_.statuses, std::vector<std::string>{c.status}) << c.name;
  }
  EXPECT_TRUE(host_.added.empty());
  host_.statuses.clear();
  // Asked to store a report that does not exist, the step reports it and adds nothing.
  Import().ImportDoorText("MYBBS", true);
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"Unable to open Reader Text File!"});
}

TEST_F(ImportTest, ListingWithHeaderAndNoEntriesEmptiesTheConferenceFile) {
  // Starting with one conference on file separates "emptied" from "not written".
  ASSERT_EQ(bbs::SaveConferenceFile("MYBBS", {{"Old", "", 1, 0, 1}}, settings_.listDirectory), 0);
  // A header without entries is a valid listing, not a damaged one: the BBS record is updated and
  // the conference list becomes empty.
  WriteListing("MYBBS.LST", ListingHeader{17, 60}, {});
  Import().ImportConferenceListing("MYBBS");
  EXPECT_TRUE(host_.statuses.empty());
  EXPECT_EQ(bbs::FindBbs("MYBBS", settings_.listDirectory), (bbs::BbsRecord{17, 60, "MYBBS"}));
  EXPECT_TRUE(zr::testing::Exists(Lists("MYBBS.CNF")));
  // An empty conference list is a file of 0 bytes, so the file still exists.
  EXPECT_TRUE(zr::testing::ReadBytes(Lists("MYBBS.CNF")).empty());
}

// A new listing replaces the conference list, but what the user asked for in a conference is
// carried over when the name matches exactly, letter case included.
TEST_F(ImportTest, RequestsAreKeptForExactNamesOnly) {
  ASSERT_EQ(bbs::SaveConferenceFile("MYBBS",
                                    {{"General", "", bbs::kLastMessages, 50, 0},
                                     {"general2", "", bbs::kAllNewMail, 0, 0}},
                                    settings_.listDirectory),
            0);
  WriteListing("MYBBS.LST", ListingHeader{16, 99},
               {{"General", "new description", 0, 0, 1}, {"GENERAL2", "", 0, 0, 1}});
  Import().ImportConferenceListing("MYBBS");
  std::vector<bbs::ConferenceRecord> cnf;
  bbs::LoadConferenceFile("MYBBS", cnf, 100, false, settings_.listDirectory);
  // General takes the new description and keeps its old 3, 50 and 0. GENERAL2 does not match
  // "general2", so it gets the listing's own 0, 0 and 1.
  EXPECT_EQ(cnf, (std::vector<bbs::ConferenceRecord>{{"General", "new description", 3, 50, 0},
                                                     {"GENERAL2", "", 0, 0, 1}}));
}

// The size decides before the setting does: over 100 KB is more than can be shown, so the report
// is stored although false was passed.
TEST_F(ImportTest, LongReportIsStoredWithEveryByteOnceEvenWhenSetToShow) {
  std::vector<uint8_t> report;
  // Numbered lines make each part different, so a lost, doubled or swapped piece shows up in the
  // final comparison.
  for (int line = 0; report.size() < 100 * 1024; ++line) {
    std::string text = "Report line " + std::to_string(line) + " of the call\r\n";
    report.insert(report.end(), text.begin(), text.end());
  }
  zr::testing::WriteBytes(Work("MYBBS.TXT"), report);
  Import().ImportDoorText("MYBBS", false);
  EXPECT_TRUE(host_.shown.empty());
  ASSERT_EQ(host_.added.size(), 3u);
  std::vector<uint8_t> joined;
  for (size_t i = 0; i < host_.added.size(); ++i) {
    const auto& text = host_.added[i].Text;
    EXPECT_EQ(host_.added[i].TextLength, text.size());
    // A part may exceed kReportChunk by at most 36 bytes, with its marker or end byte counted in.
    EXPECT_LE(text.size(), kReportChunk + 36);
    // Every part but the last ends in kContinuedMarker and the last in a single end byte. Cutting
    // these off leaves just the bytes of the report.
    size_t tail = i + 1 < host_.added.size() ? kContinuedMarker.size() : 1;
    joined.insert(joined.end(), text.begin(), text.end() - static_cast<long>(tail));
  }
  EXPECT_EQ(joined, report);
}

// A report that repeats itself: its parts have the same text, and each is stored (numbered
// 1, 2, 3, ...) instead of all but the first being taken for one already in the base;
// importing it again adds none.
TEST_F(ImportTest, ARepeatingReportKeepsEveryPart) {
  std::vector<uint8_t> report;
  const std::string line(70, 'x');
  // Equal lines of 72 bytes over three chunks give parts that cannot be told apart by their text.
  while (report.size() < 3 * kReportChunk) {
    report.insert(report.end(), line.begin(), line.end());
    report.insert(report.end(), {'\r', '\n'});
  }
  zr::testing::WriteBytes(Work("MYBBS.TXT"), report);
  Import().ImportDoorText("MYBBS", true);
  ASSERT_GE(host_.added.size(), 3u);
  for (size_t i = 0; i < host_.added.size(); ++i) {
    // HasMessage compares the number as well, so numbering from 1 keeps part 2 from being taken
    // for part 1.
    EXPECT_EQ(host_.added[i].Number, std::to_string(i + 1));
  }
  EXPECT_EQ(host_.added[0].Text, host_.added[1].Text);  // the same text twice, both kept
  const size_t parts = host_.added.size();
  zr::testing::WriteBytes(Work("MYBBS.TXT"), report);
  // Kept in a variable, unlike the first import, because its count is read afterwards.
  PacketImport again = Import();
  again.ImportDoorText("MYBBS", true);
  EXPECT_EQ(host_.added.size(), parts);
  // Numbering starts at 1 again on the second run, so each part meets its stored twin and is
  // counted as already there.
  EXPECT_EQ(again.AlreadyThereCount(), parts);
}

TEST_F(ImportTest, ReportIsShownBelow65535BytesUnlessStored) {
  struct Case {
    size_t size;
    bool storeAsMessages;
    size_t shown;   // times the viewer opened
    size_t stored;  // messages added
  };
  // The limit lies between 65534, still shown, and 65535, which is stored in two parts even though
  // showing was asked for.
  const Case cases[] = {
      {0, false, 1, 0},      // an empty report still opens the viewer
      {0, true, 0, 0},       // an empty message is never added
      {65534, false, 1, 0},  // the longest report that is shown
      {65535, false, 0, 2},  // from here on always stored
      {5, true, 0, 1},
  };
  for (const Case& c : cases) {
    host_.shown.clear();
    host_.added.clear();
    std::vector<uint8_t> report(c.size, 'r');
    // Puts a line end after every 70 characters. In the two long reports the last pair starts at
    // 65518, so at + 1 stays inside the vector.
    for (size_t at = 70; at < report.size(); at += 72) report[at] = 13, report[at + 1] = 10;
    zr::testing::WriteBytes(Work("MYBBS.TXT"), report);
    Import().ImportDoorText("MYBBS", c.storeAsMessages);
    std::string name = std::to_string(c.size) + (c.storeAsMessages ? " stored" : " shown");
    ASSERT_EQ(host_.shown.size(), c.shown) << name;
    if (c.shown) {
      EXPECT_EQ(host_.shown[0], report) << name;
    }
    EXPECT_EQ(host_.added.size(), c.stored) << name;
    EXPECT_TRUE(host_.statuses.empty()) << name;
    // A report shown is gone at once (it is shown once); one stored stays until the import
    // is durable.
    EXPECT_EQ(zr::testing::Exists(Work("MYBBS.TXT")), c.shown == 0) << name;
  }
}

TEST_F(ImportTest, ReportThatCannotBeShownStays) {
  zr::testing::WriteBytes(Work("MYBBS.TXT"), {'x'});
  // The host now answers that the viewer could not be opened. The report is removed only after it
  // was shown, so it must stay and a status must tell of it.
  host_.showWorks = false;
  Import().ImportDoorText("MYBBS", false);
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"Unable to Open MYBBS.TXT!"});
  EXPECT_TRUE(zr::testing::Exists(Work("MYBBS.TXT")));
}

// Offers only plain files with the DL extension, in either letter case, whose names are valid
// identifiers. An invalid name gets a status; the text file and the directory are passed over
// silently.
TEST_F(ImportTest, ScanOffersValidIdentifiersOnly) {
  for (const char* name : {"mybbs.dl", "OTHER.DL", "bad name.DL", "NOTES.TXT"}) {
    zr::testing::WriteBytes(dir_.File(std::string("dl/") + name), {1});
  }
  platform::MakeDirectory(dir_.File("dl/FOLDER.DL"));
  std::vector<FoundPacket> found = Import().ScanDownloadDir();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].id, "OTHER");
  EXPECT_EQ(found[1].id, "MYBBS");
  // The identifier is in upper case but the file name keeps its spelling, which is needed to open
  // it where letter case counts.
  EXPECT_EQ(found[1].fileName, "mybbs.dl");
  EXPECT_EQ(host_.statuses, std::vector<std::string>{bbs::BbsIdRefusal("bad name")});
}

// Three ways for ImportPacket to end without an import: no download directory set, no packet in
// it, and a pick that was cancelled.
TEST_F(ImportTest, InteractiveMessagesWithoutPackets) {
  settings_.downloadDir = "";
  Import().ImportPacket();
  EXPECT_EQ(host_.statuses,
            std::vector<std::string>{"You must define your Download Directory First!"});
  settings_.downloadDir = dir_.File("dl");
  host_.statuses.clear();
  Import().ImportPacket();
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"No File in Download Dir to Import!"});
  // The answer -1 means that nothing was picked; no archiver may run and the packet stays.
  host_.pickAnswer = -1;
  zr::testing::WriteBytes(dir_.File("dl/MYBBS.DL"), {1});
  Import().ImportPacket();
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_TRUE(zr::testing::Exists(dir_.File("dl/MYBBS.DL")));
}

// The identifier becomes part of file names, so separators, dots and an empty text are refused
// before a path is built from them.
TEST_F(ImportTest, HostileIdentifiersAreRefusedBeforeAnyFileIsTouched) {
  for (const char* parameter : {"../X", "A/B", "", "A.B"}) {
    host_.statuses.clear();
    EXPECT_FALSE(Import().ImportPacketBatch(parameter)) << parameter;
    // The refusal quotes the identifier after BatchIdentifier has worked on it, not the raw
    // parameter.
    EXPECT_EQ(host_.statuses,
              std::vector<std::string>{bbs::BbsIdRefusal(BatchIdentifier(parameter))})
        << parameter;
  }
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_FALSE(zr::testing::Exists(Lists("BBS.LST")));
}

// Unzip is run with -j, which drops the directories of member names, so every member lands in the
// room. deep/down/MYBBS.ml arrives there as MYBBS.ml and is imported like any other mail file.
TEST_F(ImportTest, MemberNamesWithDirectoriesStayInTheWorkDirectory) {
  std::vector<uint8_t> mail;
  AppendDoorMessage(mail, Message("General", "safe\x1a"), HeaderForm::Long);
  // The archive is written byte by byte by the fixture, because these names are not what
  // ZipWorkFiles can produce.
  zr::testing::WriteStoredZip(
      dir_.File("dl/MYBBS.DL"),
      {{"../escape.txt", {'e'}}, {"deep/down/MYBBS.ml", mail}, {"../../lists/BBS.LST", {0, 1, 2}}});
  Import().ImportPacketBatch("MYBBS");
  EXPECT_FALSE(zr::testing::Exists(dir_.File("escape.txt")));
  EXPECT_FALSE(zr::testing::Exists(dir_.File("../escape.txt")));
  EXPECT_FALSE(zr::testing::Exists(Work("escape.txt")));  // it went with the import's room
  EXPECT_FALSE(platform::IsDirectory(Work("deep")));
  // The member named after the list file went into the room as well and did not become the real
  // list.
  EXPECT_FALSE(zr::testing::Exists(Lists("BBS.LST")));
  ASSERT_EQ(host_.added.size(), 1u);
  EXPECT_EQ(host_.added[0].Conference, "General");
}

// The form depends on the program's file name alone: "unzip" in any letter case gets -j and -d,
// everything else the PKUNZIP form. A directory called unzip-6 does not count, nor does unzip2. An
// empty work directory becomes "." in the first form.
TEST(ImportArguments, InfoZipOrPkunzipForm) {
  struct Case {
    std::string program;
    std::string workDir;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"/usr/bin/unzip", "/w", {"/usr/bin/unzip", "-o", "-j", "A.DL", "-d", "/w"}},
      {"UNZIP", "", {"UNZIP", "-o", "-j", "A.DL", "-d", "."}},
      {"C:\\UTIL\\PKUNZIP.EXE", "C:\\WORK", {"C:\\UTIL\\PKUNZIP.EXE", "-o", "A.DL", "C:\\WORK"}},
      {"/opt/unzip-6/unzip2", "/w", {"/opt/unzip-6/unzip2", "-o", "A.DL", "/w"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnpackArguments(c.program, "A.DL", c.workDir), c.arguments) << c.program;
  }
  // Trimmed, put in upper case and cut to seven characters: "mybbsname" gives MYBBSNA.
  EXPECT_EQ(BatchIdentifier(" mybbsname"), "MYBBSNA");
}

}  // namespace
}  // namespace zr::door

namespace zr::door {
namespace {

// Zips the three members of a packet of `count` messages into dl/MYBBS.DL.
class KeptPacketTest : public ImportTest {
 protected:
  // Numbers and texts run from 1 to count, so no message is mistaken for another and the tests can
  // see which ones arrived. The reply packet is written too, as it must share the fate of the
  // packet.
  void WritePacket(int count) {
    std::vector<base::MessageRecord> messages;
    for (int n = 1; n <= count; ++n) {
      messages.push_back(Message("General", "Message " + std::to_string(n) + "\r\n\x1a"));
      messages.back().Number = std::to_string(n);
    }
    WriteListing("MYBBS.LST", ListingHeader{16, 99}, {{"General", "", 0, 0, 1}});
    WriteMail("MYBBS.ml", messages);
    zr::testing::WriteBytes(Work("MYBBS.TXT"), {'R', '\r', '\n'});
    ZipWorkFiles("MYBBS.DL", {"MYBBS.LST", "MYBBS.ml", "MYBBS.TXT"});
    zr::testing::WriteBytes(dir_.File("ul/MYBBS.UL"), {1});
  }
  // Both files must be there: losing the reply packet would be as bad as losing the packet.
  bool PacketKept() {
    return zr::testing::Exists(dir_.File("dl/MYBBS.DL")) &&
           zr::testing::Exists(dir_.File("ul/MYBBS.UL"));
  }
};

// The base is opened before the archiver runs, so a failure at that point leaves nothing to undo.
TEST_F(KeptPacketTest, BaseThatCannotBeOpenedStopsBeforeAnythingIsUnpacked) {
  WritePacket(2);
  host_.openWorks = false;
  EXPECT_FALSE(Import().ImportPacketBatch("MYBBS"));
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"MYBBS not imported: the packet is kept."});
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_TRUE(PacketKept());
  EXPECT_FALSE(zr::testing::Exists(Lists("BBS.LST")));
  EXPECT_FALSE(zr::testing::Exists(Lists("MYBBS.CNF")));
}

TEST_F(KeptPacketTest, FailedAddStopsFlushesKeepsThePacketAndTheNextImportCompletesIt) {
  WritePacket(3);
  // The first add works and the second fails, in the middle of the mail file.
  host_.addsThatWork = 1;
  PacketImport first = Import();
  EXPECT_FALSE(first.ImportPacketBatch("MYBBS"));
  EXPECT_EQ(host_.statuses, std::vector<std::string>{
                                "MYBBS import stopped after 1 new messages: the packet is kept."});
  EXPECT_EQ(first.StoredCount(), 1u);
  // The flush still happens after the failed add, which makes the one stored message durable and
  // lets the status count it.
  EXPECT_EQ(host_.baseFlush, 1);
  EXPECT_EQ(host_.added.size(), 1u);
  EXPECT_TRUE(PacketKept());

  host_.addsThatWork = -1;
  host_.statuses.clear();
  PacketImport second = Import();
  EXPECT_TRUE(second.ImportPacketBatch("MYBBS"));
  // Message 1 is recognised and skipped; 2, 3 and the report are new. That gives 3 stored and 1
  // already there.
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"1 messages were in the base already."});
  EXPECT_EQ(second.StoredCount(), 3u);  // two messages and the report
  EXPECT_EQ(second.AlreadyThereCount(), 1u);
  ASSERT_EQ(host_.added.size(), 4u);
  std::vector<std::string> numbers;
  for (const auto& m : host_.added) numbers.push_back(m.Number);
  // The empty number at the end is the report's, added after all the mail.
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", ""}));
  EXPECT_FALSE(zr::testing::Exists(dir_.File("dl/MYBBS.DL")));
}

TEST_F(KeptPacketTest, FailedFlushKeepsThePacket) {
  WritePacket(2);
  host_.flushWorks = false;
  EXPECT_FALSE(Import().ImportPacketBatch("MYBBS"));
  // The adds themselves worked, but without a flush they do not count as stored, hence 0.
  EXPECT_EQ(host_.statuses, std::vector<std::string>{
                                "MYBBS import stopped after 0 new messages: the packet is kept."});
  EXPECT_TRUE(PacketKept());
}

TEST_F(KeptPacketTest, LongMailFileIsMadeDurableEveryBatchInSafeMode) {
  // With 2100 messages the durable points fall after 1000 and 2000, leaving a rest of 100 and the
  // report for the final flush.
  settings_.messagesPerDurablePoint = 1000;
  WritePacket(2100);
  for (bool safe : {true, false}) {
    SCOPED_TRACE(safe ? "safe mode" : "normal mode");
    host_.safeMode = safe;
    host_.baseFlush = host_.groups = 0;
    // Without this the second round would find all its messages already there and store none.
    host_.added.clear();
    settings_.noZip = false;
    zr::testing::WriteBytes(dir_.File("ul/MYBBS.UL"), {1});
    PacketImport import = Import();
    EXPECT_TRUE(import.ImportPacketBatch("MYBBS")) << host_.statuses.back();
    EXPECT_EQ(import.StoredCount(), 2101u);
    // Safe mode: after 1000 and 2000 messages, and at the end; the next group opens after
    // each flush but the last. Normal mode: every add is on the disk as it is made.
    EXPECT_EQ(host_.baseFlush, safe ? 3 : 1);
    EXPECT_EQ(host_.groups, safe ? 3 : 1);
    // The successful import removed the packet, so the normal-mode round needs a new one.
    if (safe) WritePacket(2100);
  }
}

// With /NOZIP the packet is the work directory's files: an expected member that is not a
// plain file of its own refuses the whole packet before anything is read or changed.
TEST_F(ImportTest, MembersThatAreNotPlainFilesRefuseThePacket) {
  // Without the archiver the test can place links, directories and pipes under the member's name
  // directly.
  settings_.noZip = true;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* kind;
  };
  // The target of the link lies outside the work directory, and its bytes are compared at the end
  // to show that it was not changed.
  const std::string outside = dir_.File("outside.ml");
  zr::testing::WriteBytes(outside, {1, 2, 3});
  // The kind has to be found out before the file is opened: reading /dev/zero has no end, and
  // opening a pipe for reading waits for a writer.
  const Case cases[] = {
      {"link to a file", [&](const std::string& p) { std::filesystem::create_symlink(outside, p); },
       "a symbolic link"},
      {"link to a device",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "a symbolic link"},
      {"directory", [](const std::string& p) { platform::MakeDirectory(p); }, "a directory"},
      {"pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "not a plain file"},
  };
  for (const Case& c : cases) {
    host_.statuses.clear();
    // The listing is good in every case, so only MYBBS.ml can cause the refusal. It must also
    // still be there afterwards, which shows that no step had begun.
    WriteListing("MYBBS.LST", ListingHeader{16, 99}, {{"General", "", 0, 0, 1}});
    c.make(Work("MYBBS.ml"));
    EXPECT_FALSE(Import().ImportPacketBatch("MYBBS")) << c.name;
    EXPECT_EQ(host_.statuses, std::vector<std::string>{"MYBBS.ml in the packet is " +
                                                       std::string(c.kind) + " - packet refused!"})
        << c.name;
    EXPECT_TRUE(zr::testing::Exists(Work("MYBBS.LST"))) << c.name;
    EXPECT_FALSE(zr::testing::Exists(Lists("BBS.LST"))) << c.name;
    // Frees the name for the next case, since a link cannot be created over an existing file.
    platform::RemoveTree(Work("MYBBS.ml"));
  }
  EXPECT_TRUE(host_.added.empty());
  EXPECT_EQ(zr::testing::ReadBytes(outside), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ImportTest, ReportBeyondItsBoundIsCutWithAMessage) {
  std::vector<uint8_t> report;
  // Goes at least 5000 bytes over the bound, so the cut falls well before the end of the report.
  for (int line = 0; report.size() < kMaxReportBytes + 5000; ++line) {
    std::string text = "Line " + std::to_string(line) + " of a very long report\r\n";
    report.insert(report.end(), text.begin(), text.end());
  }
  zr::testing::WriteBytes(Work("MYBBS.TXT"), report);
  // A report that was cut still counts as success; the status is the only sign of it.
  EXPECT_TRUE(Import().ImportDoorText("MYBBS", false));
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"MYBBS.TXT is longer than 1048576 bytes: "
                                                     "only its start is kept!"});
  std::vector<uint8_t> joined;
  for (size_t i = 0; i < host_.added.size(); ++i) {
    const auto& text = host_.added[i].Text;
    // The same markers are taken off as in the test of the long report, so joined holds only
    // report bytes.
    size_t tail = i + 1 < host_.added.size() ? kContinuedMarker.size() : 1;
    joined.insert(joined.end(), text.begin(), text.end() - static_cast<long>(tail));
  }
  // Exactly the first kMaxReportBytes bytes are kept, even if that ends in the middle of a line.
  EXPECT_EQ(joined, std::vector<uint8_t>(report.begin(), report.begin() + kMaxReportBytes));
}

}  // namespace
}  // namespace zr::door
