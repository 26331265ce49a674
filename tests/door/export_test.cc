// Export of upload packets over a real message base in a scratch directory: the bytes of
// INSTRUCT and <BBSID>.UML laid down from the format tables, the Outgoing flags, and what
// an archiver that fails or cannot start leaves behind.
#include "door/export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>

#include "base/message_base.h"
#include "base_support/sample_record.h"
#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "door/door_message.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "qwk/qwk_conferences.h"
#include "qwk/qwk_door.h"
#include "qwk/qwk_rep.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

// The message base reports through this object, apart from FakeHost, so a test can tell what the
// base itself said from what the export said. The busy calls are dropped here; FakeHost is the one
// that counts them.
class Recorder : public base::Reporter {
 public:
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowBusy(const std::string&) override {}
  void CloseBusy() override {}
  // A [[noreturn]] override may not come back to its caller, so it throws: the test then fails
  // with the text as an exception and the test program goes on.
  [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }
  std::vector<std::string> statuses;
};

// Reaches a real message base; records what export shows and runs.
class FakeHost : public ExportHost {
 public:
  // Keeps a reference, so the base has to outlive the host; ExportTest declares base_ before host_
  // for this.
  explicit FakeHost(base::MessageBase& base) : base_(base) {}

  std::vector<std::string> statuses;
  std::vector<std::string> warnings;
  // Goes up with ShowBusy and down with CloseBusy. TearDown expects zero, so an export path that
  // returns early without closing its busy box fails whichever test took it.
  int busyDepth = 0;
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> runDirectories;
  std::optional<ArchiverRun> runAnswer;  // instead of running the archiver
  std::string picked;
  // Stands in for the user at the request editor and changes the table in place. Left empty, the
  // table goes back as it came.
  std::function<void(std::vector<bbs::ConferenceRecord>&)> edit;
  std::vector<std::string> marks;  // shown with the last request list
  bool exportNow = true;
  bool baseOpenWhileArchiverRan = false;

  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  void ShowBusy(const std::string&) override { ++busyDepth; }
  void CloseBusy() override { --busyDepth; }
  [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }
  // Open's own result is not looked at; IsOpen afterwards tells whether the base can be used,
  // which covers a base that was open already as well as one held by another program.
  bool OpenBase() override {
    base_.Open();
    return base_.IsOpen();
  }
  void CloseBase() override { base_.Close(); }
  void FlushBase() override { base_.Flush(); }
  bool FindNextMatch(bool first, const base::SearchExample& example, base::MessageRecord& buffer,
                     store::RecordRef& ref) override {
    return base_.FindNext(first, example, buffer, ref);
  }
  bool ReadMessage(store::RecordRef ref, base::MessageRecord& buffer) override {
    return base_.Read(ref, buffer) != 0;
  }
  bool RewriteMessage(store::RecordRef ref, const base::MessageRecord& record) override {
    return base_.Rewrite(ref, record);
  }
  // Notes the arguments and the directory before anything is started, so a run that fails is on
  // record too. Both the packer and the unpacker come through here, in the order the export asks
  // for them, and tests index runs by that order.
  ArchiverRun RunArchiver(std::string_view title, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory) override {
    EXPECT_TRUE(title == "PKZIP.EXE" || title == "PKUNZIP.EXE") << title;
    runs.push_back(arguments);
    runDirectories.push_back(workingDirectory);
    // Or-ed with the earlier value, so one run with the base open stays visible after later runs
    // with it closed.
    baseOpenWhileArchiverRan = baseOpenWhileArchiverRan || base_.IsOpen();
    if (runAnswer) return *runAnswer;
    // The qualified name is needed: plain RunArchiver would find this member first and call itself
    // without end.
    return door::RunArchiver(title, arguments, workingDirectory);
  }
  std::string SelectBbs() override { return picked; }
  void EditMailRequests(std::vector<bbs::ConferenceRecord>& table,
                        const std::vector<std::string>& shownMarks) override {
    marks = shownMarks;
    if (edit) edit(table);
  }
  bool AskExportNow() override { return exportNow; }

 private:
  base::MessageBase& base_;
};

// A conference record as its 91 bytes.
std::vector<uint8_t> ConferenceBytes(const std::string& name, uint8_t type, uint16_t count,
                                     uint8_t update) {
  // Str(n) lays down a length byte and n characters, so the record is 16 + 71 + 1 + 2 + 1 = 91
  // bytes.
  return zr::testing::Bytes().Str(15, name).Str(70, name + " talk").U8(type).U16(count).U8(update);
}

// An unsent reply, complete with the end mark that closes a stored text. Outgoing 1 is what makes
// the export pick it up. The time counts seconds from midnight, so 36000 is 10:00.
// ExpectedUploadMessage repeats these values, and the two have to be changed together.
base::MessageRecord Reply(const std::string& bbs, const std::string& conference,
                          const std::string& text) {
  return testing::SampleRecord()
      .Conference(conference)
      .To("ANN SMITH")
      .From("THE USER")
      .Subject("Re: " + conference)
      .Number("(NEW)")
      .Reference("1234")
      .Date(155000)
      .Time(36000)
      .Security(1)
      .ReadFlag(0)
      .EchoFlag(1)
      .Outgoing(1)
      .ImportDate(155000)
      .BbsId(bbs)
      .Text(text + static_cast<char>(base::kEndOfText));
}

// The door header of Reply()'s fields, from the header table, then the text.
std::vector<uint8_t> ExpectedUploadMessage(const std::string& conference, const std::string& text,
                                           bool longForm) {
  zr::testing::Bytes b;
  // With a length byte before each string this is 16 + 31 + 31 + 31 + 11 + 11 + 4 + 4 + 1 + 1 + 2
  // = 143 bytes. The last number counts the text with its end mark: "Hello there\r\n" has 13
  // characters and gives 14.
  b.Str(15, conference)
      .Str(30, "ANN SMITH")
      .Str(30, "THE USER")
      .Str(30, "Re: " + conference)
      .Str(10, "(NEW)")
      .Str(10, "1234")
      .I32(155000)
      .I32(36000)
      .U8(1)
      .U8(0)
      .U16(static_cast<uint16_t>(text.size() + 1));
  // The long form differs by this one byte, which stands after the text length and before the text
  // and brings the header to 144.
  if (longForm) b.U8(1);
  b.Raw(text).U8(base::kEndOfText);
  return b;
}

