/*
 * Sets up what a test needs to call a fake BBS: a reader's directory, a packet to upload and a
 * Python server run as a child process. The server's standard output goes to a file, which the
 * constructor polls for the port and pin. The object owns the child: its destructor sends SIGTERM
 * and waits, so the process is reaped before the test goes on.
 */
#include "fake_bbs_server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "settings/reader_config.h"
#include "support/packet_fixture.h"

namespace zr::call {

using namespace std::chrono_literals;

void SetUpCallingReader(const std::string& dir) {
  // mkdir fails on an existing folder, so `dir` must exist without these four. A failed ASSERT
  // leaves only this function; the caller runs on.
  for (const char* sub : {"/dl", "/ul", "/work", "/home"}) {
    ASSERT_EQ(::mkdir((dir + sub).c_str(), 0700), 0);
  }
  settings::ReaderConfig config;
  config.DownloadDir = dir + "/dl";
  config.UploadDir = dir + "/ul";
  config.WorkDir = dir + "/work";
  config.PkzipPath = "/usr/bin/zip";
  config.PkunzipPath = "/usr/bin/unzip";
  config.YourName = "JOHN DOE";
  const settings::ConfigBytes bytes = settings::EncodeConfig(config);
  testing::WriteBytes(dir + "/CONFIG.ZYR", std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const std::string netrc =
      "machine 127.0.0.1 login john password " + std::string(kFakeBbsPassword) + "\n";
  testing::WriteBytes(dir + "/home/.netrc", std::vector<uint8_t>(netrc.begin(), netrc.end()));
  ASSERT_EQ(::chmod((dir + "/home/.netrc").c_str(), 0600), 0);
}

std::vector<std::string> FilesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order; sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReplyPacket(const std::string& dir, const std::string& text) {
  const std::string path = dir + "/reply-packet.zip";
  testing::WriteStoredZip(path, {{"MYBBS.MSG", std::vector<uint8_t>(text.begin(), text.end())}});
  std::string bytes = ReadTextFile(path);
  std::filesystem::remove(path);
  return bytes;
}

pid_t SpawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& dir, const std::string& out, const std::string& err) {
  // These arrays borrow the strings' memory and end in the null that execve needs. Filling them
  // before fork leaves the child little but system calls.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The output files are opened before chdir, so relative names resolve against the parent's
    // directory. _exit skips the parent's exit handlers and buffered output copied by fork.
    if (in < 0 || o < 0 || e < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

FakeBbs::FakeBbs(const std::string& dir, const std::string& kind, const std::string& mode,
                 const std::string& password)
    : log_(dir + "/server.log") {
  // A port file left by an earlier server could otherwise be read before the new child truncates
  // it.
  const std::string portFile = dir + "/server.port";
  ::unlink(portFile.c_str());
  pid_ = SpawnProcess({"/usr/bin/python3", std::string(ZR_SOURCE_DIR) + "/tests/call/fake_bbs.py",
                       kind, "MYBBS", "john", password, mode, log_},
                      {"PATH=/usr/bin:/bin"}, dir, portFile, dir + "/server.err");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (port_.empty() && std::chrono::steady_clock::now() < deadline) {
    std::istringstream text(ReadTextFile(portFile));
    std::string line;
    // Reaching eof means the newline is not written yet, so a partial "54" of "54321" is not taken
    // as the port.
    if (std::getline(text, line) && !text.eof()) std::istringstream(line) >> port_ >> pin_;
    std::this_thread::sleep_for(20ms);
  }
}

FakeBbs::~FakeBbs() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace zr::call
