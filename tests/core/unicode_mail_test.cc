// Whole-program tests of writing mail in UTF-8: a QWK packet with a UTF-8 message
// imported by /NOZIP /IMPORT, keys typed as a terminal sends UTF-8 (through the real input
// parser), the composer's encoding decided once per message, and the reply packet's
// bytes and HEADERS.DAT read back after /NOZIP /EXPORT.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "base_outside.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "prepared_import.h"
#include "program_harness.h"
#include "qwk/qwk_fixture.h"
#include "qwk/qwk_rep.h"
#include "settings/reader_config.h"
#include "support/scoped_environment.h"
#include "tui/keys.h"
#include "written_mail.h"

namespace zr::core::testing {
namespace {

using Keys = std::vector<tui::KeyCode>;
using tui::AltKey;
using tui::CtrlKey;

// "Grüße – 日本語 ✓": 25 bytes, the whole QWK header field.
const std::string kSubject =
    "Gr\xc3\xbc\xc3\x9f"
    "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xe2\x9c\x93";
const std::string kAuthor = "\xc3\x96mer Wei\xc3\x9f";  // "Ömer Weiß"

using zr::testing::ScopedEnvironment;

// A reader whose base holds UNIBBS's one UTF-8 message (HEADERS.DAT says Utf8: true)
// from "Ömer Weiß", number 4711 in conference 1, "General".
void PrepareQwkImport(const ProgramHarness& harness) {
  ConfigureWorkDirectory(harness);
  harness.WriteFile("work/CONTROL.DAT",
                    qwk::test::QwkControlDat("UNIBBS", "DEMO USER", {{0, "Main"}, {1, "General"}}));
  qwk::test::QwkSpec spec;
  spec.number = "4711";
  spec.to = "DEMO USER";
  spec.from = kAuthor;
  spec.subject = kSubject;
  spec.conference = 1;
  spec.text = qwk::test::QwkLines(kSubject + "\nZweite Zeile\n");
  harness.WriteFile("work/MESSAGES.DAT", qwk::test::QwkMessagesDat({spec}));
  const std::string headers = "[80]\r\nUtf8: true\r\n";
  harness.WriteFile("work/HEADERS.DAT", {headers.begin(), headers.end()});
  const ProgramRun run = harness.RunWithoutTerminal({"/NOZIP", "/IMPORT", "UNIBBS"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
}

// The QWK BBS UNIBBS with its UTF-8 message, or the native MYBBS with a door message.
void PrepareBbs(const ProgramHarness& harness, bool qwk) {
  if (qwk) {
    PrepareQwkImport(harness);
  } else {
    PrepareImport(harness);
  }
}

std::string TextOf(const base::MessageRecord& m) {
  return {m.Text.begin(), m.Text.end()};
}

// The stored reply's text, read from the base outside the program.
std::string WrittenText(const ProgramHarness& harness) {
  BaseOutside outside(harness, ProgramSetup{}.now);
  const std::vector<base::MessageRecord> messages = outside.Messages();
  const base::MessageRecord* written = Written(messages);
  return written != nullptr ? TextOf(*written) : "<none>";
}

struct ExportedRep {
  std::string msg;
  std::string headers;
};

// /NOZIP /EXPORT UNIBBS, and the .MSG and HEADERS.DAT it leaves in the work directory.
ExportedRep ExportRep(const ProgramHarness& harness) {
  const ProgramRun run = harness.RunWithoutTerminal({"/NOZIP", "/EXPORT", "UNIBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  const std::vector<uint8_t> msg =
      harness.ReadFile("work/UNIBBS.MSG").value_or(std::vector<uint8_t>{});
  const std::vector<uint8_t> headers =
      harness.ReadFile("work/HEADERS.DAT").value_or(std::vector<uint8_t>{});
  return {{msg.begin(), msg.end()}, {headers.begin(), headers.end()}};
}

// No byte of a UTF-8 reply's text blocks (after block 1 and the first header) is a
// control byte but its LF line ends.
void ExpectNoControlByte(const std::string& msg) {
  ASSERT_GT(msg.size(), 256u);
  for (size_t at = 256; at < msg.size(); ++at) {
    const auto byte = static_cast<uint8_t>(msg[at]);
    EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "byte " << at;
  }
}

// Alt-E from the reader: the first BBS and its first conference, To ALL, then `text`
// typed and the message saved; the run must end where the script does.
ProgramRun WriteNewMessage(const ProgramHarness& harness, const Keys& text) {
  ProgramSetup setup;
  setup.keys = Keys{'r', AltKey('E'), tui::kEnter, tui::kEnter} + Typed("ALL") + Keys{tui::kF10} +
               text + Keys{tui::kEsc, tui::kEnter} + kLeave;
  ProgramRun run = harness.Run(setup);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_FALSE(run.scriptExhausted);
  return run;
}

// A block of the UTF-8 message quoted (Alt-Q) and an answer typed in UTF-8: the reply is
// UTF-8 throughout (header, quote with the author's initials, typed text, tag block), it
// shows as typed, and the REP marks it Utf8.
TEST(UnicodeMailTest, ReplyToAUtf8MessageTypedInUtf8) {
  ProgramHarness harness;
  PrepareQwkImport(harness);
  ProgramSetup setup;
  const std::string typed = "Danke sch\xc3\xb6n! \xe6\x97\xa5\xe6\x9c\xac \xe2\x86\x90";
  setup.keys = Keys{'r', CtrlKey('K'), 'b',       tui::kDown,  CtrlKey('K'),
                    'k', AltKey('R'),  tui::kF10, AltKey('Q'), tui::kCtrlEnd} +
               TypedUtf8(typed) + Keys{tui::kEsc, tui::kEnter} + kLeave;
  const ProgramRun run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  // The screen before Esc shows the quote and the typed text as UTF-8.
  const tui::CellScreen& editing = run.screensBeforeKey[setup.keys.size() - 5];
  EXPECT_TRUE(ScreenShows(editing, "\xc3\x96W> " + kSubject));
  EXPECT_TRUE(ScreenShows(editing, typed));
  {
    BaseOutside outside(harness, ProgramSetup{}.now);
    const std::vector<base::MessageRecord> messages = outside.Messages();
    const base::MessageRecord* reply = Written(messages);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->To, kAuthor);
    EXPECT_EQ(reply->Subject, "Re: " + kSubject);
    EXPECT_EQ(reply->Reference, "4711");
    EXPECT_EQ(TextOf(*reply),
              "\xc3\x96W> " + kSubject + "\r\n\xc3\x96W> Zweite Zeile\r\n" + typed + kTagBlock);
  }
  const ExportedRep rep = ExportRep(harness);
  // "Re: " and the subject are 29 bytes: the full subject goes to HEADERS.DAT, and the
  // header block's 25 bytes end before the check mark rather than inside it.
  EXPECT_EQ(rep.headers, "[80]\r\nUtf8: true\r\nSubject: Re: " + kSubject + "\r\n");
  ExpectNoControlByte(rep.msg);
  EXPECT_EQ(rep.msg.substr(128 + 71, 25), "Re: " + kSubject.substr(0, 21));
  EXPECT_NE(rep.msg.find("\xc3\x96W> Zweite Zeile\n" + typed + "\n"), std::string::npos);
}

// The subject of a reply to the UTF-8 message edited on the header screen with UTF-8
// keys, wide characters among them: stored whole (its 30-byte field cut between
// characters, the full value in the kludge line), and exported with LF line ends, the
// full subject in HEADERS.DAT and the long-form line, 25 bytes in the header block.
TEST(UnicodeMailTest, ReplySubjectEditedOnTheHeaderScreenInUtf8) {
  ProgramHarness harness;
  PrepareQwkImport(harness);
  const std::string added =
      " \xe6\x97\xa5\xe6\x9c\xac \xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf";
  const std::string subject = "Re: " + kSubject + added;  // 52 bytes
  ProgramSetup setup;
  setup.keys = Keys{'r', AltKey('R'), tui::kEnd, tui::kBackspace} +
               TypedUtf8("\xe2\x9c\x93" + added) + Keys{tui::kF10} + Typed("Hallo") +
               Keys{tui::kEsc, tui::kEnter} + kLeave;
  const ProgramRun run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  // Before F10 the field shows the end of what was typed, as UTF-8.
  const size_t f10 = 4 + TypedUtf8("\xe2\x9c\x93" + added).size();
  ASSERT_EQ(setup.keys[f10], tui::kF10);
  EXPECT_TRUE(ScreenShows(run.screensBeforeKey[f10], "\xe6\x97\xa5\xe6\x9c\xac \xe3\x81\x93"));
  {
    BaseOutside outside(harness, ProgramSetup{}.now);
    const std::vector<base::MessageRecord> messages = outside.Messages();
    const base::MessageRecord* reply = Written(messages);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->Subject, subject.substr(0, 30));
    EXPECT_EQ(TextOf(*reply), "\x01Subject: " + subject + "\r\nHallo" + kTagBlock);
  }
  const ExportedRep rep = ExportRep(harness);
  EXPECT_EQ(rep.headers, "[80]\r\nUtf8: true\r\nSubject: " + subject + "\r\n");
  ExpectNoControlByte(rep.msg);
  EXPECT_EQ(rep.msg.substr(128 + 71, 25), "Re: " + kSubject.substr(0, 21));
  EXPECT_EQ(rep.msg.substr(256, 9 + subject.size() + 8), "Subject: " + subject + "\n\nHallo\n");
}

struct TypedCase {
  const char* name;
  bool qwk;  // a new message to the QWK BBS, else to the native one
  std::string told;
  std::string stored;
};

class TypedCharacterTest : public ::testing::TestWithParam<TypedCase> {};

// A new message starts in code page 437. At the euro sign a message to the QWK BBS turns
// UTF-8 (what was typed before is converted with it) and the user is told; the native
// door format is code page 437, so there the euro sign is refused with a message and the
// rest is kept.
TEST_P(TypedCharacterTest, ACharacterCodePage437Lacks) {
  const TypedCase& c = GetParam();
  ProgramHarness harness;
  PrepareBbs(harness, c.qwk);
  const ProgramRun run =
      WriteNewMessage(harness, Typed("Caf\x82 5") + TypedUtf8("\xe2\x82\xac") + Typed(" each"));
  EXPECT_NE(FindWait(run, c.told), nullptr) << c.told;
  EXPECT_EQ(WrittenText(harness), c.stored + kTagBlock);
  if (!c.qwk) return;
  const ExportedRep rep = ExportRep(harness);
  EXPECT_EQ(rep.headers, "[80]\r\nUtf8: true\r\n");
  ExpectNoControlByte(rep.msg);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedCharacterTest,
    ::testing::Values(TypedCase{"qwkTurnsUtf8", true,
                                "is not in code page 437: the message is now UTF-8.",
                                "Caf\xc3\xa9 5\xe2\x82\xac each"},
                      TypedCase{"nativeRefuses", false,
                                "\"\xe2\x82\xac\" is not in code page 437: MYBBS takes no other",
                                "Caf\x82 5 each"}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return info.param.name; });

struct HeaderCase {
  const char* name;
  bool qwk;
  std::string told;
  std::string to, text;  // as stored
};

class HeaderCharacterTest : public ::testing::TestWithParam<HeaderCase> {};

// A character code page 437 lacks typed into To on the header screen of a new message:
// the message turns UTF-8 on the QWK BBS (the text typed afterwards is UTF-8 too), and is
// refused with a message on the native one.
TEST_P(HeaderCharacterTest, TypedIntoTheHeaderOfANewMessage) {
  const HeaderCase& c = GetParam();
  ProgramHarness harness;
  PrepareBbs(harness, c.qwk);
  ProgramSetup setup;
  setup.keys = Keys{'r', AltKey('E'), tui::kEnter, tui::kEnter} + Typed("ALL ") +
               TypedUtf8("\xe2\x82\xac") + Keys{tui::kF10} + Typed("Caf\x82") +
               Keys{tui::kEsc, tui::kEnter} + kLeave;
  const ProgramRun run = harness.Run(setup);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  ASSERT_FALSE(run.scriptExhausted);
  EXPECT_NE(FindWait(run, c.told), nullptr) << c.told;
  BaseOutside outside(harness, ProgramSetup{}.now);
  const std::vector<base::MessageRecord> messages = outside.Messages();
  const base::MessageRecord* written = Written(messages);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->To, c.to);
  EXPECT_EQ(TextOf(*written), c.text + kTagBlock);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderCharacterTest,
    ::testing::Values(HeaderCase{"qwkTurnsUtf8", true,
                                 "is not in code page 437: the message is now UTF-8.",
                                 "ALL \xe2\x82\xac", "Caf\xc3\xa9"},
                      HeaderCase{"nativeRefuses", false,
                                 "\"\xe2\x82\xac\" is not in code page 437: MYBBS takes no other",
                                 "ALL", "Caf\x82"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

// An editor script (as VISUAL) that keeps the file it was given and writes `text`, or
// ends with exit code 3.
std::string EditorScript(const ProgramHarness& harness, const std::string& text, bool fail) {
  const std::string path = harness.Directory() + "/editor.sh";
  const std::string script = "#!/bin/sh\ncp \"$1\" \"" + harness.Directory() + "/seen.txt\"\n" +
                             (fail ? std::string("exit 3\n") : "printf '" + text + "' > \"$1\"\n");
  EXPECT_EQ(platform::WriteWholeFile(path, {script.begin(), script.end()}), 0);
  chmod(path.c_str(), 0700);
  return path;
}

struct EditorCase {
  const char* name;
  bool qwk;   // a new message to the QWK BBS, else to the native one
  bool fail;  // the editor ends with a non-zero exit code
  std::string stored;
  std::string told;  // a status message shown
};

class ExternalEditorProgramTest : public ::testing::TestWithParam<EditorCase> {};

// The editor returns an arrow, the euro sign and two wide characters (as \\ooo escapes
// for printf): kept as UTF-8 on the QWK BBS, made printable code page 437 or counted
// "?" on the native one; a failing editor leaves the text.
TEST_P(ExternalEditorProgramTest, TextComesBackInTheMessagesEncoding) {
  const EditorCase& c = GetParam();
  ProgramHarness harness;
  PrepareBbs(harness, c.qwk);
  const std::string returned =
      "Pfeil \\342\\206\\220 Euro \\342\\202\\254 \\346\\227\\245\\346\\234\\254\\n";
  ScopedEnvironment visual("VISUAL", EditorScript(harness, returned, c.fail));
  const ProgramRun run = WriteNewMessage(harness, Typed("x\x82") + Keys{AltKey('V')});
  const std::optional<std::vector<uint8_t>> seen = harness.ReadFile("seen.txt");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(std::string(seen->begin(), seen->end()), "x\xc3\xa9\n")
      << "UTF-8 with a final line end";
  EXPECT_EQ(WrittenText(harness), c.stored + kTagBlock);
  EXPECT_NE(FindWait(run, c.told), nullptr) << c.told;
  if (c.qwk && !c.fail) {
    const ExportedRep rep = ExportRep(harness);
    EXPECT_EQ(rep.headers, "[80]\r\nUtf8: true\r\n");
    ExpectNoControlByte(rep.msg);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExternalEditorProgramTest,
    ::testing::Values(EditorCase{"qwkKeepsEverything", true, false,
                                 "Pfeil \xe2\x86\x90 Euro \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac",
                                 "the message is now UTF-8."},
                      EditorCase{"nativeMakesItPrintable", false, false, "Pfeil < Euro ? ??",
                                 "3 characters could not be kept"},
                      EditorCase{"failingEditorLeavesTheText", true, true, "x\x82",
                                 "Editor failed - Message Text Unchanged."}),
    [](const ::testing::TestParamInfo<EditorCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::core::testing
