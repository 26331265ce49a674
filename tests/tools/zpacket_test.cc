// The packet tool as its users run it: the demo's readable files, the command line, the
// exit codes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "door/conference_listing.h"
#include "door/door_message.h"
#include "packet_text.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/process.h"
#include "qwk/qwk_control.h"
#include "qwk/qwk_messages.h"

namespace zr::tools {
namespace {

// A failed read is recorded with EXPECT_EQ and the test goes on, because ASSERT_EQ cannot be used
// in a function that returns a value.
std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes;
  EXPECT_EQ(platform::ReadWholeFile(path, bytes), 0) << path;
  return std::string(bytes.begin(), bytes.end());
}

struct ToolRun {
  int exitCode;
  std::string out;
};

// Runs the tool with the given words after its own path and waits for the result. The stream
// argument of the callback is ignored, so standard output and standard error end up in one string,
// and the tests can look for error messages and normal output in the same place.
ToolRun Zpacket(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), ZPACKET_PATH);
  ToolRun run{-1, ""};
  platform::ChildRequest request;
  request.arguments = std::move(arguments);
  platform::ChildResult result = platform::RunCaptured(
      request, [&](platform::OutputStream, std::string_view bytes) { run.out += bytes; });
  run.exitCode = result.exitCode;
  return run;
}

class ZpacketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // is copied to dir_ after the call.
    char pattern[] = "/tmp/zr_zpacket_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::vector<platform::DirectoryEntry> entries;
    platform::FindEntries(dir_ + "/*", entries);
    // The files go first, as a directory has to be empty to be removed. This handles one level,
    // which is enough while the tests put plain files straight into dir_.
    for (const auto& e : entries) platform::RemoveFile(dir_ + "/" + e.name);
    platform::RemoveDirectory(dir_);
  }
  std::string dir_;
};

TEST_F(ZpacketTest, DemoDataIsAValidPacket) {
  const std::string data = std::string(ZR_SOURCE_DIR) + "/demo-data/";
  std::vector<bbs::ConferenceRecord> conferences;
  EXPECT_EQ(ParseConferenceList(ReadText(data + "conferences.txt"), conferences), "");
  std::vector<PacketMessage> messages;
  ASSERT_EQ(ParseMessages(ReadText(data + "messages.txt"), messages), "");
  EXPECT_GE(messages.size(), 24u);
  size_t toYou = 0, shortForm = 0, known = 0;
  for (const auto& m : messages) {
    toYou += m.record.To == "YOU";
    shortForm += m.form == door::HeaderForm::Short;
    // A message adds one for each listed conference with its name. The total equals the number of
    // messages when each one matches a single entry; a conference listed twice would push it too
    // high.
    for (const auto& c : conferences) known += c.Name == m.record.Conference;
  }
  EXPECT_GE(toYou, 5u);
  EXPECT_GE(shortForm, 1u);
  EXPECT_EQ(known, messages.size());  // every message is in a listed conference

  ToolRun build = Zpacket({"build", "DEMOBBS", dir_, "--conferences", data + "conferences.txt",
                           "--messages", data + "messages.txt", "--report", data + "report.txt"});
  // Stops the test here on failure, because the runs below read the files that this build wrote.
  ASSERT_EQ(build.exitCode, 0) << build.out;
  ToolRun mail = Zpacket({"mail", dir_ + "/DEMOBBS.ml"});
  EXPECT_EQ(mail.exitCode, 0);
  // The leading "# " and the word after the number pin the whole count: "# 24 messages" is not
  // found in "# 124 messages".
  EXPECT_NE(mail.out.find("# " + std::to_string(messages.size()) + " messages\n"),
            std::string::npos);
  ToolRun listing = Zpacket({"listing", dir_ + "/DEMOBBS.LST"});
  EXPECT_EQ(listing.exitCode, 0);
  // rfind with position 0 can match at the very start alone, so this checks that the output begins
  // with the header line.
  EXPECT_EQ(listing.out.rfind("# ListingHeader: DoorFormat 16, MaxMessageLines 99\n", 0), 0u);
}

TEST_F(ZpacketTest, CommandLineErrors) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string output;
  };
  // One byte is less than the three-byte listing header, so the file exists but cannot be decoded.
  platform::WriteWholeFile(dir_ + "/bad.LST", {16});
  // Wrong usage ends with 2, while a bad value, a missing file or a damaged file ends with 1. The
  // output need only contain the given text, so the rest of a message may change freely.
  const Case cases[] = {
      {{}, 2, "usage:"},
      {{"build", "A/B", dir_}, 1, "\"A/B\" is not a valid BBS ID"},
      {{"build", "OK", dir_, "--door-format", "3"}, 1, "--door-format: 16 to 255"},
      {{"listing", dir_ + "/missing"}, 1, "No such file or directory"},
      {{"listing", dir_ + "/bad.LST"}, 1, "# damaged listing of 1 bytes"},
      {{"upload", dir_, "../X"}, 1, "is not a valid BBS ID"},
  };
  for (const Case& c : cases) {
    ToolRun run = Zpacket(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    EXPECT_NE(run.out.find(c.output), std::string::npos) << run.out;
  }
}

