// Whole-program tests of import under failure: a base that cannot be opened, a disk that
// fails part-way, a program stopped at every single write, hostile packets (members
// named like the reader's own files, symbolic-link members) and a packet imported again
// after a stop. Each runs the real batch import on a real Info-ZIP packet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "base/day_number.h"
#include "base/message_base_lock.h"
#include "base_outside.h"
#include "base_support/sample_record.h"
#include "core/zephread.h"
#include "door/conference_listing.h"
#include "door/door_message.h"
#include "fault_run.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using Member = std::pair<std::string, std::vector<uint8_t>>;

const platform::LocalDateTime kNow{2026, 12, 22, 10, 30, 0};
constexpr int kPacketMessages = 3;

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

base::MessageRecord DoorMessage(int number) {
  return zr::testing::SampleRecord()
      .Conference("General")
      .To("ALL")
      .From("SYSOP")
      .Subject("Subject " + std::to_string(number))
      .Number(std::to_string(number))
      .Reference("0")
      .Date(155000)
      .Time(3600 + number)
      .ImportDate(base::DayNumber(kNow.year, kNow.month, kNow.day))
      .Text("Text of message " + std::to_string(number) + "\r\n\x1a");
}

// The three members of a packet of `count` messages and a short report.
std::vector<Member> PacketMembers(int count = kPacketMessages) {
  std::vector<uint8_t> mail;
  for (int n = 1; n <= count; ++n) {
    door::AppendDoorMessage(mail, DoorMessage(n), door::HeaderForm::Long);
  }
  door::ConferenceListing listing{door::ListingHeader{16, 120}, {{"General", "Talk", 0, 0, 1}}};
  return {{"MYBBS.LST", door::EncodeConferenceListing(listing)},
          {"MYBBS.ml", mail},
          {"MYBBS.TXT", Bytes("Session report\r\n")}};
}

// A reader directory set up for import: download, upload and work directories and the
// Info-ZIP unpacker.
class ImportDirectory {
 public:
  explicit ImportDirectory(std::string workDir = "work") {
    settings::ReaderConfig config;
    config.DownloadDir = harness_.Directory() + "/dl";
    config.UploadDir = harness_.Directory() + "/ul";
    config.WorkDir = workDir.empty() ? "" : harness_.Directory() + "/" + workDir;
    config.PkunzipPath = platform::FindProgramOnPath("unzip");
    harness_.WriteConfiguration(config);
    for (const char* d : {"dl", "ul"}) platform::MakeDirectory(harness_.Directory() + "/" + d);
    harness_.WriteFile("ul/MYBBS.UL", {1, 2, 3});
  }

  const ProgramHarness& Harness() const { return harness_; }
  std::string Path(const std::string& name) const { return harness_.Directory() + "/" + name; }

  // Zips `members` (and symbolic links name -> target, stored as links) into dl/MYBBS.DL.
  void WritePacket(const std::vector<Member>& members,
                   const std::vector<std::pair<std::string, std::string>>& links = {}) const {
    const std::string stage = Path("stage");
    ASSERT_EQ(platform::MakeDirectory(stage), 0);
    platform::ChildRequest request;
    request.arguments = {platform::FindProgramOnPath("zip"), "-q", "-j", "-y", Path("dl/MYBBS.DL")};
    for (const auto& [name, bytes] : members) {
      harness_.WriteFile("stage/" + name, bytes);
      request.arguments.push_back(stage + "/" + name);
    }
    for (const auto& [name, target] : links) {
      std::filesystem::create_symlink(target, stage + "/" + name);
      request.arguments.push_back(stage + "/" + name);
    }
    ASSERT_TRUE(platform::RunCaptured(request, nullptr).Succeeded());
    platform::RemoveTree(stage);
  }

  ProgramRun Import(bool safe = false) const {
    Arguments arguments = {"/IMPORT", "MYBBS"};
    if (safe) arguments.insert(arguments.begin(), "/SAFETY");
    return harness_.RunWithoutTerminal(arguments);
  }

  std::vector<base::MessageRecord> Messages() const {
    BaseOutside outside(harness_, kNow);
    return outside.Messages();
  }

