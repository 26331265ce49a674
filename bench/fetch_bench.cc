// The fetch rows of the benchmark: a QWK packet of realistic mail (CONTROL.DAT, a large
// MESSAGES.DAT and HEADERS.DAT, deflated by zip) of about 10 MB and 50 MB, served from
// 127.0.0.1 by a server the benchmark starts (bench/fetch_server.py: Synchronet's
// /qwk.ssjs with HTTP Basic, and an FTP server), then, round after round, the curl program
// (`curl -s -o FILE`, the same login from a netrc file) and the reader's client (the
// client /FETCH makes for the network entry, downloading into a file) one after the
// other. Printed: the medians, the reader's speed as a share of curl's (target 0.8), and
// the growth of the reader's peak resident size during its fetch, which must not grow
// with the packet (the body is streamed to the disk).
// Usage:
//   zephyrin_fetch_bench [--sizes 10,50] [--runs 5]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/build_paths.h"
#include "bench/measure.h"
#include "bench/reader_packets.h"
#include "bench/sizes_and_runs.h"
#include "bench/synthetic_messages.h"
#include "net/bbs_client.h"
#include "net/net_entry.h"
#include "net/transfer.h"
#include "platform/file.h"
#include "zip/zip_file.h"

namespace zr::bench {
namespace {

constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench-Pa55word";
constexpr int kTrialMessages = 3000;

// The server of fetch_server.py for one kind, stopped when this goes.
class LoopbackServer {
 public:
  LoopbackServer(const std::string& kind, const std::string& file) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl("/usr/bin/python3", "python3", FetchServerScript(), kind.c_str(), file.c_str(), kUser,
              kPassword, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') port_ += c;
    ::close(fds[0]);
    if (port_.empty()) throw std::runtime_error("the " + kind + " server did not start");
  }
  ~LoopbackServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  const std::string& Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::string port_;
};

// A watcher that lets the transfer run, as the batch's does while no end is asked for.
class LetRun : public net::TransferWatcher {
 public:
  bool Progress(int64_t, int64_t, int64_t, int64_t) override { return true; }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// BENCH.QWK of `count` messages in `root`, made in a child so that the messages held
// while it is zipped never swell this process; its size.
int64_t MakePacket(const std::string& root, int count) {
  const Measurement m = MeasureInChild(
      [&] {
        SyntheticMessages synthetic;
        std::vector<base::MessageRecord> messages;
        messages.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) messages.push_back(synthetic.Next());
        MakeQwkPacket(root, messages);
      },
      [] {});
  if (!m.ok) throw std::runtime_error("the packet could not be made: " + m.error);
  return FileSize(root + "/BENCH.QWK");
}

struct Entry {
  const char* label;
  std::string origin;  // scheme://host:port of the server
  std::string text;    // the network entry
  std::string url;     // what the curl program is given
};

struct Figures {
  std::vector<double> curlWall, curlOwn, ours, ourGrowthKiB, curlPeakKiB;
};

// One round's fetch through the reader's client in a child: libcurl and the server warmed
// up first by a request the server refuses, untimed, as curl's own time leaves out its
// start; then the timed Fetch into the emptied file.
Measurement OurFetch(const net::NetEntry& entry, const std::string& origin,
                     const std::string& target, int64_t size) {
  LetRun watcher;
  return MeasureInChild(
      [&] {
        net::Request warm;
        warm.url = origin + "/warm-up";
        (void)net::Perform(warm, nullptr);
        if (platform::WriteWholeFile(target, {}) != 0) throw std::runtime_error("cannot write");
      },
      [&] {
        std::unique_ptr<net::BbsClient> client =
            net::MakeBbsClient(entry, "BENCH", {kUser, kPassword}, &watcher);
        const net::FetchResult r = client->Fetch(target);
        if (r.status != net::FetchStatus::kPacket || r.bytes != size) {
          throw std::runtime_error("the fetch failed: " + r.message);
        }
      });
}

// The curl program's round: its wall time (process start included) and its own
// time_total, and its peak resident size.
void CurlFetch(const std::string& dir, const std::string& url, const std::string& target,
               int64_t size, Figures& figures) {
  const std::string times = dir + "/curl-times.txt";
  const ProgramRun run = RunProgram({"/usr/bin/curl", "-s", "--netrc-file", dir + "/netrc", "-o",
                                     target, "-w", "%{time_total}", url},
                                    dir, {0}, times);
  if (FileSize(target) != size) throw std::runtime_error("curl fetched a short file");
  double own = 0;
  std::ifstream(times) >> own;
  figures.curlWall.push_back(run.seconds);
  figures.curlOwn.push_back(own);
  figures.curlPeakKiB.push_back(static_cast<double>(run.peakKiB));
}

void CheckWholePacket(const std::string& path) {
  const zip::ZipDirectory directory = zip::ReadZipFile(path);
  if (!directory.error.empty() || !zip::HoldsMembers(directory, {"CONTROL.DAT", "MESSAGES.DAT"})) {
    throw std::runtime_error("the fetched packet is no whole QWK packet: " + directory.error);
  }
}

Figures RunRounds(const std::string& dir, const Entry& e, int64_t size, int runs) {
  const net::NetEntryParse parse = net::ParseNetEntry(e.text);
  if (!parse.entry) throw std::runtime_error("the network entry: " + parse.error);
  const std::string target = dir + "/fetched.qwk";
  Figures figures;
  for (int i = 0; i < runs; ++i) {
    ::unlink(target.c_str());
    CurlFetch(dir, e.url, target, size, figures);
    ::unlink(target.c_str());
    const Measurement m = OurFetch(*parse.entry, e.origin, target, size);
    if (!m.ok) throw std::runtime_error(m.error);
    CheckWholePacket(target);
    figures.ours.push_back(m.seconds);
    figures.ourGrowthKiB.push_back(static_cast<double>(m.peakGrowthKiB));
  }
  ::unlink(target.c_str());
  return figures;
}

void PrintRow(const char* label, int64_t size, const Figures& f) {
  const double mb = static_cast<double>(size) / 1e6;
  const double own = Median(f.curlOwn);
  const double ours = Median(f.ours);
  std::printf(
      "fetch %-4s %6.1f MB  curl %7.4f s (own %7.4f s, %6.0f MB/s)  zephread %7.4f s "
      "(%6.0f MB/s)  speed %.2f of curl's own, %.2f of its run (target 0.8)\n",
      label, mb, Median(f.curlWall), own, mb / own, ours, mb / ours, own / ours,
      Median(f.curlWall) / ours);
  std::printf(
      "fetch %-4s %6.1f MB  peak growth during the fetch %6.0f KiB (worst %.0f)  "
      "curl's whole peak %6.0f KiB\n",
      label, mb, Median(f.ourGrowthKiB),
      *std::max_element(f.ourGrowthKiB.begin(), f.ourGrowthKiB.end()), Median(f.curlPeakKiB));
  std::fflush(stdout);
}

void RunSize(const std::string& dir, int megabytes, double bytesPerMessage, int runs) {
  const std::string root = dir + "/" + std::to_string(megabytes) + "mb";
  std::filesystem::create_directories(root);
  const int count = static_cast<int>(megabytes * 1e6 / bytesPerMessage);
  const std::string packet = root + "/BENCH.QWK";
  const int64_t size = MakePacket(root, count);
  CheckWholePacket(packet);
  std::printf(
      "fetch      %6.1f MB  packet of %d messages (CONTROL.DAT, MESSAGES.DAT, "
      "HEADERS.DAT)\n",
      static_cast<double>(size) / 1e6, count);
  LoopbackServer http("http", packet);
  LoopbackServer ftp("ftp", packet);
  const std::string httpOrigin = "http://127.0.0.1:" + http.Port();
  const std::string ftpOrigin = "ftp://127.0.0.1:" + ftp.Port();
  const Entry entries[] = {
      {"http", httpOrigin, "kind = synchronet-http\nurl = " + httpOrigin + "\n",
       httpOrigin + "/qwk.ssjs"},
      {"ftp", ftpOrigin,
       "kind = synchronet-ftp\nurl = " + ftpOrigin + "\nfetch_path = /BENCH.QWK\n",
       ftpOrigin + "/BENCH.QWK"},
  };
  for (const Entry& e : entries) PrintRow(e.label, size, RunRounds(dir, e, size, runs));
  RemoveTree(root);
}

void Run(const std::vector<int>& sizes, int runs) {
  const std::string dir = MakeTempDirectory();
  {
    std::ofstream netrc(dir + "/netrc");
    netrc << "machine 127.0.0.1 login " << kUser << " password " << kPassword << "\n";
  }
  const std::string trial = dir + "/trial";
  std::filesystem::create_directories(trial);
  const double bytesPerMessage =
      static_cast<double>(MakePacket(trial, kTrialMessages)) / kTrialMessages;
  RemoveTree(trial);
  for (int megabytes : sizes) RunSize(dir, megabytes, bytesPerMessage, runs);
  RemoveTree(dir);
}

}  // namespace
}  // namespace zr::bench

int main(int argc, char** argv) {
  const zr::bench::SizesAndRuns options = zr::bench::ReadSizesAndRuns(argc, argv, {{10, 50}, 5});
  try {
    zr::bench::Run(options.sizes, options.runs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zephyrin_fetch_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
