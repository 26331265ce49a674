// Whole-program tests of export: BBS, Export with the request editor on the headless
// terminal, and /EXPORT without a terminal, checked by the packet the archiver made, the
// Outgoing flags in the base and the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "base/day_number.h"
#include "base_outside.h"
#include "base_support/sample_record.h"
#include "door/door_message.h"
#include "fault_run.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

constexpr KeyCode Key(char c) {
  return static_cast<KeyCode>(static_cast<uint8_t>(c));
}

base::MessageRecord Reply(const std::string& bbs) {
  return zr::testing::SampleRecord()
      .Conference("General")
      .To("SYSOP")
      .From("THE USER")
      .Subject("Thanks")
      .Number("(NEW)")
      .Reference("7")
      .EchoFlag(1)
      .Outgoing(1)
      .BbsId(bbs)
      .Text("Ok\r\n\x1a");
}

// A configured directory with work and upload directories and Info-ZIP zip, the BBS
// MYBBS with one conference, and one reply waiting in the base.
class ExportProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.WorkDir = harness_.Directory() + "/work";
    config_.UploadDir = harness_.Directory() + "/ul";
    config_.PkzipPath = platform::FindProgramOnPath("zip");
    ASSERT_FALSE(config_.PkzipPath.empty());
    ASSERT_EQ(platform::MakeDirectory(config_.UploadDir), 0);
    harness_.WriteConfiguration(config_);
    harness_.WriteFile("BBS.LST", {16, 99, 0, 5, 'M', 'Y', 'B', 'B', 'S', 0, 0, 0});
    std::vector<uint8_t> cnf(91, 0);
    cnf[0] = 7;
    std::copy_n("General", 7, cnf.begin() + 1);
    cnf[90] = 1;  // No Mail, pointer update on
    harness_.WriteFile("MYBBS.CNF", cnf);
    BaseOutside outside(harness_, ProgramSetup().now);
    ASSERT_NE(outside.Base().Add(Reply("MYBBS")), 0);
  }
  uint8_t Outgoing() {
    BaseOutside outside(harness_, ProgramSetup().now);
    const auto messages = outside.Messages();
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? 255 : messages[0].Outgoing;
  }
  // What Info-ZIP unzip writes on standard output for these options and the packet.
  std::string Unzip(const std::vector<std::string>& options) {
    std::string output;
    platform::ChildRequest request;
    request.arguments = {platform::FindProgramOnPath("unzip")};
    request.arguments.insert(request.arguments.end(), options.begin(), options.end());
    request.arguments.insert(request.arguments.begin() + 2, config_.UploadDir + "/MYBBS.UL");
    platform::RunCaptured(request, [&](platform::OutputStream stream, std::string_view bytes) {
      if (stream == platform::OutputStream::Standard) output += bytes;
    });
    return output;
  }
  // The packet's members as `unzip -Z1` lists them.
  std::string Members() { return Unzip({"-Z1"}); }

  ProgramHarness harness_;
  settings::ReaderConfig config_;
};

TEST_F(ExportProgramTest, TheMenuExportEditsTheRequestAndPacksTheReply) {
  ProgramSetup setup;
  // BBS, Export; MYBBS picked; General: All New Mail, no pointer update; Esc leaves the
  // list; Enter takes the offered Y to "Export Mail Now?"; Quit.
  setup.keys = {Key('b'), Key('e'),    tui::kEnter, tui::kEnter, tui::kDown, tui::kEnter,
                Key('n'), tui::kEnter, tui::kEsc,   tui::kEnter, Key('q')};
  ProgramRun run = harness_.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_EQ(Members(), "INSTRUCT\nMYBBS.UML\n");
  EXPECT_EQ(Outgoing(), 0);
  const auto cnf = harness_.ReadFile("MYBBS.CNF");
  ASSERT_TRUE(cnf.has_value());
  EXPECT_EQ((*cnf)[87], 1);
  EXPECT_EQ((*cnf)[90], 0);
  std::vector<platform::DirectoryEntry> left;
  platform::FindEntries(config_.WorkDir + "/*", left);
  EXPECT_TRUE(left.empty()) << left.front().name;
}