  // Nothing is left in the work directory (the import's room went with it).
  bool WorkDirectoryIsEmpty() const {
    std::vector<platform::DirectoryEntry> left;
    platform::FindEntries(Path("work/*"), left);
    return left.empty();
  }

  bool PacketKept() const { return harness_.ReadFile("dl/MYBBS.DL").has_value(); }

 private:
  ProgramHarness harness_;
};

// The subjects of the stored messages, each once: a duplicate fails the test.
std::multiset<std::string> Subjects(const std::vector<base::MessageRecord>& messages) {
  std::multiset<std::string> subjects;
  for (const base::MessageRecord& m : messages) subjects.insert(m.Subject);
  return subjects;
}

std::multiset<std::string> WholePacketSubjects(int count = kPacketMessages) {
  std::multiset<std::string> subjects{"SESSION REPORT"};
  for (int n = 1; n <= count; ++n) {
    subjects.insert(DoorMessage(n).Subject);
  }
  return subjects;
}

// What a failed import leaves: exit code 2, the packet and the old upload packet in place.
void ExpectStoppedWithPacketKept(const ImportDirectory& dir, const ProgramRun& run) {
  EXPECT_EQ(run.exitCode, kExitBatchFailed) << run.standardError;
  EXPECT_NE(run.standardError.find(": the packet is kept.\n"), std::string::npos)
      << run.standardError;
  EXPECT_TRUE(dir.PacketKept());
  EXPECT_TRUE(dir.Harness().ReadFile("ul/MYBBS.UL").has_value());
}

// The user's way back after a failed import: import the kept packet again, and when the
// base asks for it, run Repair (/PACK) first.
ProgramRun ImportAgain(const ImportDirectory& dir, bool safe = false) {
  ProgramRun run = dir.Import(safe);
  if (run.exitCode != kExitBatchFailed ||
      run.standardError.find("REBUILD NEEDED") == std::string::npos) {
    return run;
  }
  EXPECT_EQ(dir.Harness().RunWithoutTerminal({"/PACK", "30"}).exitCode, 0);
  return dir.Import(safe);
}

TEST(ImportReliabilityTest, BaseHeldByAnotherProgramKeepsThePacketAndTheLists) {
  ImportDirectory dir;
  dir.WritePacket(PacketMembers());
  base::BaseLock other;
  ASSERT_TRUE(other.Acquire(dir.Path("MESSAGES")));
  ProgramRun run = dir.Import();
  other.Release();
  ExpectStoppedWithPacketKept(dir, run);
  EXPECT_NE(run.standardError.find("MESSAGES Files are in use by another program!"),
            std::string::npos);
  EXPECT_FALSE(dir.Harness().ReadFile("BBS.LST").has_value());
  EXPECT_FALSE(dir.Harness().ReadFile("MYBBS.CNF").has_value());
  EXPECT_TRUE(dir.WorkDirectoryIsEmpty());
}

// A second process (flock(1) holding the base's lock file) while a batch import runs:
// the import runs from the child's first output on, while the child still holds the lock.
TEST(ImportReliabilityTest, BaseHeldByASecondProcessKeepsThePacket) {
  const std::string flock = platform::FindProgramOnPath("flock");
  if (flock.empty()) GTEST_SKIP() << "no flock program";
  ImportDirectory dir;
  dir.WritePacket(PacketMembers());
  struct Imported {};
  ProgramRun run;
  platform::ChildRequest request;
  // One process from flock to sleep (--no-fork, exec), so that ending it frees the lock.
  request.arguments = {flock,
                       "--no-fork",
                       "-x",
                       dir.Path("MESSAGES.LCK"),
                       "/bin/sh",
                       "-c",
                       "echo locked; exec sleep 30"};
  bool ran = false;
  try {
    platform::RunCaptured(request, [&](platform::OutputStream, std::string_view) {
      run = dir.Import();
      ran = true;
      throw Imported{};  // ends the child
    });
  } catch (const Imported&) {
  }
  ASSERT_TRUE(ran);
  ExpectStoppedWithPacketKept(dir, run);
  EXPECT_NE(run.standardError.find("MESSAGES Files are in use by another program!"),
            std::string::npos);
  EXPECT_FALSE(dir.Harness().ReadFile("BBS.LST").has_value());
}