// Gives each test its own scratch directory, message base and fixed clock, with real zip and unzip
// programs behind the PKZIP and PKUNZIP settings. Tests store replies, change settings_ or host_
// where needed, run Batch, BatchWithoutZip or PacketExport itself, and then look at three places:
// the files in ul, work and lists, the Outgoing flags in the base, and what host_ recorded.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrentClock(&clock_);
    for (const char* d : {"ul", "work", "lists"}) platform::MakeDirectory(dir_.File(d));
    settings_.uploadDir = dir_.File("ul");
    settings_.workDir = dir_.File("work");
    settings_.listDirectory = dir_.File("lists");
    settings_.pkzipPath = platform::FindProgramOnPath("zip");
    settings_.pkunzipPath = platform::FindProgramOnPath("unzip");
    base_.Init({"/BASENAME", dir_.File("MESSAGES")});
  }
  // Some helpers leave the base open, so it is closed here while its directory still exists. The
  // clock pointer is reset because it points into this fixture, which is about to be destroyed.
  void TearDown() override {
    base_.Close();
    platform::SetCurrentClock(nullptr);
    EXPECT_EQ(host_.busyDepth, 0);
  }

  std::string Work(const std::string& name) { return dir_.File("work/" + name); }
  std::string Lists(const std::string& name) { return dir_.File("lists/" + name); }

  // Closes the base again, so that the export finds it as it would at program start and opens it
  // through the host. A reference of 0 means the record was not added.
  store::RecordRef Store(const base::MessageRecord& record) {
    base_.Open();
    store::RecordRef ref = base_.Add(record);
    EXPECT_NE(ref, 0);
    base_.Close();
    return ref;
  }
  // Reads the record afresh from the base, not from a copy the test holds, so it shows what the
  // export really wrote back. The base stays open afterwards; TearDown closes it.
  uint8_t OutgoingOf(store::RecordRef ref) {
    base_.Open();
    base::MessageRecord record;
    EXPECT_NE(base_.Read(ref, record), 0u);
    return record.Outgoing;
  }
  // The names in the work directory, in order.
  std::vector<std::string> WorkEntries() {
    std::vector<platform::DirectoryEntry> entries;
    platform::FindEntries(Work("*"), entries);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
  }
  // With noZip the members stay in the work directory where a test can read them directly. The
  // setting remains on for the rest of the test, and summary_ is not touched.
  bool BatchWithoutZip(const std::string& id) {
    settings_.noZip = true;
    return PacketExport(settings_, host_).ExportPacketBatch(id);
  }
  // Holds on to the PacketExport because the summary is asked of the same object after the run.
  // summary_ is replaced on failure too, so it does not keep the result of an earlier batch.
  bool Batch(const std::string& id) {
    PacketExport packetExport(settings_, host_);
    const bool exported = packetExport.ExportPacketBatch(id);
    summary_ = packetExport.Summary();
    return exported;
  }
  // The bytes of `member` in the zip `packet` (a name below the test directory).
  std::vector<uint8_t> MemberOf(const std::string& packet, const std::string& member) {
    // A new directory for each call: unzip asks before it overwrites a file, and a member left
    // from an earlier call could pass for the one wanted now.
    const std::string out = dir_.File("unzipped-" + std::to_string(++unzips_));
    platform::MakeDirectory(out);
    platform::ChildRequest unzip;
    unzip.arguments = {settings_.pkunzipPath, "-q", dir_.File(packet), member, "-d", out};
    EXPECT_TRUE(platform::RunCaptured(unzip, nullptr).Succeeded()) << packet << " " << member;
    return zr::testing::ReadBytes(out + "/" + member);
  }
  // The texts of the replies in the upload mail of `packet`, in order.
  std::vector<std::string> UploadedTexts(const std::string& packet, const std::string& id) {
    // Reads with the 143-byte header form, so it suits a BBS that BBS.LST does not give the long
    // form, such as MYBBS in the tests that list no BBS at all.
    std::vector<uint8_t> uml = MemberOf(packet, id + ".UML");
    DoorMessageReader reader(uml, HeaderForm::Short);
    std::vector<std::string> texts;
    base::MessageRecord record;
    while (reader.Next(record) == ReadStatus::Message) {
      // Drops the end mark, so the result compares with the text that was handed to Reply.
      texts.emplace_back(record.Text.begin(), record.Text.end() - 1);
    }
    // The loop also ends on a damaged message. Standing exactly at the end of the data shows that
    // it stopped because nothing was left, not because a later reply could not be read.
    EXPECT_EQ(reader.Position(), uml.size());
    return texts;
  }

  platform::FixedClock clock_{platform::LocalDateTime{2026, 12, 22, 10, 30, 0}};
  zr::testing::TempDir dir_;
  ExportSettings settings_;
  Recorder reporter_;
  // Order matters in these declarations: members are built from top to bottom and destroyed in
  // reverse. base_ takes the address of reporter_ and host_ a reference to base_, and dir_ comes
  // before them so that the directory outlives the open base.
  base::MessageBase base_{&reporter_};
  std::optional<ExportSummary> summary_;  // of the last Batch
  FakeHost host_{base_};
  int unzips_ = 0;
};

TEST_F(ExportTest, InstructHoldsTheCodesOfEveryRequestTypeWithAndWithoutPointerUpdate) {
  zr::testing::Bytes expected;
  struct Case {
    const char* name;
    uint8_t type, update;
    uint16_t count;
    std::vector<uint8_t> codes;  // empty: no entry
  };
  // The request code is 19 for type 1 and 3, 20 for type 2 and 4. Types 3 and 4 put 18 and the
  // count before it, low byte first: 300 is 44, 1 because 1 * 256 + 44 = 300. With pointer update
  // the entry ends in 18, 0, 0. Without it, types 1 and 2 have the request code alone, while 3 and
  // 4 are enclosed in 16 and 17. NONE has a count and an update flag and still gets no entry.
  const std::vector<Case> cases = {
      {"NONE", 0, 1, 5, {}},
      {"ALLNEW", 1, 1, 0, {19, 18, 0, 0}},
      {"ALLNEWKEEP", 1, 0, 0, {19}},
      {"YOURNEW", 2, 1, 0, {20, 18, 0, 0}},
      {"YOURNEWKEEP", 2, 0, 0, {20}},
      {"General", 3, 1, 300, {18, 44, 1, 19, 18, 0, 0}},
      {"LASTZEROKEEP", 3, 0, 0, {16, 18, 0, 0, 19, 17}},
      {"YOURLAST", 4, 1, 258, {18, 2, 1, 20, 18, 0, 0}},
      {"FIFTEEN_LETTERS", 4, 0, 65535, {16, 18, 255, 255, 20, 17}},
  };
  std::vector<uint8_t> file;
  for (const Case& c : cases) {
    auto record = ConferenceBytes(c.name, c.type, c.count, c.update);
    file.insert(file.end(), record.begin(), record.end());
    if (c.codes.empty()) continue;
    expected.Str(15, c.name);
    for (uint8_t code : c.codes) expected.U8(code);
  }
  zr::testing::WriteBytes(Lists("MYBBS.CNF"), file);

  // The identifier is given in lower case and still finds MYBBS.CNF, so it is put in capitals
  // before file names are made from it.
  ASSERT_TRUE(BatchWithoutZip("mybbs"));
  EXPECT_EQ(zr::testing::ReadBytes(Work("INSTRUCT")), expected.Get());
  // The batch never rewrites the .CNF.
  EXPECT_EQ(zr::testing::ReadBytes(Lists("MYBBS.CNF")), file);
}

