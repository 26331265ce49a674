// /FETCH, /SEND and /SYNC against fake BBS servers on 127.0.0.1 (tests/call/fake_bbs.py,
// started here): the real program runs as a child process without a terminal, as cron
// runs it, and the test reads its exit code, its two output streams, the directories,
// the server's request log and, while it runs, its /proc/<pid>/cmdline and environ.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/message_base.h"
#include "base_support/sample_record.h"
#include "fake_bbs_server.h"
#include "support/packet_fixture.h"
#include "support/temp_directory.h"

namespace zr::call {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPassword = kFakeBbsPassword;

void WriteText(const std::string& path, const std::string& text, mode_t mode = 0600) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  int samples = 0;            // /proc reads made while the program ran
  bool passwordSeen = false;  // the password in its command line or environment
};

class CallProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUpCallingReader(dir_); }

  void WriteNetrc(const std::string& text, mode_t mode = 0600) {
    WriteText(dir_ + "/home/.netrc", text, mode);
  }
  // A line that stalls for a second is given up, unless `more` sets another stall time.
  void WriteEntry(const std::string& kind, const std::string& url, const std::string& more = "") {
    const std::string stall =
        more.find("stall_timeout") == std::string::npos ? "stall_timeout = 1\n" : "";
    WriteText(dir_ + "/MYBBS.NET", "# the test BBS\nkind = " + kind + "\nurl = " + url +
                                       "\nuser = john\ndeadline = 20\n" + stall + more);
  }
  void ServeVision3(FakeBbs& bbs, const std::string& pin) {
    WriteEntry("vision3-api", "https://127.0.0.1:" + bbs.Port(), "pinned_key = " + pin + "\n");
  }
  // The entry for `bbs` of `kind` over its scheme, with its pinned key where it has one.
  void ServeKind(const FakeBbs& bbs, const std::string& kind, const std::string& more = "") {
    const std::string scheme = kind == "synchronet-ftp" ? "ftp"
                               : kind == "vision3-api"  ? "https"
                                                        : "http";
    const std::string pin = bbs.Pin().empty() ? "" : "pinned_key = " + bbs.Pin() + "\n";
    WriteEntry(kind, scheme + "://127.0.0.1:" + bbs.Port(), more + pin);
  }
  void ServeHttp(FakeBbs& bbs) { WriteEntry("synchronet-http", "http://127.0.0.1:" + bbs.Port()); }
  void ServeFtp(FakeBbs& bbs) { WriteEntry("synchronet-ftp", "ftp://127.0.0.1:" + bbs.Port()); }

  // Runs zephread with `arguments` (a deadline of 30 seconds), reading its command line
  // and environment from /proc while it runs.
  // When `onceAsked` is set, it runs (given the program's process id) as soon as the
  // server `asked` has logged a request.
  ProgramResult Run(const std::vector<std::string>& arguments, const FakeBbs* asked = nullptr,
                    const std::function<void(pid_t)>& onceAsked = {}) {
    std::vector<std::string> argv{ZR_ZEPHREAD_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t pid = SpawnProcess(argv, {"HOME=" + dir_ + "/home", "PATH=/usr/bin:/bin"}, dir_,
                                   dir_ + "/run.out", dir_ + "/run.err");
    ProgramResult result;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "zephread did not end within its deadline";
        break;
      }
      if (asked && !asked->Log().empty()) {
        onceAsked(pid);
        asked = nullptr;
      }
      const std::string proc = "/proc/" + std::to_string(pid);
      const std::string seen = ReadTextFile(proc + "/cmdline") + ReadTextFile(proc + "/environ");
      if (!seen.empty()) ++result.samples;
      if (seen.find(kPassword) != std::string::npos) result.passwordSeen = true;
      std::this_thread::sleep_for(5ms);
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadTextFile(dir_ + "/run.out");
    result.err = ReadTextFile(dir_ + "/run.err");
    return result;
  }

  // A reply of ours to the fake BBS's welcome, waiting to go out, in the program's base.
  void AddOutgoingReply() {
    base::MessageBase base;
    base.Init({"/BASENAME", dir_ + "/MESSAGES"});
    base.Open();
    ASSERT_TRUE(base.IsOpen());
    EXPECT_NE(base.Add(zr::testing::SampleRecord()
                           .Conference("Main Board")
                           .To("SYSOP")
                           .Subject("Re: Welcome aboard")
                           .Number("(NEW)")
                           .Reference("1234567")
                           .Outgoing(1)
                           .BbsId("MYBBS")),
              0u);
    base.Close();
  }

  std::string Dl() const { return dir_ + "/dl"; }
  std::string Ul() const { return dir_ + "/ul"; }
  bool BaseHoldsMail() const { return testing::Exists(dir_ + "/MESSAGES.DAT"); }

  testing::TempDirectory temp_{"zr-call"};
  std::string dir_ = temp_.Path();
};