// The same from the menu: BBS, Import, the packet picked; the status says the packet is
// kept and the menu comes back.
TEST(ImportReliabilityTest, MenuImportBesideAnotherProgramSaysThePacketIsKept) {
  ImportDirectory dir;
  dir.WritePacket(PacketMembers());
  base::BaseLock other;
  ASSERT_TRUE(other.Acquire(dir.Path("MESSAGES")));
  ProgramSetup setup;
  setup.keys = {tui::KeyOfChar('b'), tui::KeyOfChar('i'), tui::kEnter, tui::KeyOfChar('q')};
  ProgramRun run = dir.Harness().Run(setup);
  other.Release();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  auto shown = [&run](std::string_view text) {
    return std::any_of(run.waits.begin(), run.waits.end(),
                       [text](const ShownWait& wait) { return ScreenShows(wait.shown, text); });
  };
  EXPECT_TRUE(shown("MESSAGES Files are in use by another program!"));
  EXPECT_TRUE(shown("MYBBS not imported: the packet is kept."));
  EXPECT_TRUE(dir.PacketKept());
  EXPECT_FALSE(dir.Harness().ReadFile("BBS.LST").has_value());
}

TEST(ImportReliabilityTest, BaseNeedingRebuildKeepsThePacketUntilRepaired) {
  ImportDirectory dir;
  dir.WritePacket(PacketMembers());
  {
    BaseOutside outside(dir.Harness(), kNow);
    ASSERT_NE(outside.Base().Add(DoorMessage(99)), 0);
  }
  // The in-use mark of the data header, as a stop between a change and its flush leaves it.
  std::vector<uint8_t> data = dir.Harness().ReadFile("MESSAGES.DAT").value();
  data[20] = 1;
  dir.Harness().WriteFile("MESSAGES.DAT", data);

  ProgramRun run = dir.Import();
  ExpectStoppedWithPacketKept(dir, run);
  EXPECT_NE(run.standardError.find("REBUILD NEEDED - Unable to Open MESSAGES File!"),
            std::string::npos);
  EXPECT_FALSE(dir.Harness().ReadFile("BBS.LST").has_value());

  ASSERT_EQ(dir.Harness().RunWithoutTerminal({"/PACK", "30"}).exitCode, 0);
  run = dir.Import();
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  std::multiset<std::string> expected = WholePacketSubjects();
  expected.insert(DoorMessage(99).Subject);
  EXPECT_EQ(Subjects(dir.Messages()), expected);
  EXPECT_FALSE(dir.PacketKept());
}

// The number of writes a whole import of the packet makes, counted on a run without faults.
int64_t CountImportWrites(bool safe) {
  ImportDirectory dir;
  dir.WritePacket(PacketMembers());
  const FaultRun counted =
      WithFaultAt(0, Failure::Stop, [&] { EXPECT_EQ(dir.Import(safe).exitCode, 0); });
  return counted.writes;
}

// A write that fails at each modification of the import in turn (once, as a passing I/O
// error, or for good, as a full disk), in normal and in safe mode: the import stops there
// with the packet kept, and importing it again (after Repair where the base asks for it)
// completes it without duplicates.
TEST(ImportReliabilityTest, FailedWriteStopsTheImportAndTheNextOneCompletesIt) {
  for (bool safe : {false, true}) {
    SCOPED_TRACE(safe ? "safe mode" : "normal mode");
    const int64_t modifications = CountImportWrites(safe);
    ASSERT_GT(modifications, 0);
    ::testing::Test::RecordProperty(safe ? "safe writes" : "normal writes",
                                    static_cast<int>(modifications));
    for (Failure how : {Failure::FailOne, Failure::Stop}) {
      for (int64_t n = 1; n <= modifications; ++n) {
        SCOPED_TRACE((how == Failure::FailOne ? "failed write " : "disk full at write ") +
                     std::to_string(n));
        ImportDirectory dir;
        dir.WritePacket(PacketMembers());
        ProgramRun run;
        const FaultRun fault = WithFaultAt(n, how, [&] { run = dir.Import(safe); });
        ASSERT_TRUE(fault.failed || fault.stopped);
        EXPECT_TRUE(dir.WorkDirectoryIsEmpty());
        if (dir.PacketKept()) {
          ExpectStoppedWithPacketKept(dir, run);
          run = ImportAgain(dir, safe);
          ASSERT_EQ(run.exitCode, 0) << run.standardError;
        } else if (!safe) {
          // The failure came while the base was closed after the finished import.
          ASSERT_EQ(dir.Harness().RunWithoutTerminal({"/PACK", "30"}).exitCode, 0);
        }
        EXPECT_EQ(Subjects(dir.Messages()), WholePacketSubjects());
        EXPECT_FALSE(dir.PacketKept());
        EXPECT_FALSE(dir.Harness().ReadFile("ul/MYBBS.UL").has_value());
      }
    }
  }
}