TEST_F(ExportTest, AllNoMailGivesAnEmptyInstruct) {
  std::vector<uint8_t> file = ConferenceBytes("MAIN", 0, 0, 1);
  auto second = ConferenceBytes("LOCAL", 0, 10, 0);
  file.insert(file.end(), second.begin(), second.end());
  zr::testing::WriteBytes(Lists("MYBBS.CNF"), file);
  ASSERT_TRUE(BatchWithoutZip("MYBBS"));
  // A BBS with nothing to ask for still gets the member; it is empty, not left out.
  ASSERT_TRUE(zr::testing::Exists(Work("INSTRUCT")));
  EXPECT_TRUE(zr::testing::ReadBytes(Work("INSTRUCT")).empty());
  // The notice about missing conference information belongs to a BBS without a .CNF. Here the file
  // is there and merely asks for nothing, so the user is told nothing.
  EXPECT_TRUE(host_.statuses.empty()) << host_.statuses.front();
}

TEST_F(ExportTest, UploadHeadersAre144BytesForADoorWithAListingHeaderElse143) {
  // Apart from the name the two entries differ in their first byte alone, 16 against 0, so it is
  // this byte that decides between the long and the short header.
  zr::testing::WriteBytes(
      Lists("BBS.LST"),
      zr::testing::Bytes().U8(16).U16(99).Str(8, "LONGBBS").U8(0).U16(99).Str(8, "SHORTBBS"));
  for (bool longForm : {true, false}) {
    const std::string id = longForm ? "LONGBBS" : "SHORTBBS";
    Store(Reply(id, "MAIN", "Hello there\r\n"));
    Store(Reply(id, "LOCAL", "Second\r\n"));
    ASSERT_TRUE(BatchWithoutZip(id));
    // The messages follow one another without a gap, in the order they were stored.
    std::vector<uint8_t> expected = ExpectedUploadMessage("MAIN", "Hello there\r\n", longForm);
    auto second = ExpectedUploadMessage("LOCAL", "Second\r\n", longForm);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(zr::testing::ReadBytes(Work(id + ".UML")), expected) << id;
  }
}

// Without zipping, the .UML in the work directory is itself what waits for upload. A second run
// therefore has to treat it as replies still to be sent, though their flags in the base are
// already clear and a search there would find nothing.
TEST_F(ExportTest, ASecondExportKeepsTheWaitingUploadFileAndClearsOnlyThatBbsFlags) {
  store::RecordRef mine = Store(Reply("MYBBS", "MAIN", "Mine\r\n"));
  store::RecordRef other = Store(Reply("OTHER", "MAIN", "Not mine\r\n"));
  ASSERT_TRUE(BatchWithoutZip("MYBBS"));
  EXPECT_EQ(zr::testing::ReadBytes(Work("MYBBS.UML")),
            ExpectedUploadMessage("MAIN", "Mine\r\n", false));
  EXPECT_EQ(OutgoingOf(mine), 0);
  EXPECT_EQ(OutgoingOf(other), 1);

  // Nothing new: the upload file still waiting is left as it is (it used to be emptied,
  // losing the reply it held).
  ASSERT_TRUE(BatchWithoutZip("MYBBS"));
  EXPECT_EQ(zr::testing::ReadBytes(Work("MYBBS.UML")),
            ExpectedUploadMessage("MAIN", "Mine\r\n", false));
  EXPECT_EQ(host_.statuses.back(), "MYBBS.UL waits for upload; there is nothing new to add to it.");
  // Only the two members stay in the work directory; the private build directory is gone.
  EXPECT_EQ(WorkEntries(), (std::vector<std::string>{"INSTRUCT", "MYBBS.UML"}));
}

TEST_F(ExportTest, AKilledReplyIsNotExported) {
  base::MessageRecord killed = Reply("MYBBS", "MAIN", "Never mind\r\n");
  store::RecordRef ref = Store(killed);
  // Outgoing stays 1 in the rewritten record, so it is the Deleted mark alone that keeps the reply
  // out of the upload.
  killed.Deleted = 1;
  base_.Open();
  ASSERT_TRUE(base_.Rewrite(ref, killed));
  base_.Close();
  ASSERT_TRUE(BatchWithoutZip("MYBBS"));
  EXPECT_TRUE(zr::testing::ReadBytes(Work("MYBBS.UML")).empty());
}

