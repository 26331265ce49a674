#include "fake_bbs_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace zr::call {

using namespace std::chrono_literals;

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

pid_t SpawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& dir, const std::string& out, const std::string& err) {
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
  const std::string portFile = dir + "/server.port";
  ::unlink(portFile.c_str());
  pid_ = SpawnProcess({"/usr/bin/python3", std::string(ZR_SOURCE_DIR) + "/tests/call/fake_bbs.py",
                       kind, "MYBBS", "john", password, mode, log_},
                      {"PATH=/usr/bin:/bin"}, dir, portFile, dir + "/server.err");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (port_.empty() && std::chrono::steady_clock::now() < deadline) {
    std::istringstream text(ReadTextFile(portFile));
    std::string line;
    if (std::getline(text, line) && !text.eof()) std::istringstream(line) >> port_ >> pin_;
    std::this_thread::sleep_for(20ms);
  }
}

FakeBbs::~FakeBbs() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace zr::call
