// Whole-program test of a reply to a QWK message with a long subject and a Message-ID:
// the packet is built here and zipped by the real zip, imported in batch, read and
// answered through the real reader on a headless terminal, and exported as a REP.
#include <gtest/gtest.h>

#include "platform/directory.h"
#include "platform/file.h"
#include "platform/process.h"
#include "program_harness.h"
#include "qwk/qwk_fixture.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_rep.h"
#include "settings/reader_config.h"
#include "tui/keys.h"

namespace zr::core::testing {
namespace {

using tui::KeyCode;

const std::string kSubject = "A rather long subject line that goes on well past the thirty";
const std::string kFrom = "Bartholomew Fitzgerald-Montgomery III";
const std::string kMessageId = "ANETBBS_f2c2ce96_6a5e96df";

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

void Zip(const std::string& directory, const std::string& archive,
         const std::vector<std::string>& members) {
  platform::ChildRequest zip;
  zip.arguments = {platform::FindProgramOnPath("zip"), "-q", archive};
  zip.arguments.insert(zip.arguments.end(), members.begin(), members.end());
  zip.workingDirectory = directory;
  ASSERT_TRUE(platform::RunCaptured(zip, nullptr).Succeeded());
}

void Unzip(const std::string& archive, const std::string& directory) {
  ASSERT_EQ(platform::MakeDirectory(directory), 0);
  platform::ChildRequest unzip;
  unzip.arguments = {platform::FindProgramOnPath("unzip"), "-q", archive, "-d", directory};
  ASSERT_TRUE(platform::RunCaptured(unzip, nullptr).Succeeded());
}

// dl/MYBBS.QWK: one message in conference 1001, its long From and Subject in QWKE lines
// and HEADERS.DAT, kludge lines at the top of its text.
void PutPacket(const ProgramHarness& harness) {
  qwk::test::QwkSpec m;
  m.number = "1234567";
  m.conference = 1001;
  m.to = "All";
  m.from = kFrom.substr(0, 25);
  m.subject = kSubject.substr(0, 25);
  m.text = qwk::test::QwkLines("From: " + kFrom + "\nSubject: " + kSubject +
                               "\n\n@MSGID: " + kMessageId + "\n@TZ: c418\nHello there\n");
  const std::string room = harness.Directory() + "/packet";
  ASSERT_EQ(platform::MakeDirectory(room), 0);
  harness.WriteFile("packet/CONTROL.DAT",
                    qwk::test::QwkControlDat("MYBBS", "JOHN DOE", {{1001, "Programming"}}));
  harness.WriteFile("packet/MESSAGES.DAT", qwk::test::QwkMessagesDat({m}));
  harness.WriteFile("packet/HEADERS.DAT",
                    Bytes("[80]\r\nUtf8: false\r\nMessage-ID: " + kMessageId +
                          "\r\nFrom: " + kFrom + "\r\nSubject: " + kSubject + "\r\n"));
  Zip(room, harness.Directory() + "/dl/MYBBS.QWK", {"CONTROL.DAT", "MESSAGES.DAT", "HEADERS.DAT"});
}

TEST(QwkReplyProgramTest, ReplyToALongSubjectCarriesTheFullValuesAndTheThread) {
  ProgramHarness harness;
  settings::ReaderConfig config;
  config.WorkDir = harness.Directory() + "/work";
  config.DownloadDir = harness.Directory() + "/dl";
  config.UploadDir = harness.Directory() + "/ul";
  config.PkunzipPath = platform::FindProgramOnPath("unzip");
  config.PkzipPath = platform::FindProgramOnPath("zip");
  config.YourName = "JOHN DOE";
  harness.WriteConfiguration(config);
  ASSERT_EQ(platform::MakeDirectory(config.DownloadDir), 0);
  ASSERT_EQ(platform::MakeDirectory(config.UploadDir), 0);
  PutPacket(harness);
  ProgramRun run = harness.RunWithoutTerminal({"/IMPORT", "MYBBS"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  // Read, the raw view and back, Reply, the text, Esc, save, leave.
  std::vector<KeyCode> keys = {static_cast<KeyCode>('r'), tui::AltKey('V'), tui::AltKey('V'),
                               tui::AltKey('R'), tui::kF10};
  for (KeyCode k : Typed("Thanks!")) keys.push_back(k);
  for (KeyCode k : {tui::kEsc, tui::kEnter, tui::kEsc, tui::kEnter, tui::kEsc}) keys.push_back(k);
  ProgramSetup setup;
  setup.keys = keys;
  run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  // Rendered: the kludge lines are hidden, the header shows the start of the full From.
  const tui::CellScreen& rendered = run.screensBeforeKey.at(1);
  EXPECT_TRUE(ScreenShows(rendered, "Hello there"));
  EXPECT_FALSE(ScreenShows(rendered, "@TZ"));
  EXPECT_FALSE(ScreenShows(rendered, kMessageId));
  EXPECT_TRUE(ScreenShows(rendered, kFrom.substr(0, 30)));
  // Raw (Alt-V): the whole block, the full subject on a line of its own.
  const tui::CellScreen& raw = run.screensBeforeKey.at(2);
  EXPECT_TRUE(ScreenShows(raw, "Subject: " + kSubject));
  EXPECT_TRUE(ScreenShows(raw, "@TZ: c418"));
  // The reply's header: To the full From, "Re: " and the full subject (its start shown).
  const tui::CellScreen& reply = run.screensBeforeKey.at(4);
  EXPECT_TRUE(ScreenShows(reply, kFrom.substr(0, 30))) << "the To field";
  EXPECT_TRUE(ScreenShows(reply, ("Re: " + kSubject).substr(0, 30)));

  run = harness.RunWithoutTerminal({"/EXPORT", "MYBBS"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const std::string out = harness.Directory() + "/out";
  Unzip(harness.Directory() + "/ul/MYBBS.REP", out);
  const auto msg = harness.ReadFile("out/MYBBS.MSG");
  ASSERT_TRUE(msg.has_value());
  qwk::RepContents back = qwk::DecodeRep(*msg);
  ASSERT_EQ(back.messages.size(), 1u);
  const qwk::QwkMessage& sent = back.messages[0];
  EXPECT_EQ(sent.conference, 1001);
  EXPECT_EQ(sent.number, "1001");
  EXPECT_EQ(sent.reference, "1234567");
  EXPECT_EQ(sent.to, kFrom.substr(0, 25));
  EXPECT_EQ(sent.subject, ("Re: " + kSubject).substr(0, 25));
  const std::string text(sent.text.begin(), sent.text.end());
  EXPECT_EQ(
      text.find("To: " + kFrom + "\xE3" + "Subject: Re: " + kSubject + "\xE3\xE3" + "Thanks!\xE3"),
      0u)
      << text;
  const auto headersDat = harness.ReadFile("out/HEADERS.DAT");
  ASSERT_TRUE(headersDat.has_value());
  const qwk::QwkHeaders headers = qwk::DecodeHeaders(*headersDat);
  ASSERT_EQ(headers.count(128), 1u);
  const qwk::QwkHeaderFields& section = headers.at(128);
  EXPECT_EQ(qwk::HeaderValue(section, "in-reply-to"), kMessageId);
  EXPECT_EQ(qwk::HeaderValue(section, "to"), kFrom);
  EXPECT_EQ(qwk::HeaderValue(section, "subject"), "Re: " + kSubject);
  EXPECT_EQ(qwk::HeaderValue(section, "utf8"), "false");
}

}  // namespace
}  // namespace zr::core::testing