TEST_F(ExportTest, BatchOfABbsNotInTheListWritesShortHeadersAndAnEmptyInstruct) {
  store::RecordRef ref = Store(Reply("NEWBBS", "MAIN", "Hi\r\n"));
  // The blanks around the name and its small letters are cleared away before use: the texts and
  // file names below all say NEWBBS.
  ASSERT_TRUE(Batch("  newbbs   "));
  EXPECT_EQ(host_.statuses, std::vector<std::string>{"No Conference Information Available."});
  EXPECT_EQ(host_.warnings,
            std::vector<std::string>{"NEWBBS is not in BBS.LST: its packet is made all the same."});
  ASSERT_TRUE(summary_.has_value());
  EXPECT_EQ(SummaryLine(*summary_), "NEWBBS: 1 reply in NEWBBS.UL");
  // One run means that nothing was unpacked through the host: no packet was waiting, and the check
  // of the new packet does not go through RunArchiver.
  ASSERT_EQ(host_.runs.size(), 1u);
  // The build directory's name is not known beforehand, so the expected path is put together from
  // the recorded working directory. The members are given as bare names and are found only if the
  // archiver runs in that directory. The -m switch moves them into the archive.
  const std::string archive = dir_.File("ul/NEWBBS.UL");
  // The packet is made in the private build directory and moved into place once proven.
  EXPECT_EQ(host_.runs[0],
            (std::vector<std::string>{settings_.pkzipPath, "-m",
                                      platform::JoinPath(host_.runDirectories[0], "NEWBBS.UL"),
                                      "INSTRUCT", "NEWBBS.UML"}));
  EXPECT_FALSE(host_.baseOpenWhileArchiverRan);
  EXPECT_EQ(OutgoingOf(ref), 0);
  EXPECT_TRUE(WorkEntries().empty());

  // The packet unzips to exactly its two members with the expected bytes.
  platform::MakeDirectory(dir_.File("out"));
  platform::ChildRequest unzip;
  unzip.arguments = {platform::FindProgramOnPath("unzip"), "-q", archive, "-d", dir_.File("out")};
  ASSERT_TRUE(platform::RunCaptured(unzip, nullptr).Succeeded());
  std::vector<platform::DirectoryEntry> members;
  platform::FindEntries(dir_.File("out/*"), members);
  // Asserted, not just expected, because the next lines index the list.
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "INSTRUCT");
  EXPECT_EQ(members[1].name, "NEWBBS.UML");
  EXPECT_TRUE(zr::testing::ReadBytes(dir_.File("out/INSTRUCT")).empty());
  EXPECT_EQ(zr::testing::ReadBytes(dir_.File("out/NEWBBS.UML")),
            ExpectedUploadMessage("MAIN", "Hi\r\n", false));
}

TEST_F(ExportTest, AFailedArchiverLeavesEveryFlagSetAndTheWorkDirectoryAsItWas) {
  dir_.WriteFile("failing-zip", std::string_view("#!/bin/sh\nexit 3\n"), true);
  // Three ways to fail: the archiver runs and returns an error, it cannot be started, or no path
  // is set. Each has its own message, but the state left behind must be the same, so one loop
  // checks it for all three.
  const struct {
    const char* name;
    std::string pkzip;
    std::string message;
  } cases[] = {
      {"fails", dir_.File("failing-zip"), "Error Zipping File!"},
      {"cannot start", dir_.File("no-such-zip"),
       "Unable to run " + dir_.File("no-such-zip") + " : No such file or directory"},
      {"not set", "", "You must define a path to PKZIP before exporting!"},
  };
  // Two replies, so that clearing the flag of just the first one before the failure would show.
  // They serve every round, since a failed export has to leave them unsent.
  store::RecordRef first = Store(Reply("MYBBS", "MAIN", "One\r\n"));
  store::RecordRef second = Store(Reply("MYBBS", "LOCAL", "Two\r\n"));
  // A file the export did not make. It has to survive, which shows that cleaning up takes away the
  // export's own files and does not empty the directory.
  dir_.WriteFile("work/KEEP.TXT", std::string_view("the user's own file"));
  for (const auto& c : cases) {
    host_.statuses.clear();
    settings_.pkzipPath = c.pkzip;
    EXPECT_FALSE(Batch("MYBBS")) << c.name;
    EXPECT_EQ(host_.statuses.back(), c.message) << c.name;
    EXPECT_EQ(OutgoingOf(first), 1) << c.name;
    EXPECT_EQ(OutgoingOf(second), 1) << c.name;
    EXPECT_EQ(WorkEntries(), std::vector<std::string>{"KEEP.TXT"}) << c.name;
    EXPECT_FALSE(zr::testing::Exists(dir_.File("ul/MYBBS.UL"))) << c.name;
  }
}

TEST_F(ExportTest, AMissingUploadDirectoryFailsBeforeAnythingIsWritten) {
  store::RecordRef ref = Store(Reply("MYBBS", "MAIN", "One\r\n"));
  settings_.uploadDir = dir_.File("no-such-dir");
  EXPECT_FALSE(Batch("MYBBS"));
  EXPECT_EQ(host_.statuses.back(), "Your Upload Directory is missing or not writable!");
  // No archiver run shows that the upload directory is checked before packing starts, not when the
  // finished packet is to be moved there.
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_EQ(OutgoingOf(ref), 1);
  EXPECT_TRUE(WorkEntries().empty());
}

TEST_F(ExportTest, ABaseHeldByAnotherProgramFailsWithoutAPacket) {
  store::RecordRef ref = Store(Reply("MYBBS", "MAIN", "One\r\n"));
  {
    // Holds the lock on the same base files for the length of this block. It has to be released
    // before OutgoingOf below, which opens the base itself.
    base::BaseLock other;
    ASSERT_TRUE(other.Acquire(dir_.File("MESSAGES")));
    EXPECT_FALSE(Batch("MYBBS"));
  }
  // The base reports the conflict itself, so the text arrives at reporter_ and not at host_.
  EXPECT_EQ(reporter_.statuses.back(), base::kBaseInUseText);
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_FALSE(zr::testing::Exists(dir_.File("ul/MYBBS.UL")));
  EXPECT_TRUE(WorkEntries().empty());
  EXPECT_EQ(OutgoingOf(ref), 1);
}

TEST_F(ExportTest, AWorkDirectoryThatCannotBeMadeFails) {
  // The parent is missing as well, so making the last directory fails with the system's own error
  // text, which the status passes on.
  settings_.workDir = dir_.File("missing/deeper");
  EXPECT_FALSE(Batch("MYBBS"));
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_EQ(host_.statuses.back(),
            "Unable to create the Work Directory : No such file or directory");
}

TEST_F(ExportTest, AnInvalidIdentifierIsRefused) {
  // The identifier becomes part of file names such as <BBSID>.UML and <BBSID>.CNF, so one with a
  // path in it would lead out of the configured directories. It is refused with a single status,
  // before any archiver run.
  EXPECT_FALSE(Batch("../X"));
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_EQ(host_.statuses.size(), 1u);
}