// The program stopped (killed, the last write torn or whole) at every single write of the
// import in turn, in normal and in safe mode. Unless the import had finished, its packet
// stays; Repair (normal mode, when the base asks for it) or the journal's replay (safe
// mode) and importing the packet again give every message exactly once.
TEST(ImportReliabilityTest, StopAtEveryWriteLosesNothingAndDuplicatesNothing) {
  for (bool safe : {false, true}) {
    SCOPED_TRACE(safe ? "safe mode" : "normal mode");
    const int64_t modifications = CountImportWrites(safe);
    ::testing::Test::RecordProperty(safe ? "safe writes" : "normal writes",
                                    static_cast<int>(modifications));
    for (Failure how : {Failure::Stop, Failure::TornStop}) {
      for (int64_t n = 1; n <= modifications; ++n) {
        SCOPED_TRACE((how == Failure::Stop ? "stopped at write " : "torn at write ") +
                     std::to_string(n));
        ImportDirectory dir;
        dir.WritePacket(PacketMembers());
        ProgramRun run;
        const FaultRun fault = WithFaultAt(n, how, [&] { run = dir.Import(safe); });
        ASSERT_TRUE(fault.stopped);
        if (dir.PacketKept()) {
          EXPECT_EQ(run.exitCode, kExitBatchFailed) << run.standardError;
          run = ImportAgain(dir, safe);
          ASSERT_EQ(run.exitCode, 0) << run.standardError;
          EXPECT_FALSE(dir.PacketKept());
        } else {
          // Stopped while the base was closed after a finished import.
          EXPECT_EQ(run.exitCode, 0) << run.standardError;
          if (!safe) {
            ASSERT_EQ(dir.Harness().RunWithoutTerminal({"/PACK", "30"}).exitCode, 0);
          }
        }
        EXPECT_EQ(Subjects(dir.Messages()), WholePacketSubjects());
      }
    }
  }
}

// Safe mode with a packet of more than one batch: a stop anywhere loses at most the
// messages after the last durable point (the base holds none, the first 5000, or all),
// and the kept packet imported again restores the rest exactly once.
TEST(ImportReliabilityTest, SafeModeStopLosesAtMostTheMessagesAfterTheLastBatch) {
  constexpr int kMessages = 6000;
  int64_t modifications = 0;
  {
    ImportDirectory dir;
    dir.WritePacket(PacketMembers(kMessages));
    const FaultRun counted =
        WithFaultAt(0, Failure::Stop, [&] { EXPECT_EQ(dir.Import(true).exitCode, 0); });
    modifications = counted.writes;
  }
  ::testing::Test::RecordProperty("safe writes", static_cast<int>(modifications));
  int stopsAfterTheFirstBatch = 0;
  for (int64_t n = 1; n <= modifications; n += modifications / 30 + 1) {
    SCOPED_TRACE("stopped at write " + std::to_string(n));
    ImportDirectory dir;
    dir.WritePacket(PacketMembers(kMessages));
    ProgramRun run;
    const FaultRun fault = WithFaultAt(n, Failure::TornStop, [&] { run = dir.Import(true); });
    ASSERT_TRUE(fault.stopped);
    const size_t kept = dir.Messages().size();
    EXPECT_TRUE(kept == 0 || kept == 5000 || kept == kMessages + 1) << kept;
    stopsAfterTheFirstBatch += kept == 5000 ? 1 : 0;
    if (dir.PacketKept()) {
      EXPECT_EQ(run.exitCode, kExitBatchFailed);
      run = dir.Import(true);
      ASSERT_EQ(run.exitCode, 0) << run.standardError;
    }
    EXPECT_EQ(Subjects(dir.Messages()), WholePacketSubjects(kMessages));
  }
  EXPECT_GT(stopsAfterTheFirstBatch, 0);
  ::testing::Test::RecordProperty("stops after the first batch", stopsAfterTheFirstBatch);
}