// The QWK and REP samples written by BBS software, unpacked with Info-ZIP unzip.
TEST_F(ZpacketTest, QwkAndRepPackets) {
  struct Case {
    std::vector<std::string> command;  // after the directory: the command's other words
    std::string sample;
    int exitCode;
    std::vector<std::string> shown;
  };
  // Damage changes the exit code but does not silence the tool: MULTICNF.QWK ends with 1 and still
  // shows its three messages. TRUNCATED.REP also ends with 1, with a count of zero.
  const Case cases[] = {
      {{"qwk"},
       "TESTBBS.QWK",
       0,
       {"BBSID: TESTBBS\n", "Conference 1: General Discussion\n", "Number: 4\n",
        "Header subject: This is a very long subject!!!\n",
        "Did this long subject line come through?\n.\n", "# 1 messages\n"}},
      {{"qwk"},
       "MULTICNF.QWK",
       1,
       {"# CONTROL.DAT is damaged: line 12 holds no conference number\n", "# 3 messages\n"}},
      {{"rep", "VISION3"},
       "VISION3.REP",
       0,
       {"BBSID: Produced by ViSiON/3 BBS\n", "Conference: 1\n", "Subject: Re: Welcome\n"}},
      {{"rep", "VISION3"}, "TRUNCATED.REP", 1, {"# 0 messages\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    std::vector<platform::DirectoryEntry> left;  // the members of the case before
    platform::FindEntries(dir_ + "/*", left);
    // The cases share one directory. A member left from the case before, such as a CONTROL.DAT,
    // could otherwise be read as part of this packet.
    for (const auto& e : left) platform::RemoveFile(dir_ + "/" + e.name);
    const std::string packet = std::string(ZR_SOURCE_DIR) + "/tests/qwk/qwk_samples/" + c.sample;
    platform::ChildRequest unzip;
    // -o overwrites without asking, which would leave the test waiting for an answer, and -j drops
    // directory names so that the members land directly in dir_, where the tool and the cleanup
    // look for them.
    unzip.arguments = {platform::FindProgramOnPath("unzip"), "-q", "-o", "-j", packet, "-d", dir_};
    ASSERT_TRUE(platform::RunCaptured(unzip, nullptr).Succeeded());
    std::vector<std::string> arguments = {c.command[0], dir_};
    // The path goes between the command and its other words: {"rep", "VISION3"} becomes rep, dir_,
    // VISION3. The path is therefore at index 1, where the archive replaces it below.
    arguments.insert(arguments.end(), c.command.begin() + 1, c.command.end());
    ToolRun run = Zpacket(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
    for (const std::string& text : c.shown) {
      EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    // The archive itself reads the same.
    arguments[1] = packet;
    ToolRun archive = Zpacket(arguments);
    EXPECT_EQ(archive.exitCode, c.exitCode);
    EXPECT_EQ(archive.out, run.out);
    if (c.sample == "VISION3.REP") {  // the ID from the archive's name
      EXPECT_EQ(Zpacket({"rep", packet}).out, run.out);
    }
  }
}

// The demo's messages as a QWK packet, read back by the reader's own QWK readers.
TEST_F(ZpacketTest, BuildQwkFromTheDemoData) {
  const std::string data = std::string(ZR_SOURCE_DIR) + "/demo-data/";
  ToolRun run = Zpacket({"build-qwk", "DEMOQWK", dir_, "--conferences", data + "conferences.txt",
                         "--messages", data + "messages.txt", "--user", "DEMO USER"});
  // The files read next exist only if this run succeeded, so a failure ends the test with the
  // tool's output.
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::vector<uint8_t> control, messages;
  ASSERT_EQ(platform::ReadWholeFile(dir_ + "/CONTROL.DAT", control), 0);
  ASSERT_EQ(platform::ReadWholeFile(dir_ + "/MESSAGES.DAT", messages), 0);
  qwk::QwkControl parsed;
  std::string problem;
  ASSERT_EQ(qwk::DecodeControl(control, parsed, problem), qwk::ControlStatus::Ok) << problem;
  EXPECT_EQ(parsed.bbsId, "DEMOQWK");
  EXPECT_EQ(parsed.userName, "DEMO USER");

  std::vector<PacketMessage> source;
  ASSERT_EQ(ParseMessages(ReadText(data + "messages.txt"), source), "");
  qwk::QwkMessageReader reader(messages);
  qwk::QwkMessage m;
  size_t count = 0;
  // Any status other than Message ends the loop, be it the end of the data or an error. The count
  // compared after the loop is what reveals a reader that stopped early.
  while (reader.Next(m) == qwk::QwkReadStatus::Message) {
    // Messages are matched by position, so the packet must keep the order of the source. at()
    // throws if the packet holds more messages than the source, instead of reading past the end.
    const base::MessageRecord& r = source.at(count++).record;
    EXPECT_EQ(m.number, r.Number);
    // The demo addresses its reader as "YOU", which the build replaces with the name given by
    // --user. Other names are cut to 25 characters, the width of the name field in a QWK header.
    EXPECT_EQ(m.to, r.To == "YOU" ? "DEMO USER" : r.To.substr(0, 25));
    // Conference numbers in the packet start at 1 and follow the order of the control file's list,
    // so number 1 is at index 0.
    EXPECT_EQ(parsed.conferences.at(m.conference - 1).name, r.Conference);
  }
  EXPECT_EQ(count, source.size());
  // The same command without --conferences and --user must be refused with exit code 1.
  EXPECT_EQ(Zpacket({"build-qwk", "DEMOQWK", dir_, "--messages", data + "messages.txt"}).exitCode,
            1);
}

}  // namespace
}  // namespace zr::tools