TEST_F(ExportTest, InteractiveSavesTheEditedRequestsAndStopsOnNo) {
  zr::testing::WriteBytes(Lists("MYBBS.CNF"), ConferenceBytes("MAIN", 0, 0, 1));
  store::RecordRef ref = Store(Reply("MYBBS", "MAIN", "One\r\n"));
  host_.picked = "MYBBS";
  // An ASSERT in here leaves just this function, not the test; the comparison of the saved .CNF
  // below would then fail as well.
  host_.edit = [](std::vector<bbs::ConferenceRecord>& table) {
    ASSERT_EQ(table.size(), 1u);
    table[0].RequestType = bbs::kLastMessages;
    table[0].RequestCount = 25;
    table[0].UpdatePointer = 0;
  };
  host_.exportNow = false;
  // Answering No is a normal end, so the result is true. The edited requests are saved before the
  // question is asked and are kept, while the reply stays unsent.
  EXPECT_TRUE(PacketExport(settings_, host_).ExportPacket());
  EXPECT_EQ(zr::testing::ReadBytes(Lists("MYBBS.CNF")), ConferenceBytes("MAIN", 3, 25, 0));
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_EQ(OutgoingOf(ref), 1);

  // Now the answer is Yes and the editor changes nothing, but no upload directory is set. The
  // export has to stop at that, with no archiver run; the third call, with the directory back,
  // then sends the reply that was kept.
  host_.exportNow = true;
  host_.edit = nullptr;
  settings_.uploadDir = "";
  PacketExport(settings_, host_).ExportPacket();
  EXPECT_EQ(host_.statuses.back(), "You Must Define Your Upload Directory First!");
  EXPECT_TRUE(host_.runs.empty());

  settings_.uploadDir = dir_.File("ul");
  EXPECT_TRUE(PacketExport(settings_, host_).ExportPacket());
  EXPECT_EQ(OutgoingOf(ref), 0);
  EXPECT_TRUE(zr::testing::Exists(dir_.File("ul/MYBBS.UL")));
}

TEST_F(ExportTest, TheEditorGetsTheFirst999ConferencesAndTheRestKeepTheirRequests) {
  std::vector<uint8_t> file;
  // Two records more than the editor takes, so the table has to be split for editing and joined
  // again for saving.
  for (int i = 0; i < 1001; ++i) {
    auto record = ConferenceBytes("C" + std::to_string(i), 1, 0, 1);
    file.insert(file.end(), record.begin(), record.end());
  }
  zr::testing::WriteBytes(Lists("MYBBS.CNF"), file);
  host_.picked = "MYBBS";
  size_t edited = 0;
  host_.edit = [&edited](std::vector<bbs::ConferenceRecord>& table) {
    edited = table.size();
    table.front().RequestType = bbs::kNoMail;
  };
  host_.exportNow = false;
  EXPECT_TRUE(PacketExport(settings_, host_).ExportPacket());
  EXPECT_EQ(edited, kMaxExportConferences);
  std::vector<uint8_t> expected = ConferenceBytes("C0", 0, 0, 1);
  // Everything from the second record on, at byte 91, is taken unchanged from the original. That
  // includes the last two records, which the editor did not see: saving just the edited table
  // would cut them off.
  expected.insert(expected.end(), file.begin() + bbs::kConferenceRecordSize, file.end());
  EXPECT_EQ(zr::testing::ReadBytes(Lists("MYBBS.CNF")), expected);
}

TEST_F(ExportTest, AWaitingPacketKeepsItsRepliesAndGetsTheNewOnesBehindThem) {
  store::RecordRef first = Store(Reply("MYBBS", "MAIN", "One\r\n"));
  ASSERT_TRUE(Batch("MYBBS"));
  store::RecordRef second = Store(Reply("MYBBS", "MAIN", "Two\r\n"));
  store::RecordRef third = Store(Reply("MYBBS", "LOCAL", "Three\r\n"));
  // A reply already in the waiting packet whose flag was left set is sent once.
  base::MessageRecord again = Reply("MYBBS", "MAIN", "One\r\n");
  // Equal to the first reply in every field, as after an export that packed the reply but did not
  // get to clear its flag. It is recognized as already waiting: three texts come out of four
  // stored replies, and its flag is cleared all the same.
  store::RecordRef twin = Store(again);
  ASSERT_TRUE(Batch("MYBBS"));
  EXPECT_EQ(UploadedTexts("ul/MYBBS.UL", "MYBBS"),
            (std::vector<std::string>{"One\r\n", "Two\r\n", "Three\r\n"}));
  for (store::RecordRef ref : {first, second, third, twin}) EXPECT_EQ(OutgoingOf(ref), 0);
  EXPECT_EQ(host_.runs[1][0], settings_.pkunzipPath);  // the waiting packet read back

  // Nothing new: the waiting packet stays byte for byte.
  const std::vector<uint8_t> waiting = zr::testing::ReadBytes(dir_.File("ul/MYBBS.UL"));
  ASSERT_TRUE(Batch("MYBBS"));
  EXPECT_EQ(zr::testing::ReadBytes(dir_.File("ul/MYBBS.UL")), waiting);
  EXPECT_EQ(host_.statuses.back(), "MYBBS.UL waits for upload; there is nothing new to add to it.");
  EXPECT_TRUE(WorkEntries().empty());
}

TEST_F(ExportTest, AWaitingPacketThatCannotBeReadStopsTheExportWithEveryFlagSet) {
  // A zip whose upload mail ends inside a header.
  platform::MakeDirectory(dir_.File("bad"));
  dir_.WriteFile("bad/MYBBS.UML", std::string_view("MAIN\0\0"));
  platform::ChildRequest zip;
  // The -j switch stores the member without its directory, as MYBBS.UML, the name the export looks
  // for. This zip is run directly, so it does not appear in host_.runs.
  zip.arguments = {settings_.pkzipPath, "-q", "-j", dir_.File("bad.zip"),
                   dir_.File("bad/MYBBS.UML")};
  ASSERT_TRUE(platform::RunCaptured(zip, nullptr).Succeeded());
  // The failures lie at different depths: a file that is no archive, a good archive whose replies
  // cannot be read, and no program to open it with. The third case uses the damaged archive again,
  // but the missing path is reported before its content matters.
  const struct {
    const char* name;
    std::vector<uint8_t> packet;
    std::string unzip;
    std::string message;
  } cases[] = {
      {"no zip",
       {'P', 'K', 3, 4, 9},
       settings_.pkunzipPath,
       "Unable to read MYBBS.UL waiting in the Upload Directory: nothing was exported."},
      {"damaged replies", zr::testing::ReadBytes(dir_.File("bad.zip")), settings_.pkunzipPath,
       "The replies in the waiting MYBBS.UL cannot be read: nothing was exported."},
      {"no unzip", zr::testing::ReadBytes(dir_.File("bad.zip")), "",
       "You must define a path to PKUNZIP before exporting: MYBBS.UL waits in the Upload "
       "Directory."},
  };
  store::RecordRef ref = Store(Reply("MYBBS", "MAIN", "Keep me\r\n"));
  for (const auto& c : cases) {
    // Put down afresh in each round and compared afterwards: the waiting packet may hold replies
    // that are marked sent in the base, so a failed export must not replace or remove it.
    zr::testing::WriteBytes(dir_.File("ul/MYBBS.UL"), c.packet);
    settings_.pkunzipPath = c.unzip;
    EXPECT_FALSE(Batch("MYBBS")) << c.name;
    EXPECT_EQ(host_.statuses.back(), c.message) << c.name;
    EXPECT_EQ(zr::testing::ReadBytes(dir_.File("ul/MYBBS.UL")), c.packet) << c.name;
    EXPECT_EQ(OutgoingOf(ref), 1) << c.name;
    EXPECT_TRUE(WorkEntries().empty()) << c.name;
  }
}