// The round trip: a reply written in the reader leaves in the packet with the one that
// was waiting, in the door's 144-byte form, and neither is outgoing afterwards.
TEST_F(ExportProgramTest, AReplyWrittenInTheReaderLeavesInThePacket) {
  {
    BaseOutside outside(harness_, ProgramSetup().now);
    base::MessageRecord incoming = Reply("MYBBS");
    incoming.To = "THE USER";
    incoming.From = "JOHN SMITH";
    incoming.Subject = "Cables";
    incoming.Number = "1205";
    incoming.Reference = "0";
    incoming.Outgoing = 0;
    ASSERT_NE(outside.Base().Add(incoming), 0);
  }
  ProgramSetup setup;
  // Read, on to the incoming message, Reply, leave the header, type, Esc and save; leave
  // the reader writing the flags; BBS, Export, MYBBS, requests as they are, Y; Quit.
  setup.keys = {Key('r'), tui::kRight, tui::AltKey('R'), tui::kF10};
  for (char c : std::string("It was the port.")) setup.keys.push_back(Key(c));
  for (KeyCode key : {tui::kEsc, tui::kEnter, tui::kEsc, tui::kEnter, Key('b'), Key('e'),
                      tui::kEnter, tui::kEsc, tui::kEnter, Key('q')})
    setup.keys.push_back(key);
  ProgramRun run = harness_.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);

  const std::string uml = Unzip({"-p", "MYBBS.UML"});
  door::DoorMessageReader reader({reinterpret_cast<const uint8_t*>(uml.data()), uml.size()},
                                 door::HeaderForm::Long);
  std::vector<base::MessageRecord> sent;
  for (base::MessageRecord m; reader.Next(m) == door::ReadStatus::Message;) sent.push_back(m);
  ASSERT_EQ(sent.size(), 2u) << uml.size();
  EXPECT_EQ(sent[0].Subject, "Thanks");
  EXPECT_EQ(sent[1].To, "JOHN SMITH");
  EXPECT_EQ(sent[1].Subject, "Cables");
  EXPECT_EQ(sent[1].Number, "(NEW)");
  EXPECT_EQ(sent[1].Reference, "1205");
  EXPECT_EQ(sent[1].EchoFlag, 1);
  EXPECT_EQ(std::string(sent[1].Text.begin(), sent[1].Text.begin() + 16), "It was the port.");
  EXPECT_EQ(sent[1].Text.back(), 26);

  BaseOutside outside(harness_, ProgramSetup().now);
  const auto messages = outside.Messages();
  ASSERT_EQ(messages.size(), 3u);
  for (const base::MessageRecord& m : messages) EXPECT_EQ(m.Outgoing, 0) << m.Subject;
}