TEST_F(CallProgramTest, FetchOverHttpImportsThenConfirmsTheBytesReceived) {
  FakeBbs bbs(dir_, "synchronet-http", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  ServeHttp(bbs);
  const ProgramResult run = Run({"/FETCH", "mybbs"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "MYBBS: fetched 3 new messages; imported\n");
  EXPECT_EQ(run.err, "");  // quiet on success: one line on standard output
  const std::string log = bbs.Log();
  EXPECT_EQ(log.substr(0, 12), "GET\nCONFIRM ");
  EXPECT_TRUE(BaseHoldsMail());
  EXPECT_TRUE(FilesIn(Dl()).empty());  // imported, and no private room left behind
}

TEST_F(CallProgramTest, FetchOverFtpImportsThePacket) {
  FakeBbs bbs(dir_, "synchronet-ftp", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  ServeFtp(bbs);
  const ProgramResult run = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "MYBBS: fetched 3 new messages; imported\n");
  EXPECT_EQ(bbs.Log(), "LOGIN\nGET\n");
  EXPECT_TRUE(BaseHoldsMail());
}

TEST_F(CallProgramTest, NoNewMailIsDoneAndSaysSo) {
  const struct {
    const char* kind;
    const char* scheme;
    const char* log;  // nothing confirmed
  } cases[] = {{"synchronet-http", "http", "GET\n"}, {"synchronet-ftp", "ftp", "LOGIN\nGET\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    FakeBbs bbs(dir_, c.kind, "nonew");
    ASSERT_FALSE(bbs.Port().empty());
    WriteEntry(c.kind, std::string(c.scheme) + "://127.0.0.1:" + bbs.Port());
    const ProgramResult run = Run({"/FETCH", "MYBBS"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "MYBBS: no new mail\n");
    EXPECT_EQ(bbs.Log(), c.log);
    EXPECT_TRUE(FilesIn(Dl()).empty());
    ::unlink((dir_ + "/server.log").c_str());
  }
}

TEST_F(CallProgramTest, ACutDownloadLeavesNothingAndIsNeverConfirmed) {
  FakeBbs bbs(dir_, "synchronet-http", "cut:200");
  ASSERT_FALSE(bbs.Port().empty());
  ServeHttp(bbs);
  const ProgramResult run = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("MYBBS: the download failed"), std::string::npos) << run.err;
  EXPECT_EQ(bbs.Log(), "GET\n");
  EXPECT_TRUE(FilesIn(Dl()).empty());  // the temporary file went with its room
  EXPECT_FALSE(BaseHoldsMail());
}

TEST_F(CallProgramTest, AWrongPasswordIsARefusalOfTheServer) {
  FakeBbs bbs(dir_, "synchronet-http", "ok", "another-password");
  ASSERT_FALSE(bbs.Port().empty());
  ServeHttp(bbs);
  const ProgramResult run = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("refused the login"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(kPassword), std::string::npos);
}

TEST_F(CallProgramTest, ANetrcOthersCanReadIsRefusedBeforeAnyCall) {
  FakeBbs bbs(dir_, "synchronet-http", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  ServeHttp(bbs);
  for (mode_t mode : {0640, 0604, 0660}) {
    SCOPED_TRACE(mode);
    WriteNetrc("machine 127.0.0.1 login john password " + std::string(kPassword) + "\n", mode);
    const ProgramResult run = Run({"/FETCH", "MYBBS"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("may be read by others"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(kPassword), std::string::npos);
  }
  EXPECT_EQ(bbs.Log(), "");
}

// The netrc file the entry names may start with ~, the home directory; the ~/.netrc of
// the user is then not read (here it holds no login for the BBS).
TEST_F(CallProgramTest, ANetrcNamedFromTheHomeDirectoryIsRead) {
  FakeBbs bbs(dir_, "synchronet-http", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  WriteEntry("synchronet-http", "http://127.0.0.1:" + bbs.Port(), "netrc = ~/bbs.netrc\n");
  WriteNetrc("machine elsewhere login john password other\n");
  WriteText(dir_ + "/home/bbs.netrc",
            "machine 127.0.0.1 login john password " + std::string(kPassword) + "\n");
  const ProgramResult run = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "MYBBS: fetched 3 new messages; imported\n");
}

TEST_F(CallProgramTest, ConfigurationErrorsEndWithExitCodeOne) {
  const struct {
    const char* name;
    std::string entry;  // "" = no MYBBS.NET
    std::string message;
  } cases[] = {
      {"no entry", "", "No network entry MYBBS.NET for MYBBS!"},
      {"a password in it", "kind = synchronet-http\nurl = http://127.0.0.1:1\npassword = x\n",
       "MYBBS.NET: line 3: a password never goes in the network entry"},
      {"no login for the host", "kind = synchronet-http\nurl = http://10.0.0.1:1\n",
       "holds no login for 10.0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink((dir_ + "/MYBBS.NET").c_str());
    if (!c.entry.empty()) WriteText(dir_ + "/MYBBS.NET", c.entry);
    const ProgramResult run = Run({"/FETCH", "MYBBS"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(CallProgramTest, ThePasswordIsNeverInTheCommandLineNorTheEnvironment) {
  FakeBbs bbs(dir_, "synchronet-http", "slow");
  ASSERT_FALSE(bbs.Port().empty());
  WriteEntry("synchronet-http", "http://127.0.0.1:" + bbs.Port(), "stall_timeout = 10\n");
  const ProgramResult run = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_GT(run.samples, 10);  // read over and over while the server took its time
  EXPECT_FALSE(run.passwordSeen);
}

TEST_F(CallProgramTest, SendKeepsTheBytesSentOnceTheServerTookThem) {
  FakeBbs bbs(dir_, "synchronet-http", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  ServeHttp(bbs);
  const std::string rep = ReplyPacket(dir_, "the replies");
  WriteText(Ul() + "/MYBBS.REP", rep);
  const ProgramResult run = Run({"/SEND", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "MYBBS: sent the reply packet\n");
  EXPECT_EQ(bbs.Uploaded(), rep);
  EXPECT_EQ(FilesIn(Ul()), std::vector<std::string>{"sent"});
  const std::vector<std::string> kept = FilesIn(Ul() + "/sent");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].size(), std::string("MYBBS-20270103-161500.REP").size());
  EXPECT_EQ(kept[0].substr(0, 6), "MYBBS-");
  EXPECT_EQ(ReadTextFile(Ul() + "/sent/" + kept[0]), rep);
}

TEST_F(CallProgramTest, APendingRepOnTheServerKeepsOursWaiting) {
  FakeBbs bbs(dir_, "synchronet-http", "rep409");
  ASSERT_FALSE(bbs.Port().empty());
  ServeHttp(bbs);
  WriteText(Ul() + "/MYBBS.REP", ReplyPacket(dir_, "reply bytes"));
  const ProgramResult run = Run({"/SEND", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("HTTP 409"), std::string::npos) << run.err;
  EXPECT_EQ(FilesIn(Ul()), std::vector<std::string>{"MYBBS.REP"});
  EXPECT_EQ(ReadTextFile(Ul() + "/MYBBS.REP"), ReplyPacket(dir_, "reply bytes"));
}

TEST_F(CallProgramTest, SyncSendsTheRepliesBeforeItFetches) {
  FakeBbs bbs(dir_, "synchronet-ftp", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  ServeFtp(bbs);
  ASSERT_EQ(Run({"/FETCH", "MYBBS"}).exitCode, 0);  // the conferences of the BBS first
  AddOutgoingReply();
  const ProgramResult run = Run({"/SYNC", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The export packed the one reply: its count is the line's.
  EXPECT_EQ(run.out, "MYBBS: sent 1 reply; fetched 0 new messages; imported\n");
  // The first fetch, then the reply packet before the second fetch, each in a session.
  std::string log = bbs.Log();
  const std::string first = "LOGIN\nGET\nLOGIN\nREP ";
  ASSERT_EQ(log.substr(0, first.size()), first);
  EXPECT_EQ(log.substr(log.find('\n', first.size()) + 1), "LOGIN\nGET\n");
  EXPECT_EQ(FilesIn(Ul() + "/sent").size(), 1u);
}

TEST_F(CallProgramTest, Vision3LogsInAgainOnceOrWaitsOnceThenFetches) {
  const struct {
    const char* mode;
    const char* log;
  } cases[] = {
      {"ok", "LOGIN\nGET\n"},
      {"expired", "LOGIN\nGET\nLOGIN\nGET\n"},  // the BBS restarted: one new login
      {"limited", "LOGIN\nGET\nGET\n"},         // 429: one wait of Retry-After
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    FakeBbs bbs(dir_, "vision3-api", c.mode);
    ASSERT_FALSE(bbs.Pin().empty());
    ServeVision3(bbs, bbs.Pin());
    const ProgramResult run = Run({"/FETCH", "MYBBS"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 16), "MYBBS: fetched 3") << run.out;
    EXPECT_EQ(bbs.Log(), c.log);
    ::unlink((dir_ + "/MESSAGES.DAT").c_str());
    ::unlink((dir_ + "/MESSAGES.IX").c_str());
    ::unlink((dir_ + "/server.log").c_str());
  }
}

TEST_F(CallProgramTest, Vision3WithAnotherKeyThanThePinnedOneIsRefused) {
  FakeBbs bbs(dir_, "vision3-api", "ok");
  ASSERT_FALSE(bbs.Pin().empty());
  ServeVision3(bbs, "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  const ProgramResult run = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("MYBBS: the login failed"), std::string::npos) << run.err;
  EXPECT_EQ(bbs.Log(), "");  // nothing was said to a server that is not the one pinned
  EXPECT_TRUE(FilesIn(Dl()).empty());
}

TEST_F(CallProgramTest, Vision3ShowsItsCountsAndAWrongBbsIsAFailure) {
  for (const char* mode : {"ok", "wrongbbs"}) {
    SCOPED_TRACE(mode);
    FakeBbs bbs(dir_, "vision3-api", mode);
    ASSERT_FALSE(bbs.Pin().empty());
    ServeVision3(bbs, bbs.Pin());
    const std::string rep = ReplyPacket(dir_, "reply bytes");
    WriteText(Ul() + "/MYBBS.REP", rep);
    const ProgramResult run = Run({"/SEND", "MYBBS"});
    EXPECT_EQ(bbs.Uploaded(), rep);
    if (std::string(mode) == "ok") {
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out, "MYBBS: sent 2 replies (1 duplicate)\n");
      EXPECT_FALSE(testing::Exists(Ul() + "/MYBBS.REP"));
    } else {
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_NE(run.err.find("wrongBBS"), std::string::npos) << run.err;
      EXPECT_EQ(ReadTextFile(Ul() + "/MYBBS.REP"), ReplyPacket(dir_, "reply bytes"));
    }
  }
}

}  // namespace
}  // namespace zr::call

namespace zr::call {
namespace {

TEST_F(CallProgramTest, SyncSendsAReplyPacketLeftWaitingBeforeItExports) {
  FakeBbs bbs(dir_, "synchronet-ftp", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  ServeFtp(bbs);
  ASSERT_EQ(Run({"/FETCH", "MYBBS"}).exitCode, 0);
  const std::string waiting = ReplyPacket(dir_, "left from a call that failed");
  WriteText(Ul() + "/MYBBS.REP", waiting);
  const ProgramResult run = Run({"/SYNC", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // With nothing new in the base the export makes no second packet.
  EXPECT_EQ(run.out, "MYBBS: sent the reply packet; fetched 0 new messages; imported\n");
  const std::string log = bbs.Log();
  EXPECT_NE(log.find("LOGIN\nREP " + std::to_string(waiting.size()) + "\nLOGIN\nGET\n"),
            std::string::npos)
      << log;
  const std::vector<std::string> kept = FilesIn(Ul() + "/sent");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadTextFile(Ul() + "/sent/" + kept[0]), waiting);
}

// Before the first fetch the BBS has no conferences and no replies: the call exports
// nothing (no door packet of the native kind, which a QWK BBS cannot take), then fetches.
TEST_F(CallProgramTest, SyncOfABbsNeverFetchedSendsNothingAndFetches) {
  FakeBbs bbs(dir_, "synchronet-ftp", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  ServeFtp(bbs);
  const ProgramResult run = Run({"/SYNC", "MYBBS"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "MYBBS: no replies to send; fetched 3 new messages; imported\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(bbs.Log(), "LOGIN\nGET\n");
  EXPECT_EQ(FilesIn(Ul()), std::vector<std::string>{});
}

TEST_F(CallProgramTest, BinktermFetchesAndSendsWithItsCounts) {
  FakeBbs bbs(dir_, "binkterm-http", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  WriteEntry("binkterm-http", "http://127.0.0.1:" + bbs.Port());
  WriteText(Ul() + "/MYBBS.REP", ReplyPacket(dir_, "reply bytes"));
  const ProgramResult send = Run({"/SEND", "MYBBS"});
  EXPECT_EQ(send.exitCode, 0) << send.err;
  EXPECT_EQ(send.out, "MYBBS: sent 2 replies (1 skipped)\n");
  const ProgramResult fetch = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(fetch.exitCode, 0) << fetch.err;
  EXPECT_EQ(fetch.out, "MYBBS: fetched 3 new messages; imported\n");
  EXPECT_EQ(bbs.Log(),
            "REP " + std::to_string(ReplyPacket(dir_, "reply bytes").size()) + " MYBBS.REP\nGET\n");
}

TEST_F(CallProgramTest, BinktermRefusingTheRepliesSaysWhyAndKeepsThem) {
  FakeBbs bbs(dir_, "binkterm-http", "refused");
  ASSERT_FALSE(bbs.Port().empty());
  WriteEntry("binkterm-http", "http://127.0.0.1:" + bbs.Port());
  const std::string rep = ReplyPacket(dir_, "reply bytes");
  WriteText(Ul() + "/MYBBS.REP", rep);
  const ProgramResult send = Run({"/SEND", "MYBBS"});
  EXPECT_EQ(send.exitCode, 2);
  EXPECT_EQ(send.err,
            "MYBBS: the BBS did not take the reply packet (Conference 9 unknown; No download "
            "before this); MYBBS.REP is kept for the next call\n");
  EXPECT_EQ(ReadTextFile(Ul() + "/MYBBS.REP"), rep);
}

// A server takes any bytes and files what it cannot read away unseen: a MYBBS.REP that is
// no whole archive holding MYBBS.MSG is not sent, and stays for the user to look at.
TEST_F(CallProgramTest, AReplyPacketThatIsNoneOfThisBbsIsNotSent) {
  FakeBbs bbs(dir_, "synchronet-http", "ok");
  ASSERT_FALSE(bbs.Port().empty());
  ServeHttp(bbs);
  std::string other = ReplyPacket(dir_, "x");
  other.replace(other.find("MYBBS.MSG"), 9, "OTHER.MSG");
  other.replace(other.rfind("MYBBS.MSG"), 9, "OTHER.MSG");
  const std::string whole = ReplyPacket(dir_, "the replies");
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"text", "not an archive at all", "MYBBS.REP is no reply packet of MYBBS ("},
      {"cut", whole.substr(0, whole.size() - 10), "MYBBS.REP is no reply packet of MYBBS ("},
      {"other", other, "(it holds no MYBBS.MSG)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(Ul() + "/MYBBS.REP", c.bytes);
    const ProgramResult run = Run({"/SEND", "MYBBS"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(Ul()), std::vector<std::string>{"MYBBS.REP"});
    EXPECT_EQ(ReadTextFile(Ul() + "/MYBBS.REP"), c.bytes);
  }
  EXPECT_EQ(bbs.Log(), "");
}

// A server that packs (or takes the replies in) before it answers is waited for up to the
// response time-out, however short the stall limit; one that never answers is given up
// then; a line that goes silent once bytes flow is given up after the stall limit, however
// long the response time-out. Nothing is left behind by a call given up.
TEST_F(CallProgramTest, WaitingForTheServerIsNoStallButASilentLineIs) {
  const char* const waited = "stall_timeout = 1\n";
  const char* const noAnswer = "stall_timeout = 20\nresponse_timeout = 1\n";
  const char* const silent = "stall_timeout = 1\nresponse_timeout = 20\n";
  const char* const fetched = "MYBBS: fetched 3 new messages; imported\n";
  const char* const gaveUp = "MYBBS: the download failed: the BBS did not answer within 1 second";
  const char* const stalled =
      "MYBBS: the download failed: the line stalled: nothing came for 1 second";
  const struct {
    const char* kind;
    const char* mode;
    const char* limits;
    const char* work;
    int exitCode;
    const char* said;  // on standard output when it worked, else on standard error
  } cases[] = {
      {"synchronet-http", "slow", waited, "/FETCH", 0, fetched},
      {"binkterm-http", "slow", waited, "/FETCH", 0, fetched},
      {"vision3-api", "slow", waited, "/FETCH", 0, fetched},
      {"synchronet-ftp", "packing", waited, "/FETCH", 0, fetched},
      {"synchronet-http", "slowrep", waited, "/SEND", 0, "MYBBS: sent the reply packet\n"},
      {"synchronet-http", "hang", noAnswer, "/FETCH", 2, gaveUp},
      {"binkterm-http", "hang", noAnswer, "/FETCH", 2, gaveUp},
      {"synchronet-http", "stall", silent, "/FETCH", 2, stalled},
      {"binkterm-http", "stall", silent, "/FETCH", 2, stalled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.mode);
    FakeBbs bbs(dir_, c.kind, c.mode);
    ASSERT_FALSE(bbs.Port().empty());
    ServeKind(bbs, c.kind, c.limits);
    if (std::string(c.work) == "/SEND")
      WriteText(Ul() + "/MYBBS.REP", ReplyPacket(dir_, "reply bytes"));
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult run = Run({c.work, "MYBBS"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(run.out, c.said);
    } else {
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
      EXPECT_TRUE(FilesIn(Dl()).empty());
      EXPECT_FALSE(BaseHoldsMail());
      EXPECT_EQ(bbs.Log().find("CONFIRM"), std::string::npos);
    }
    for (const char* name : {"/MESSAGES.DAT", "/MESSAGES.IX", "/server.log"})
      ::unlink((dir_ + name).c_str());
  }
}

TEST_F(CallProgramTest, ARequestToEndStopsAWaitingCallAtOnce) {
  FakeBbs bbs(dir_, "synchronet-http", "hang");
  ASSERT_FALSE(bbs.Port().empty());
  WriteEntry("synchronet-http", "http://127.0.0.1:" + bbs.Port(), "stall_timeout = 60\n");
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult run = Run({"/FETCH", "MYBBS"}, &bbs, [](pid_t pid) { ::kill(pid, SIGTERM); });
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.err;
  EXPECT_NE(run.err.find("MYBBS: the download failed: stopped on request"), std::string::npos)
      << run.err;
  EXPECT_TRUE(FilesIn(Dl()).empty());
}

TEST_F(CallProgramTest, AnFtpsAddressNeverLogsInWithoutTls) {
  FakeBbs bbs(dir_, "synchronet-ftp", "ok");  // a server that knows no AUTH TLS
  ASSERT_FALSE(bbs.Port().empty());
  WriteEntry("synchronet-ftp", "ftps://127.0.0.1:" + bbs.Port());
  const ProgramResult run = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("MYBBS: the download failed"), std::string::npos) << run.err;
  EXPECT_EQ(bbs.Log(), "");  // no password went over the plain line
  EXPECT_TRUE(FilesIn(Dl()).empty());
}

}  // namespace
}  // namespace zr::call

namespace zr::call {
namespace {

// A whole download that is no packet never stays in the private folder: from a server
// that keeps the packet until confirmed it is dropped (it comes again); from one whose
// pointers moved it is kept as MYBBS-<date>-<time>.BAD, a name the import never takes.
TEST_F(CallProgramTest, ADownloadThatIsNoPacketIsDroppedOrKeptAsBad) {
  const struct {
    const char* kind;
    bool kept;
  } cases[] = {{"synchronet-http", false},
               {"binkterm-http", true},
               {"vision3-api", true},
               {"synchronet-ftp", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    FakeBbs bbs(dir_, c.kind, "junk");
    ASSERT_FALSE(bbs.Port().empty());
    ServeKind(bbs, c.kind);
    const ProgramResult run = Run({"/FETCH", "MYBBS"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("MYBBS: the download is no whole QWK packet"), std::string::npos)
        << run.err;
    EXPECT_EQ(bbs.Log().find("CONFIRM"), std::string::npos);
    EXPECT_FALSE(BaseHoldsMail());
    const std::vector<std::string> left = FilesIn(Dl());
    if (!c.kept) {
      EXPECT_TRUE(left.empty());
      EXPECT_NE(run.err.find("sends it again"), std::string::npos) << run.err;
      continue;
    }
    ASSERT_EQ(left.size(), 1u);
    const std::string& bad = left[0];
    EXPECT_EQ(bad.size(), std::string("MYBBS-20270103-161500.BAD").size()) << bad;
    EXPECT_EQ(bad.substr(0, 6), "MYBBS-");
    EXPECT_EQ(bad.substr(bad.size() - 4), ".BAD");
    EXPECT_NE(run.err.find("\nMYBBS: the bytes received are kept as " + bad + "\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadTextFile(Dl() + "/" + bad).substr(0, 12), "This is no z");
    // The next call's import does not take it.
    ::unlink((dir_ + "/server.log").c_str());
    ::unlink((Dl() + "/" + bad).c_str());
  }
}

// A packet that turns up in the download directory while the call runs is never
// replaced: the one fetched is kept beside it as MYBBS.QW1, nothing is confirmed.
TEST_F(CallProgramTest, APacketThatAppearsMeanwhileIsKeptAndTheNewOneBesideIt) {
  FakeBbs bbs(dir_, "synchronet-http", "slow");
  ASSERT_FALSE(bbs.Port().empty());
  ServeHttp(bbs);
  const ProgramResult run = Run({"/FETCH", "MYBBS"}, &bbs, [this](pid_t) {
    WriteText(Dl() + "/MYBBS.QWK", "fetched by hand");
  });
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "MYBBS: a packet appeared in the download directory meanwhile\n"
            "MYBBS: the bytes received are kept as MYBBS.QW1; nothing was confirmed\n");
  EXPECT_EQ(FilesIn(Dl()), (std::vector<std::string>{"MYBBS.QW1", "MYBBS.QWK"}));
  EXPECT_EQ(ReadTextFile(Dl() + "/MYBBS.QWK"), "fetched by hand");
  EXPECT_EQ(ReadTextFile(Dl() + "/MYBBS.QW1").substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(bbs.Log(), "GET\n");
}

// Explicit FTPS as Synchronet's FTP service offers it: AUTH TLS on the control port, the
// login and both transfers only over TLS, the server's self-signed key pinned.
class FtpsCallTest : public CallProgramTest {
 protected:
  void ServeFtps(const FakeBbs& bbs, const std::string& pin) {
    WriteEntry("synchronet-ftp", "ftps://127.0.0.1:" + bbs.Port(), "pinned_key = " + pin + "\n");
  }
  // A reply packet of some size, so that the upload takes more than one TLS record.
  std::string Rep() const {
    std::string text;
    for (int i = 0; text.size() < 70000; ++i) text += "reply line " + std::to_string(i) + "\r\n";
    return ReplyPacket(dir_, text);
  }
};

TEST_F(FtpsCallTest, FetchAndSendGoOverTlsToThePinnedKey) {
  FakeBbs bbs(dir_, "synchronet-ftps", "ok");
  ASSERT_FALSE(bbs.Pin().empty());
  ServeFtps(bbs, bbs.Pin());
  const ProgramResult fetch = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(fetch.exitCode, 0) << fetch.err;
  EXPECT_EQ(fetch.out, "MYBBS: fetched 3 new messages; imported\n");
  EXPECT_TRUE(BaseHoldsMail());
  EXPECT_TRUE(FilesIn(Dl()).empty());
  const std::string rep = Rep();
  WriteText(Ul() + "/MYBBS.REP", rep);
  const ProgramResult send = Run({"/SEND", "MYBBS"});
  EXPECT_EQ(send.exitCode, 0) << send.err;
  EXPECT_EQ(send.out, "MYBBS: sent the reply packet\n");
  EXPECT_EQ(bbs.Uploaded(), rep);
  EXPECT_EQ(FilesIn(Ul()), std::vector<std::string>{"sent"});
  // Each session asks for TLS by its own name first, as the servers expect.
  EXPECT_EQ(bbs.Log(),
            "AUTH TLS\nLOGIN\nGET\nAUTH TLS\nLOGIN\nREP " + std::to_string(rep.size()) + "\n");
}

TEST_F(FtpsCallTest, AnotherKeyThanThePinnedOneIsRefusedBeforeTheLogin) {
  FakeBbs bbs(dir_, "synchronet-ftps", "ok");
  ASSERT_FALSE(bbs.Pin().empty());
  ServeFtps(bbs, "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  const ProgramResult fetch = Run({"/FETCH", "MYBBS"});
  EXPECT_EQ(fetch.exitCode, 2);
  EXPECT_NE(fetch.err.find("MYBBS: the download failed"), std::string::npos) << fetch.err;
  EXPECT_TRUE(FilesIn(Dl()).empty());
  EXPECT_FALSE(BaseHoldsMail());
  WriteText(Ul() + "/MYBBS.REP", ReplyPacket(dir_, "reply bytes"));
  const ProgramResult send = Run({"/SEND", "MYBBS"});
  EXPECT_EQ(send.exitCode, 2);
  EXPECT_NE(send.err.find("MYBBS: the upload failed"), std::string::npos) << send.err;
  EXPECT_EQ(FilesIn(Ul()), std::vector<std::string>{"MYBBS.REP"});
  EXPECT_EQ(ReadTextFile(Ul() + "/MYBBS.REP"), ReplyPacket(dir_, "reply bytes"));
  // Neither the password nor a packet went to the wrong server.
  EXPECT_EQ(bbs.Log(), "AUTH TLS\nAUTH TLS\n");
}

}  // namespace
}  // namespace zr::call