TEST_F(ExportTest, AnArchiverThatEndsWellButPacksSomethingElseSendsNothing) {
  // A packet of other replies, for the archiver that leaves a stale one.
  store::RecordRef old = Store(Reply("OTHER", "MAIN", "Old\r\n"));
  // Made with the real zip, before the setting is pointed at the scripts below.
  ASSERT_TRUE(Batch("OTHER"));
  ASSERT_EQ(OutgoingOf(old), 0);
  // Each script ends with exit code 0, so the code alone does not prove a packet. In the scripts
  // $1 is -m and $2 the path of the archive to be made. The stale packet is a good archive with
  // another BBS's replies, and the last script leaves out the .UML, so the content has to be
  // checked and not just whether the file opens.
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"writes nothing", "exit 0"},
      {"writes an empty file", ": > \"$2\""},
      {"leaves a stale packet", "cp '" + dir_.File("ul/OTHER.UL") + "' \"$2\""},
      {"packs one member", "exec '" + settings_.pkzipPath + "' -q -m \"$2\" INSTRUCT"},
  };
  store::RecordRef ref = Store(Reply("MYBBS", "MAIN", "Keep me\r\n"));
  for (const auto& c : cases) {
    dir_.WriteFile("odd-zip", "#!/bin/sh\n" + c.script + "\n", true);
    settings_.pkzipPath = dir_.File("odd-zip");
    EXPECT_FALSE(Batch("MYBBS")) << c.name;
    // Flags may be cleared only after the packet has been found to hold the replies; otherwise
    // these would count as sent without being in any packet.
    EXPECT_EQ(OutgoingOf(ref), 1) << c.name;
    EXPECT_FALSE(zr::testing::Exists(dir_.File("ul/MYBBS.UL"))) << c.name;
    EXPECT_TRUE(WorkEntries().empty()) << c.name;
  }
  EXPECT_EQ(host_.statuses.back(),
            "Error Zipping File! MYBBS.UL does not hold the replies: nothing was marked sent.");
}

TEST_F(ExportTest, NoBbsPickedEndsSilently) {
  host_.picked = "";
  // Leaving the BBS list without a choice is no failure, hence true and no status.
  EXPECT_TRUE(PacketExport(settings_, host_).ExportPacket());
  EXPECT_TRUE(host_.statuses.empty());
  EXPECT_TRUE(WorkEntries().empty());
}

// A BBS with a <BBSID>.QCN gets a REP: <BBSID>.MSG with the conference numbers, TODOOR.EXT
// for the requests changed since the last REP, the flags cleared only for what it holds.
class QwkExportTest : public ExportTest {
 protected:
  // The base class goes first because it sets listDirectory. The third field of each map entry
  // holds what the door has now, the .CNF what the user wants, and the two disagree for both
  // conferences: General is off and wanted, Private Mail is on and not wanted. Every REP that can
  // carry requests therefore has two changes to send.
  void SetUp() override {
    ExportTest::SetUp();
    ASSERT_EQ(qwk::SaveQwkMap("MYBBS", {{300, "General", 0}, {0, "Private Mail", 1}},
                              settings_.listDirectory),
              0);
    std::vector<uint8_t> cnf = ConferenceBytes("General", bbs::kAllNewMail, 0, 1);
    std::vector<uint8_t> second = ConferenceBytes("Private Mail", bbs::kNoMail, 0, 1);
    cnf.insert(cnf.end(), second.begin(), second.end());
    zr::testing::WriteBytes(Lists("MYBBS.CNF"), cnf);
  }
  // The names of the REP's members, unzipped into out/.
  std::vector<std::string> Unzipped() {
    // The files stay in out/, where tests read them afterwards. The names come back in the
    // directory's order, so HEADERS.DAT is listed before MYBBS.MSG although it is packed after it.
    platform::MakeDirectory(dir_.File("out"));
    platform::ChildRequest unzip;
    unzip.arguments = {platform::FindProgramOnPath("unzip"), "-q", dir_.File("ul/MYBBS.REP"), "-d",
                       dir_.File("out")};
    EXPECT_TRUE(platform::RunCaptured(unzip, nullptr).Succeeded());
    std::vector<platform::DirectoryEntry> entries;
    platform::FindEntries(dir_.File("out/*"), entries);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
  }
};

