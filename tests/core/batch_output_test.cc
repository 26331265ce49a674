// Batch runs as cron makes them: a run that works says nothing on standard error and one
// summary line per operation on standard output; one that fails says why on standard
// error, with what the archiver printed made visible (its escape sequences, C1 controls
// and bidirectional overrides never reach the terminal or the log raw). The archivers are
// small scripts that print such bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/day_number.h"
#include "base_outside.h"
#include "core/zephread.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "prepared_import.h"
#include "program_harness.h"

namespace zr::core::testing {
namespace {

// What the fake archivers print before they work: a listing with LF line ends, a member
// name holding U+009B and U+202E, and a zip comment that would set the window title and
// clear the screen.
constexpr const char* kNastyListing =
    "Archive:  MYBBS.DL\\n"
    "\\033]0;owned\\007\\033[2J"
    "  inflating: evil\\302\\233"
    "2J\\342\\200\\256txt.ml\\n";

// A reader directory with download, upload and work directories and two archivers:
// bin/unzip copies the staged members into its -d directory, bin/zip makes its archive
// with Info-ZIP zip; each first prints kNastyListing and exits with the code in the file
// bin/code (0 unless a test writes another).
class BatchDirectory {
 public:
  BatchDirectory() {
    for (const char* sub : {"download", "upload", "work", "stage", "bin"})
      EXPECT_EQ(platform::MakeDirectory(Path(sub)), 0);
    settings::ReaderConfig config;
    config.DownloadDir = Path("download");
    config.UploadDir = Path("upload");
    config.WorkDir = Path("work");
    config.PkunzipPath = Path("bin/unzip");
    config.PkzipPath = Path("bin/zip");
    config.YourName = "DEMO USER";
    harness_.WriteConfiguration(config);
    const std::string print = std::string("printf '") + kNastyListing + "'\n";
    const std::string code = "exit $(cat " + Path("bin/code") + ")\n";
    WriteScript("bin/unzip", "#!/bin/sh\n" + print + "cp " + Path("stage") + "/* \"$5\"\n" + code);
    // The export proves its packet by its member list, so the fake zip packs a real one
    // (with Info-ZIP's zip) once it has printed and unless it is to fail.
    const std::string zip = platform::FindProgramOnPath("zip");
    EXPECT_FALSE(zip.empty());
    WriteScript("bin/zip", "#!/bin/sh\n" + print + "code=$(cat " + Path("bin/code") +
                               ")\n[ \"$code\" = 0 ] || exit $code\nexec '" + zip +
                               "' -q \"$@\"\n");
    SetArchiverCode(0);
  }

  std::string Path(const std::string& name) const { return harness_.Directory() + "/" + name; }
  const ProgramHarness& Harness() const { return harness_; }

  void SetArchiverCode(int code) const {
    const std::string text = std::to_string(code) + "\n";
    harness_.WriteFile("bin/code", {text.begin(), text.end()});
  }

  // MYBBS.DL in the download directory; its members (a listing of "General", two
  // messages and a report) staged for the fake unzip.
  void WritePacket() const {
    harness_.WriteFile("download/MYBBS.DL", {'P', 'K'});
    std::vector<uint8_t> listing(87, 0);
    PutString(listing, 0, "General");
    harness_.WriteFile("stage/MYBBS.LST", listing);
    std::vector<uint8_t> mail;
    for (const char* number : {"1205001", "1205002"}) {
      std::vector<uint8_t> message(144, 0);
      PutString(message, 0, "General");
      PutString(message, 16, "ALL");
      PutString(message, 47, "JOHN SMITH");
      PutString(message, 78, "Cables");
      PutString(message, 109, number);
      PutString(message, 120, "0");
      const std::string text = std::string("Message ") + number + "\r\n";
      message[141] = static_cast<uint8_t>(text.size() + 1);
      message.insert(message.end(), text.begin(), text.end());
      message.push_back(26);
      mail.insert(mail.end(), message.begin(), message.end());
    }
    harness_.WriteFile("stage/MYBBS.ml", mail);
    const std::string report = "Thanks for calling.\r\n";
    harness_.WriteFile("stage/MYBBS.TXT", {report.begin(), report.end()});
  }

  // A reply to MYBBS waiting for export; BBS.LST lists MYBBS.
  void WriteReply() const {
    BaseOutside outside(harness_, ProgramSetup{}.now);
    base::MessageRecord reply = Message("Re: Cables", base::Today());
    reply.Outgoing = 1;
    EXPECT_NE(outside.Base().Add(reply), 0);
  }

  void ListBbs(const std::string& id) const {
    std::vector<uint8_t> record(12, 0);
    record[1] = 99;
    PutString(record, 3, id);
    harness_.WriteFile("BBS.LST", record);
  }

  ProgramRun Run(const Arguments& arguments) const {
    return harness_.RunWithoutTerminal(arguments);
  }

 private:
  void WriteScript(const std::string& name, const std::string& text) const {
    harness_.WriteFile(name, {text.begin(), text.end()});
    std::filesystem::permissions(Path(name), std::filesystem::perms::owner_all);
  }

  ProgramHarness harness_;
};

// No byte of the archiver's escapes, in any form, reached the stream raw.
void ExpectNoRawControls(const std::string& stream) {
  for (char c : stream) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 && byte != '\n') << "control byte " << int{byte};
  }
  EXPECT_EQ(stream.find("\xc2\x9b"), std::string::npos);
  EXPECT_EQ(stream.find("\xe2\x80\xae"), std::string::npos);
}