TEST_F(ExportProgramTest, BatchExportOfABbsNotInTheListStillExitsZero) {
  harness_.WriteFile("BBS.LST", {});
  ProgramRun run = harness_.RunWithoutTerminal({"/EXPORT", "mybbs"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(Members(), "INSTRUCT\nMYBBS.UML\n");
  EXPECT_EQ(Outgoing(), 0);
}

TEST_F(ExportProgramTest, BatchExportWhoseArchiverFailsExitsTwoWithTheFlagsSet) {
  config_.PkzipPath = harness_.Directory() + "/broken-zip";
  harness_.WriteConfiguration(config_);
  ProgramRun run = harness_.RunWithoutTerminal({"/EXPORT", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.standardError.find("Unable to run " + config_.PkzipPath), std::string::npos)
      << run.standardError;
  EXPECT_EQ(Outgoing(), 1);
  EXPECT_FALSE(harness_.ReadFile("ul/MYBBS.UL").has_value());
}

TEST_F(ExportProgramTest, BatchExportIntoAMissingUploadDirectoryExitsTwo) {
  config_.UploadDir = harness_.Directory() + "/gone";
  harness_.WriteConfiguration(config_);
  ProgramRun run = harness_.RunWithoutTerminal({"/IMPORT", "NONE", "/EXPORT", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.standardError.find("is missing or not writable!"), std::string::npos)
      << run.standardError;
  EXPECT_EQ(Outgoing(), 1);
}

}  // namespace
}  // namespace zr::core::testing

namespace zr::core::testing {
namespace {

// The program stopped at every single write of /EXPORT in turn (the Outgoing rewrites, the
// flush, the close), the last write torn: the reply stays in the base (after Repair where
// the base asks for it), and it counts as sent only when the packet exists.
TEST_F(ExportProgramTest, StopAtEveryWriteNeverMarksAReplySentWithoutItsPacket) {
  const ProgramSetup setup;
  for (const char* file : {"MESSAGES.DAT", "MESSAGES.IX"}) {
    platform::RemoveFile(harness_.Directory() + "/" + file);
  }
  {
    BaseOutside outside(harness_, setup.now);
    base::MessageRecord reply = Reply("MYBBS");
    reply.ImportDate = base::DayNumber(setup.now.year, setup.now.month, setup.now.day);
    ASSERT_NE(outside.Base().Add(reply), 0);
  }
  const auto data = harness_.ReadFile("MESSAGES.DAT").value();
  const auto index = harness_.ReadFile("MESSAGES.IX").value();
  const std::string packet = config_.UploadDir + "/MYBBS.UL";
  const FaultRun counted = WithFaultAt(0, Failure::Stop, [&] {
    EXPECT_EQ(harness_.RunWithoutTerminal({"/EXPORT", "MYBBS"}).exitCode, 0);
  });
  EXPECT_EQ(Outgoing(), 0);
  ASSERT_GT(counted.writes, 0);
  ::testing::Test::RecordProperty("writes", static_cast<int>(counted.writes));
  for (int64_t n = 1; n <= counted.writes; ++n) {
    SCOPED_TRACE("stopped at write " + std::to_string(n));
    harness_.WriteFile("MESSAGES.DAT", data);
    harness_.WriteFile("MESSAGES.IX", index);
    platform::RemoveFile(packet);
    const FaultRun fault = WithFaultAt(n, Failure::TornStop, [&] {
      harness_.RunWithoutTerminal({"/EXPORT", "MYBBS"});
    });
    ASSERT_TRUE(fault.stopped);
    ProgramRun repair = harness_.RunWithoutTerminal({"/PACK", "30"});
    ASSERT_EQ(repair.exitCode, 0) << repair.standardError;
    const uint8_t outgoing = Outgoing();
    EXPECT_TRUE(outgoing == 1 || (outgoing == 0 && platform::IsRegularFile(packet)))
        << int(outgoing);
  }
}

// A second /EXPORT while the first packet still waits for upload, stopped at every one of
// its writes in turn: the first reply is never lost from the packet, the second is in the
// packet or still outgoing (after Repair where the base asks for it), and the base audits
// clean.
TEST_F(ExportProgramTest, StopAtEveryWriteOfAnExportOverAWaitingPacketLosesNoReply) {
  const ProgramSetup setup;
  const std::string packet = config_.UploadDir + "/MYBBS.UL";
  config_.PkunzipPath = platform::FindProgramOnPath("unzip");  // reads the waiting packet
  harness_.WriteConfiguration(config_);
  ASSERT_EQ(harness_.RunWithoutTerminal({"/EXPORT", "MYBBS"}).exitCode, 0);
  {
    BaseOutside outside(harness_, setup.now);
    base::MessageRecord second = Reply("MYBBS");
    second.Subject = "More";
    second.SetText({'M', 'o', 'r', 'e', '\r', '\n', 26});
    ASSERT_NE(outside.Base().Add(second), 0);
  }
  const auto data = harness_.ReadFile("MESSAGES.DAT").value();
  const auto index = harness_.ReadFile("MESSAGES.IX").value();
  const auto waiting = harness_.ReadFile("ul/MYBBS.UL").value();
  // The subjects in the packet and those still outgoing.
  const auto state = [&] {
    std::vector<std::string> packed, outgoing;
    const std::string uml = Unzip({"-p", "MYBBS.UML"});
    door::DoorMessageReader reader({reinterpret_cast<const uint8_t*>(uml.data()), uml.size()},
                                   door::HeaderForm::Long);
    for (base::MessageRecord m; reader.Next(m) == door::ReadStatus::Message;) {
      packed.push_back(m.Subject);
    }
    BaseOutside outside(harness_, setup.now);
    EXPECT_EQ(outside.Base().Store() ? outside.Base().Store()->Audit() : "closed", "");
    for (const base::MessageRecord& m : outside.Messages()) {
      if (m.Outgoing == 1) outgoing.push_back(m.Subject);
    }
    return std::pair(packed, outgoing);
  };
  const FaultRun counted = WithFaultAt(0, Failure::Stop, [&] {
    EXPECT_EQ(harness_.RunWithoutTerminal({"/EXPORT", "MYBBS"}).exitCode, 0);
  });
  EXPECT_EQ(state(),
            std::pair(std::vector<std::string>{"Thanks", "More"}, std::vector<std::string>{}));
  ASSERT_GT(counted.writes, 0);
  for (int64_t n = 1; n <= counted.writes; ++n) {
    SCOPED_TRACE("stopped at write " + std::to_string(n));
    harness_.WriteFile("MESSAGES.DAT", data);
    harness_.WriteFile("MESSAGES.IX", index);
    harness_.WriteFile("ul/MYBBS.UL", waiting);
    const FaultRun fault = WithFaultAt(n, Failure::TornStop, [&] {
      harness_.RunWithoutTerminal({"/EXPORT", "MYBBS"});
    });
    ASSERT_TRUE(fault.stopped);
    ASSERT_EQ(harness_.RunWithoutTerminal({"/PACK", "30"}).exitCode, 0);
    const auto [packed, outgoing] = state();
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(packed[0], "Thanks");
    const bool moreSent = std::find(packed.begin(), packed.end(), "More") != packed.end();
    const bool moreWaits = std::find(outgoing.begin(), outgoing.end(), "More") != outgoing.end();
    EXPECT_TRUE(moreSent || moreWaits);
    EXPECT_EQ(std::count(packed.begin(), packed.end(), "Thanks"), 1);
  }
}

}  // namespace
}  // namespace zr::core::testing