TEST_F(QwkExportTest, BatchWritesTheRepAndMarksOnlyWhatItHolds) {
  base::MessageRecord longTo = Reply("MYBBS", "General", "Thanks!\r\n");
  longTo.To = "Somebody With A Long Name!";  // 26 characters: HEADERS.DAT
  store::RecordRef general = Store(longTo);
  // This conference is not in the map, so there is no number to send the reply under. It is
  // counted in the status, left out of the summary, and keeps its flag.
  store::RecordRef lost = Store(Reply("MYBBS", "Gone", "Nowhere\r\n"));
  ASSERT_TRUE(Batch("MYBBS"));
  EXPECT_EQ(host_.statuses, std::vector<std::string>{
                                "1 message(s) in conferences the BBS does not list stay unsent."});
  ASSERT_TRUE(summary_.has_value());
  EXPECT_EQ(SummaryLine(*summary_), "MYBBS: 1 reply in MYBBS.REP");  // the one it holds
  ASSERT_EQ(host_.runs.size(), 1u);
  EXPECT_EQ(host_.runs[0],
            (std::vector<std::string>{settings_.pkzipPath, "-m",
                                      platform::JoinPath(host_.runDirectories[0], "MYBBS.REP"),
                                      "MYBBS.MSG", "HEADERS.DAT", "TODOOR.EXT"}));
  EXPECT_EQ(Unzipped(), (std::vector<std::string>{"HEADERS.DAT", "MYBBS.MSG", "TODOOR.EXT"}));
  qwk::RepContents rep = qwk::DecodeRep(zr::testing::ReadBytes(dir_.File("out/MYBBS.MSG")));
  EXPECT_EQ(rep.bbsId, "MYBBS");
  ASSERT_EQ(rep.messages.size(), 1u);
  EXPECT_EQ(rep.messages[0].conference, 300);
  EXPECT_EQ(rep.messages[0].number, "300");
  EXPECT_EQ(rep.messages[0].reference, "1234");
  EXPECT_EQ(rep.messages[0].status, '*');
  // The section name is the message's offset in the .MSG in hexadecimal: the first block of 128
  // bytes holds the BBS identifier, so the first message starts at 128, which is 80. The section
  // carries the full name because the header field ends at 25 characters.
  const std::vector<uint8_t> headers = zr::testing::ReadBytes(dir_.File("out/HEADERS.DAT"));
  EXPECT_EQ(std::string(headers.begin(), headers.end()),
            "[80]\r\nUtf8: false\r\nTo: Somebody With A Long Name!\r\n");
  const std::vector<uint8_t> toDoor = zr::testing::ReadBytes(dir_.File("out/TODOOR.EXT"));
  // One line for each conference whose wish differs from the map. General is asked for and Private
  // Mail dropped; once the packet is made, the map is brought up to date, so the next export finds
  // no difference.
  EXPECT_EQ(std::string(toDoor.begin(), toDoor.end()), "AREA 300 a\r\nAREA 0 D\r\n");
  EXPECT_EQ(OutgoingOf(general), 0);
  EXPECT_EQ(OutgoingOf(lost), 1);
  EXPECT_EQ(qwk::LoadQwkMap("MYBBS", settings_.listDirectory),
            (std::vector<qwk::QwkMapEntry>{{300, "General", 1}, {0, "Private Mail", 0}}));
  EXPECT_TRUE(WorkEntries().empty());
}

TEST_F(QwkExportTest, AWaitingRepKeepsItsRepliesAndRequestsAndGetsTheNewOnesBehindThem) {
  base::MessageRecord longTo = Reply("MYBBS", "General", "First\r\n");
  longTo.To = "Somebody With A Long Name!";
  store::RecordRef first = Store(longTo);
  ASSERT_TRUE(Batch("MYBBS"));
  const std::vector<uint8_t> firstToDoor = MemberOf("ul/MYBBS.REP", "TODOOR.EXT");
  ASSERT_FALSE(firstToDoor.empty());
  const std::string firstRequests(firstToDoor.begin(), firstToDoor.end());
  base::MessageRecord longSubject = Reply("MYBBS", "General", "Second\r\n");
  longSubject.Subject = "Longer than twenty-five chars";
  store::RecordRef second = Store(longSubject);
  ASSERT_TRUE(Batch("MYBBS"));

  qwk::RepContents rep = qwk::DecodeRep(MemberOf("ul/MYBBS.REP", "MYBBS.MSG"));
  EXPECT_EQ(rep.status, qwk::QwkReadStatus::End);
  ASSERT_EQ(rep.messages.size(), 2u);
  // Both fields come back cut to 25 characters from the message header. The full texts are looked
  // for in HEADERS.DAT below.
  EXPECT_EQ(rep.messages[0].to, "Somebody With A Long Name");
  EXPECT_EQ(rep.messages[1].subject, "Longer than twenty-five c");
  // HEADERS.DAT holds the first REP's section and then the new reply's, at its offset.
  const std::vector<uint8_t> headerBytes = MemberOf("ul/MYBBS.REP", "HEADERS.DAT");
  const std::string headers(headerBytes.begin(), headerBytes.end());
  // Room for the largest offset: a bracket, 16 hexadecimal digits, a bracket, CR, LF and the
  // closing zero make 21. With one header block and one text block for the first reply, the second
  // stands at 128 + 256 = 384, so its section is [180].
  char secondSection[24];
  std::snprintf(secondSection, sizeof secondSection, "[%zx]\r\n", rep.messages[1].offset);
  const size_t firstAt = headers.find("[80]\r\n");
  const size_t secondAt = headers.find(secondSection);
  ASSERT_NE(firstAt, std::string::npos) << headers;
  ASSERT_NE(secondAt, std::string::npos) << headers;
  EXPECT_LT(firstAt, secondAt);
  EXPECT_NE(headers.find("To: Somebody With A Long Name!\r\n", firstAt), std::string::npos);
  // The search starts at the second section, so the subject has to belong to the new reply and not
  // to the one before it.
  EXPECT_NE(headers.find("Subject: Longer than twenty-five chars\r\n", secondAt),
            std::string::npos);
  // The requests of the first REP are still asked for.
  const std::vector<uint8_t> toDoor = MemberOf("ul/MYBBS.REP", "TODOOR.EXT");
  // After the first export the map agrees with the .CNF, so the second one finds no change of its
  // own. The requests can only come from the waiting REP; packing without them would lose them,
  // since they already count as sent.
  EXPECT_EQ(std::string(toDoor.begin(), toDoor.end()), firstRequests);
  EXPECT_EQ(OutgoingOf(first), 0);
  EXPECT_EQ(OutgoingOf(second), 0);

  const std::vector<uint8_t> waiting = zr::testing::ReadBytes(dir_.File("ul/MYBBS.REP"));
  ASSERT_TRUE(Batch("MYBBS"));
  EXPECT_EQ(zr::testing::ReadBytes(dir_.File("ul/MYBBS.REP")), waiting);
  EXPECT_EQ(host_.statuses.back(),
            "MYBBS.REP waits for upload; there is nothing new to add to it.");
}