TEST(BatchOutputTest, AnImportThatWorksIsOneLineOnStandardOutput) {
  BatchDirectory dir;
  dir.WritePacket();
  const ProgramRun run = dir.Run({"/IMPORT", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.standardOutput, "MYBBS: 2 new messages, 0 already in the base, report stored\n");
  // The same packet once more (as a kept packet would be): what was skipped is counted.
  dir.WritePacket();
  const ProgramRun again = dir.Run({"/IMPORT", "MYBBS"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.standardError, "");
  EXPECT_EQ(again.standardOutput, "MYBBS: 0 new messages, 2 already in the base\n");
}

TEST(BatchOutputTest, AFailedUnpackShowsTheArchiversOutputMadeVisible) {
  BatchDirectory dir;
  dir.WritePacket();
  dir.SetArchiverCode(9);
  const ProgramRun run = dir.Run({"/IMPORT", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_NE(run.standardError.find("Error Unzipping File!\n"), std::string::npos);
  EXPECT_NE(run.standardError.find("Archive:  MYBBS.DL\n"
                                   "^[]0;owned^G^[[2J  inflating: evil\\u009b2J\\u202etxt.ml\n"),
            std::string::npos)
      << run.standardError;
  ExpectNoRawControls(run.standardError);
  EXPECT_TRUE(dir.Harness().ReadFile("download/MYBBS.DL").has_value());  // kept
}

TEST(BatchOutputTest, ImportPackAndExportEachSayTheirCounts) {
  BatchDirectory dir;
  dir.WritePacket();
  dir.WriteReply();
  {
    BaseOutside outside(dir.Harness(), ProgramSetup{}.now);
    EXPECT_NE(outside.Base().Add(Message("old", base::Today() - 40)), 0);
  }
  const ProgramRun run = dir.Run({"/IMPORT", "MYBBS", "/PACK", "30", "/EXPORT", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_EQ(run.standardOutput,
            "MYBBS: 2 new messages, 0 already in the base, report stored\n"
            "Pack: 4 messages kept, 1 dropped\n"
            "MYBBS: 1 reply in MYBBS.UL\n");
  EXPECT_TRUE(dir.Harness().ReadFile("upload/MYBBS.UL").has_value());
}

TEST(BatchOutputTest, AFailedExportShowsTheArchiversOutputMadeVisible) {
  BatchDirectory dir;
  dir.ListBbs("MYBBS");
  dir.WriteReply();
  dir.SetArchiverCode(12);
  const ProgramRun run = dir.Run({"/EXPORT", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_NE(run.standardError.find("Error Zipping File!\n"), std::string::npos);
  EXPECT_NE(run.standardError.find("^[]0;owned^G^[[2J"), std::string::npos) << run.standardError;
  ExpectNoRawControls(run.standardError);
}

// A BBS that BBS.LST does not hold (a typo, or one never imported) still gets its packet,
// with one warning line.
TEST(BatchOutputTest, AnExportOfAnUnlistedBbsWarnsOnce) {
  BatchDirectory dir;
  dir.ListBbs("MYBBS");
  const ProgramRun run = dir.Run({"/EXPORT", "NOSUCH"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "NOSUCH is not in BBS.LST: its packet is made all the same.\n");
  EXPECT_EQ(run.standardOutput, "NOSUCH: 0 replies in NOSUCH.UL\n");
  EXPECT_TRUE(dir.Harness().ReadFile("upload/NOSUCH.UL").has_value());
}

// A batch run on a terminal keeps its summary lines for the program's main, which writes
// them to standard output once the terminal's own screen is back.
TEST(BatchOutputTest, ABatchRunOnATerminalKeepsItsSummariesForStandardOutput) {
  BatchDirectory dir;
  dir.WritePacket();
  ProgramSetup setup;
  setup.arguments = {"/IMPORT", "MYBBS"};
  const ProgramRun run = dir.Harness().Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(
      BatchSummariesOnScreen(),
      std::vector<std::string>{"MYBBS: 2 new messages, 0 already in the base, report stored"});
  EXPECT_TRUE(BatchFailuresOnScreen().empty());
}

// From the menu the same counts end the import and the export, in a status box.
TEST(BatchOutputTest, OnTheScreenTheCountsEndAnImportAndAnExport) {
  BatchDirectory dir;
  dir.WritePacket();
  dir.WriteReply();
  ProgramSetup setup;
  // BBS, Import, the packet; Esc leaves the door's report; BBS, Export, the BBS, Esc on the
  // requests and Enter for "Export Mail Now?"; Esc twice ends the program.
  setup.keys = {'b',         'i',       tui::kEnter, tui::kEsc, 'b',      'e',
                tui::kEnter, tui::kEsc, tui::kEnter, tui::kEsc, tui::kEsc};
  const ProgramRun run = dir.Harness().Run(setup);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  auto shown = [&](std::string_view text) {
    for (const ShownWait& wait : run.waits)
      if (ScreenShows(wait.shown, text)) return true;
    return false;
  };
  EXPECT_TRUE(shown("MYBBS: 2 new messages, 0 already in the base"));
  EXPECT_TRUE(shown("MYBBS: 1 reply in MYBBS.UL"));
  EXPECT_EQ(run.standardOutput, "");  // the menu's counts are for the screen only
}

}  // namespace
}  // namespace zr::core::testing