TEST(ImportReliabilityTest, EmptyWorkDirectoryNeverUnpacksOverTheReadersFiles) {
  ImportDirectory dir("");
  {
    BaseOutside outside(dir.Harness(), kNow);
    ASSERT_NE(outside.Base().Add(DoorMessage(99)), 0);
  }
  const std::vector<uint8_t> config = dir.Harness().ReadFile("CONFIG.ZYR").value();
  const std::vector<uint8_t> data = dir.Harness().ReadFile("MESSAGES.DAT").value();
  std::vector<Member> members = PacketMembers();
  members.push_back({"MESSAGES.DAT", std::vector<uint8_t>(2048, 0xEE)});
  members.push_back({"MESSAGES.IX", std::vector<uint8_t>(100, 0xEE)});
  members.push_back({"CONFIG.ZYR", std::vector<uint8_t>(469, 0xEE)});
  dir.WritePacket(members);

  ProgramRun run = dir.Import();
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(dir.Harness().ReadFile("CONFIG.ZYR"), config);
  std::multiset<std::string> expected = WholePacketSubjects();
  expected.insert(DoorMessage(99).Subject);
  EXPECT_EQ(Subjects(dir.Messages()), expected);
  EXPECT_NE(dir.Harness().ReadFile("MESSAGES.DAT"), data);  // it grew by the new messages
  std::vector<platform::DirectoryEntry> rooms;
  platform::FindEntries(dir.Path("zr-import-*"), rooms);
  EXPECT_TRUE(rooms.empty());
}

TEST(ImportReliabilityTest, SymbolicLinkMembersRefuseThePacket) {
  struct Case {
    const char* name;
    std::string member;
    std::string target;
  };
  const Case cases[] = {
      {"mail file", "MYBBS.ml", "/etc/passwd"},
      {"report", "MYBBS.TXT", "/etc/passwd"},
      {"listing to a device", "mybbs.lst", "/dev/zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportDirectory dir;
    std::vector<Member> members;
    for (Member& m : PacketMembers()) {
      if (!platform::MatchesWildcard(m.first, c.member)) members.push_back(std::move(m));
    }
    dir.WritePacket(members, {{c.member, c.target}, {"HOST.TXT", "/etc/passwd"}});
    ProgramRun run = dir.Import();
    EXPECT_EQ(run.exitCode, kExitBatchFailed);
    EXPECT_NE(
        run.standardError.find(c.member + " in the packet is a symbolic link - packet refused!"),
        std::string::npos)
        << run.standardError;
    EXPECT_TRUE(dir.PacketKept());
    EXPECT_TRUE(dir.Messages().empty());
    EXPECT_FALSE(dir.Harness().ReadFile("BBS.LST").has_value());
    EXPECT_TRUE(dir.WorkDirectoryIsEmpty());
  }
}

TEST(ImportReliabilityTest, PacketImportedTwiceAddsItsMessagesOnce) {
  ImportDirectory dir;
  dir.WritePacket(PacketMembers());
  ASSERT_EQ(dir.Import().exitCode, 0);
  dir.WritePacket(PacketMembers());
  ProgramRun run = dir.Import();
  ASSERT_EQ(run.exitCode, 0);
  // A run that works is quiet on standard error; its summary says what was skipped.
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.standardOutput,
            "MYBBS: 0 new messages, " + std::to_string(kPacketMessages) + " already in the base\n");
  EXPECT_EQ(Subjects(dir.Messages()), WholePacketSubjects());
}

}  // namespace
}  // namespace zr::core::testing