// The same replies packed again (a failed upload, say) give the same REP, byte for byte:
// its members carry the newest reply's date and time, not the clock's.
TEST_F(QwkExportTest, TheSameRepliesGiveTheSameRepBytes) {
  // Kept from before the first pass, because the export writes the new state into the map. Without
  // putting it back, the second REP would have no requests to carry and would differ for that
  // reason.
  const std::vector<qwk::QwkMapEntry> map = qwk::LoadQwkMap("MYBBS", settings_.listDirectory);
  const std::vector<uint8_t> cnf = zr::testing::ReadBytes(Lists("MYBBS.CNF"));
  base::MessageRecord older = Reply("MYBBS", "General", "First\r\n");
  base::MessageRecord newer = Reply("MYBBS", "General", "Second\r\n");
  // Gives 65158 seconds, 18:05:58. The second is even because zip times count in steps of two, so
  // the listing below can show it exactly.
  newer.Time = 18 * 3600 + 5 * 60 + 58;  // on day 155000, 2024-05-17
  const std::vector<store::RecordRef> refs = {Store(older), Store(newer)};
  std::vector<std::vector<uint8_t>> reps;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(Batch("MYBBS"));
    reps.push_back(zr::testing::ReadBytes(dir_.File("ul/MYBBS.REP")));
    // A REP still lying there would be taken for a waiting one, and the second pass would add to
    // it and not build its own.
    ASSERT_EQ(platform::RemoveFile(dir_.File("ul/MYBBS.REP")), 0);
    // Back to the state before the export: the replies unsent, the requests unsent.
    base_.Open();
    for (store::RecordRef ref : refs) {
      base::MessageRecord record;
      ASSERT_NE(base_.Read(ref, record), 0u);
      record.Outgoing = 1;
      ASSERT_TRUE(base_.Rewrite(ref, record));
    }
    base_.Close();
    ASSERT_EQ(qwk::SaveQwkMap("MYBBS", map, settings_.listDirectory), 0);
    zr::testing::WriteBytes(Lists("MYBBS.CNF"), cnf);
    // Whatever the members' times were, the next pass writes its own.
    if (pass == 0) clock_ = platform::FixedClock{platform::LocalDateTime{2027, 1, 3, 9, 0, 0}};
  }
  // Two empty results would also be equal, so this has to hold before the comparison means
  // anything.
  EXPECT_FALSE(reps[0].empty());
  EXPECT_EQ(reps[0], reps[1]);
  // The second pass removed its REP as well, so the bytes are written back for the listing.
  zr::testing::WriteBytes(dir_.File("ul/MYBBS.REP"), reps[0]);
  std::string listing;
  platform::ChildRequest zipinfo;
  // With -Z unzip lists an archive instead of unpacking it, and -T prints the times as year,
  // month, day, a point, and the time of day, which is easy to search for.
  zipinfo.arguments = {platform::FindProgramOnPath("unzip"), "-Z", "-T", dir_.File("ul/MYBBS.REP")};
  platform::RunCaptured(
      zipinfo, [&listing](platform::OutputStream, std::string_view bytes) { listing += bytes; });
  // Each member stamped with the newer reply's time (the archive keeps even seconds).
  EXPECT_NE(listing.find("20240517.180558 MYBBS.MSG"), std::string::npos) << listing;
  EXPECT_NE(listing.find("20240517.180558 TODOOR.EXT"), std::string::npos) << listing;
}

// The request list shows how the door has each conference; a door that takes requests
// in no form is told of before the list, and again when a changed request stays unsent.
TEST_F(QwkExportTest, TheRequestListShowsSubscriptionsAndADoorWithoutOfflineConfiguration) {
  ASSERT_EQ(qwk::SaveDoorConfig("MYBBS", {false, "", {}, "JOHN"}, settings_.listDirectory), 0);
  Store(Reply("MYBBS", "General", "Thanks!\r\n"));
  host_.picked = "MYBBS";
  EXPECT_TRUE(PacketExport(settings_, host_).ExportPacket());
  // The marks follow the order of the conferences in the .CNF: General, which the map has as off,
  // gets blanks, and Private Mail, which it has as on, gets the star.
  EXPECT_EQ(host_.marks, (std::vector<std::string>{"  ", "* "}));
  EXPECT_EQ(host_.statuses,
            (std::vector<std::string>{kNoOfflineConfiguration, kNoOfflineConfiguration}));
  EXPECT_FALSE(zr::testing::Exists(dir_.File("out/TODOOR.EXT")));
  // Nothing reached the door: the next export still has the changes to send.
  EXPECT_EQ(qwk::LoadQwkMap("MYBBS", settings_.listDirectory),
            (std::vector<qwk::QwkMapEntry>{{300, "General", 0}, {0, "Private Mail", 1}}));
}

TEST_F(QwkExportTest, AFailedArchiverKeepsTheFlagsAndTheRequestsToSend) {
  dir_.WriteFile("failing-zip", std::string_view("#!/bin/sh\nexit 3\n"), true);
  settings_.pkzipPath = dir_.File("failing-zip");
  store::RecordRef general = Store(Reply("MYBBS", "General", "Thanks!\r\n"));
  EXPECT_FALSE(Batch("MYBBS"));
  EXPECT_EQ(host_.statuses.back(), "Error Zipping File!");
  EXPECT_EQ(OutgoingOf(general), 1);
  // The map must not run ahead of the packet. Had the new state been saved before the failure, the
  // next export would see no change and the requests would not be sent.
  EXPECT_EQ(qwk::LoadQwkMap("MYBBS", settings_.listDirectory),
            (std::vector<qwk::QwkMapEntry>{{300, "General", 0}, {0, "Private Mail", 1}}));
  EXPECT_FALSE(zr::testing::Exists(dir_.File("ul/MYBBS.REP")));
}

TEST_F(QwkExportTest, WithoutZipTheRepMembersStandInTheWorkDirectory) {
  store::RecordRef general = Store(Reply("MYBBS", "General", "Thanks!\r\n"));
  ASSERT_TRUE(BatchWithoutZip("MYBBS"));
  // HEADERS.DAT is missing because the names and the subject of this reply fit into 25 characters;
  // it is written when there is a longer one to carry.
  EXPECT_EQ(WorkEntries(), (std::vector<std::string>{"MYBBS.MSG", "TODOOR.EXT"}));
  EXPECT_EQ(qwk::DecodeRep(zr::testing::ReadBytes(Work("MYBBS.MSG"))).messages.size(), 1u);
  // Leaving out the zip still counts as an export: the flag is cleared as soon as the members
  // stand in the work directory.
  EXPECT_EQ(OutgoingOf(general), 0);
}

}  // namespace
}  // namespace zr::door
