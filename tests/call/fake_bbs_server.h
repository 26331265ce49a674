// Owns starting a fake BBS (tests/call/fake_bbs.py) on 127.0.0.1 for the tests that call
// one, from a child process without a terminal or from the headless program: the server
// process, its port, its certificate's pinned key and its request log (the server ends
// with the object); the directory of a reader set up to call it; and the small process
// and file helpers they need.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zr::call {

// The password the fake takes unless told another.
constexpr const char* kFakeBbsPassword = "s3cr3t-Pa55word";

// Sets `dir` up as the directory of a reader that calls the fake: the folders dl, ul, work
// and home (0700), CONFIG.ZYR naming the first three with Info-ZIP's zip and unzip and the
// user JOHN DOE, and home/.netrc (0600) with the fake's login for 127.0.0.1.
void SetUpCallingReader(const std::string& dir);

// The names in `directory`, sorted.
std::vector<std::string> FilesIn(const std::string& directory);

// The whole file, "" when it cannot be read.
std::string ReadTextFile(const std::string& path);

// The bytes of a reply packet of MYBBS, written into and read back from `dir`: a zip
// archive whose one member MYBBS.MSG holds `text`.
std::string ReplyPacket(const std::string& dir, const std::string& text);

// Starts `argv` in the directory `dir` with the environment `env`, its standard input
// /dev/null and its output into the files `out` and `err`.
pid_t SpawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::string& dir, const std::string& out, const std::string& err);

class FakeBbs {
 public:
  // A server of `kind` for the BBS MYBBS and the user "john", in `mode` (fake_bbs.py says
  // which), its files in `dir`; Port() is "" when it did not start within 10 seconds.
  FakeBbs(const std::string& dir, const std::string& kind, const std::string& mode,
          const std::string& password = kFakeBbsPassword);
  ~FakeBbs();
  FakeBbs(const FakeBbs&) = delete;
  FakeBbs& operator=(const FakeBbs&) = delete;

  const std::string& Port() const { return port_; }
  const std::string& Pin() const { return pin_; }  // vision3-api: the certificate's key
  std::string Log() const { return ReadTextFile(log_); }
  std::string Uploaded() const { return ReadTextFile(log_ + ".rep"); }

 private:
  std::string log_;
  pid_t pid_ = -1;
  std::string port_;
  std::string pin_;
};

}  // namespace zr::call
