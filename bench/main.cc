// The benchmark program: for each base size, runs every workload on the Zephyrin side and
// on three peers (SQLite as shipped, SQLite tuned, LMDB) over the same synthetic messages,
// plus the references that bound what any engine can do on this disk, and prints the
// median times, the ratios, the peak memory growth and the growth of time per message.
// Usage: zephyrin_bench --help
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/keys.h"
#include "bench/build_paths.h"
#include "bench/editor_typing.h"
#include "bench/lmdb_side.h"
#include "bench/measure.h"
#include "bench/packet_import.h"
#include "bench/reader_next.h"
#include "bench/reader_packets.h"
#include "bench/sqlite_side.h"
#include "bench/synthetic_messages.h"
#include "bench/zephyrin_side.h"
#include "door/door_message.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "store/store_types.h"

namespace zr::bench {
namespace {

constexpr const char* kUsage =
    "usage: zephyrin_bench [--sizes N,N...] [--runs R]\n"
    "  Runs every workload on Zephyrin, SQLite (as shipped and tuned) and LMDB over the same\n"
    "  synthetic messages, with the references (write, grep, copy, unzip), and prints the\n"
    "  median times, the ratios, the peak memory growth and the growth of time per message.\n"
    "  --sizes N,N...  the base sizes, in messages (default 10000,100000)\n"
    "  --runs R        runs per figure, the median is printed (default 3)\n"
    "  --help          prints this and ends\n"
    "  The store files go to a directory of their own in /tmp: about 2.5 GB a copy at 1,000,000.\n";

struct Options {
  std::vector<int> sizes = {10000, 100000};
  int runs = 3;
  bool help = false;
  std::string error;
};

bool ParseCount(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 1 || v > 100000000) return false;
  value = static_cast<int>(v);
  return true;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc && options.error.empty(); ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    if (flag != "--sizes" && flag != "--runs") {
      options.error = "unknown option " + flag;
    } else if (i + 1 == argc) {
      options.error = flag + " needs a value";
    } else if (const std::string value = argv[++i]; flag == "--runs") {
      if (!ParseCount(value, options.runs)) options.error = "--runs wants a count: " + value;
    } else {
      options.sizes.clear();
      for (size_t start = 0; start <= value.size() && options.error.empty();) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        int size = 0;
        if (ParseCount(value.substr(start, comma - start), size))
          options.sizes.push_back(size);
        else
          options.error = "--sizes wants counts separated by commas: " + value;
        start = comma + 1;
      }
    }
  }
  return options;
}

struct Summary {
  double seconds = 0;
  int64_t peakKiB = 0;
  std::string error;
  bool Ok() const { return error.empty(); }
};

Summary Median(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  Summary s;
  for (int i = 0; i < runs; ++i) {
    Measurement m = MeasureInChild(prepare, work);
    if (!m.ok) {
      s.error = m.error;
      return s;
    }
    times.push_back(m.seconds);
    s.peakKiB = std::max(s.peakKiB, m.peakGrowthKiB);
  }
  std::sort(times.begin(), times.end());
  s.seconds = times[times.size() / 2];
  return s;
}

// An outside program's median time and highest peak resident size.
Summary MedianProgram(int runs, const std::function<void()>& prepare,
                      const std::vector<std::string>& argv, const std::string& directory,
                      std::initializer_list<int> okCodes = {0}) {
  std::vector<double> times;
  Summary s;
  try {
    for (int i = 0; i < runs; ++i) {
      prepare();
      ProgramRun run = RunProgram(argv, directory, okCodes);
      times.push_back(run.seconds);
      s.peakKiB = std::max(s.peakKiB, run.peakKiB);
    }
  } catch (const std::exception& e) {
    s.error = e.what();
    return s;
  }
  std::sort(times.begin(), times.end());
  s.seconds = times[times.size() / 2];
  return s;
}

std::string BuildKeyFor(const base::MessageRecord& record, int index) {
  return base::BuildKey(record, index);
}

enum PeerKind { kSqlite, kSqliteTuned, kLmdb, kPeerCount };
constexpr const char* kPeerNames[kPeerCount] = {"sqlite", "sqlite tuned", "lmdb"};
using PeerSummaries = std::array<Summary, kPeerCount>;

// The bytes of Zephyrin's page cache: its default number of page buffers of up to 3373
// bytes each. The tuned SQLite gets a cache of the same size.
constexpr int64_t kPageCacheKiB = int64_t{store::kDefaultPageBuffers} * 3373 / 1024;

// The store files of every side at one base size.
struct Layout {
  explicit Layout(int64_t recordBytes)
      : dir(MakeTempDirectory()), lmdbMapBytes(4 * recordBytes + (int64_t{256} << 20)) {}
  std::string dir;
  int64_t lmdbMapBytes;
  std::string refBase = dir + "/REF";
  std::string workBase = dir + "/WORK";
  std::string mailFile = dir + "/BENCH.ml";

  std::string PeerPath(PeerKind kind, bool work) const {
    static constexpr const char* kFiles[kPeerCount] = {"sqlite.db", "tuned.db", "lmdb.mdb"};
    return dir + (work ? "/work-" : "/ref-") + kFiles[kind];
  }
  std::unique_ptr<Peer> MakePeer(PeerKind kind, bool work) const {
    const std::string path = PeerPath(kind, work);
    switch (kind) {
      case kSqlite:
        return std::make_unique<SqliteSide>(path, BuildKeyFor);
      case kSqliteTuned:
        return std::make_unique<SqliteSide>(path, BuildKeyFor, SqliteTuning{true, kPageCacheKiB});
      default:
        return std::make_unique<LmdbSide>(path, BuildKeyFor, lmdbMapBytes);
    }
  }
};

// Runs one workload on every peer: `prepare` (untimed) gives the peer to work on.
PeerSummaries MeasurePeers(int runs, const std::function<std::unique_ptr<Peer>(PeerKind)>& prepare,
                           const std::function<void(Peer&)>& work) {
  PeerSummaries out;
  for (int k = 0; k < kPeerCount; ++k) {
    std::unique_ptr<Peer> peer;
    out[k] = Median(
        runs, [&] { peer = prepare(static_cast<PeerKind>(k)); }, [&] { work(*peer); });
  }
  return out;
}

struct Reference {
  const char* name = "";
  Summary figure;  // seconds 0: the workload has no reference
};

// Zephyrin's time per message, by workload and base size, for the growth table.
std::map<std::string, std::map<int, double>>& PerMessage() {
  static std::map<std::string, std::map<int, double>> times;
  return times;
}

double Ratio(double a, double b) {
  return b > 0 ? a / b : 0;
}

void PrintHeader() {
  std::printf("%-22s %7s %9s %9s %9s %9s  %6s %6s %6s %6s  %-12s %8s %6s  %9s %9s\n", "workload",
              "N", "zephyrin", "sqlite", "tuned", "lmdb", "z/best", "z/sql", "z/tune", "z/lmdb",
              "reference", "ref s", "z/ref", "z peakKiB", "best KiB");
}

int BestPeer(const PeerSummaries& peers) {
  int best = -1;
  for (int k = 0; k < kPeerCount; ++k)
    if (peers[k].Ok() && (best < 0 || peers[k].seconds < peers[best].seconds)) best = k;
  return best;
}

void PrintRow(const char* workload, int n, const Summary& z, const PeerSummaries& peers,
              const Reference& ref = {}) {
  std::string errors = z.error;
  for (const Summary& p : peers) errors += p.error;
  if (!errors.empty()) {
    std::printf("%-22s %7d  failed: %s\n", workload, n, errors.c_str());
    std::fflush(stdout);
    return;
  }
  PerMessage()[workload][n] = z.seconds / n;
  const int best = BestPeer(peers);
  std::printf("%-22s %7d %9.4f %9.4f %9.4f %9.4f  %6.2f %6.2f %6.2f %6.2f  %-12s", workload, n,
              z.seconds, peers[kSqlite].seconds, peers[kSqliteTuned].seconds, peers[kLmdb].seconds,
              Ratio(z.seconds, peers[best].seconds), Ratio(z.seconds, peers[kSqlite].seconds),
              Ratio(z.seconds, peers[kSqliteTuned].seconds), Ratio(z.seconds, peers[kLmdb].seconds),
              ref.name);
  if (ref.figure.seconds > 0)
    std::printf(" %8.4f %6.2f", ref.figure.seconds, Ratio(z.seconds, ref.figure.seconds));
  else
    std::printf(" %8s %6s", "-", "-");
  std::printf("  %9lld %9lld\n", static_cast<long long>(z.peakKiB),
              static_cast<long long>(peers[best].peakKiB));
  std::fflush(stdout);
}

// A packet import through the program itself (row 8 and 8q): zephread /IMPORT BENCH on a
// fresh base with the packet `packet` in the download directory, against unzip of the same
// packet plus the best peer's import of the same messages.
void MeasurePacketRow(const char* workload, const char* boundLine, int n, int runs,
                      const ReaderDirectory& reader, const std::string& packet,
                      const std::string& scratch, const PeerSummaries& peerImport) {
  const std::string name = std::filesystem::path(packet).filename().string();
  Summary zPacket = MedianProgram(
      runs,
      [&] {
        for (const char* file :
             {"MESSAGES.DAT", "MESSAGES.IX", "MESSAGES.LCK", "BBS.LST", "BENCH.CNF", "BENCH.QCN"})
          platform::RemoveFile(reader.dir + "/" + file);
        CopyFile(packet, reader.download + "/" + name);
      },
      {ZephreadProgram(), "/IMPORT", "BENCH"}, reader.dir);
  Reference unzip{"unzip", MedianProgram(
                               runs, [&] { std::filesystem::remove_all(scratch); },
                               {"/usr/bin/unzip", "-qq", "-o", packet, "-d", scratch}, reader.dir)};
  std::filesystem::remove_all(scratch);
  PrintRow(workload, n, zPacket, peerImport, unzip);
  if (zPacket.Ok() && unzip.figure.Ok() && BestPeer(peerImport) >= 0) {
    const double bound = unzip.figure.seconds + peerImport[BestPeer(peerImport)].seconds;
    std::printf("%-22s %7d  zephread %.4f s, peak %lld KiB; unzip + %s import %.4f s; ratio %.2f\n",
                boundLine, n, zPacket.seconds, static_cast<long long>(zPacket.peakKiB),
                kPeerNames[BestPeer(peerImport)], bound, Ratio(zPacket.seconds, bound));
    std::fflush(stdout);
  }
}

void RunSize(int n, int runs) {
  std::vector<base::MessageRecord> messages;
  SyntheticMessages generator(42);
  int64_t recordBytes = 0;
  for (int i = 0; i < n; ++i) {
    messages.push_back(generator.Next());
    recordBytes += static_cast<int64_t>(messages.back().Text.size()) + 165;
  }
  const Layout layout(recordBytes);
  {
    std::vector<uint8_t> mail;
    for (const auto& m : messages) door::AppendDoorMessage(mail, m, door::HeaderForm::Long);
    platform::WriteWholeFile(layout.mailFile, mail);
  }

  auto removeBase = [](const std::string& name) {
    platform::RemoveFile(name + ".DAT");
    platform::RemoveFile(name + ".IX");
    platform::RemoveFile(name + ".DIA");
  };
  auto workCopy = [&] {
    removeBase(layout.workBase);
    CopyFile(layout.refBase + ".DAT", layout.workBase + ".DAT");
    CopyFile(layout.refBase + ".IX", layout.workBase + ".IX");
  };
  auto peerWorkCopy = [&](PeerKind kind) {
    layout.MakePeer(kind, false)->CopyTo(layout.PeerPath(kind, true));
    std::unique_ptr<Peer> peer = layout.MakePeer(kind, true);
    peer->Open();
    return peer;
  };
  auto openRefPeer = [&](PeerKind kind) {
    std::unique_ptr<Peer> peer = layout.MakePeer(kind, false);
    peer->Open();
    return peer;
  };

  // 1. import: add every message with its keys, then commit to disk.
  Summary zImport = Median(
      runs, [&] { removeBase(layout.refBase); },
      [&] {
        ZephyrinSide z(layout.refBase);
        z.Open();
        z.Import(messages);
        z.Close();
      });
  PeerSummaries pImport = MeasurePeers(
      runs, [&](PeerKind kind) { return layout.MakePeer(kind, false); },
      [&](Peer& p) {
        p.Create();
        p.Import(messages);
      });
  const int64_t zBytes = ZephyrinSide(layout.refBase).FileBytes();
  Reference write{"write", {}};
  write.figure.seconds = MeasureWrite(layout.dir, zBytes);
  PrintRow("1 import", n, zImport, pImport, write);

  // 2. the whole import path from a door mail file on disk.
  Summary zMail = Median(
      runs, [&] { removeBase(layout.workBase); },
      [&] {
        ZephyrinSide z(layout.workBase);
        z.Open();
        z.ImportMailFile(layout.mailFile, "BENCH");
        z.Close();
      });
  PeerSummaries pMail = MeasurePeers(
      runs, [&](PeerKind kind) { return layout.MakePeer(kind, true); },
      [&](Peer& p) {
        std::vector<uint8_t> bytes;
        platform::ReadWholeFile(layout.mailFile, bytes);
        door::DoorMessageReader reader(bytes, door::HeaderForm::Detect);
        std::vector<base::MessageRecord> batch;
        base::MessageRecord record;
        while (reader.Next(record) == door::ReadStatus::Message) {
          record.BbsId = "BENCH";
          batch.push_back(record);
        }
        p.Create();
        p.Import(batch);
      });
  PrintRow("2 import mail file", n, zMail, pMail, write);

  // 3. a sequential search that matches nothing.
  const std::string noSubject = "NO SUCH SUBJECT ANYWHERE";
  std::unique_ptr<ZephyrinSide> z;
  Summary zScan = Median(
      runs, [&] { z = std::make_unique<ZephyrinSide>(layout.refBase), z->Open(); },
      [&] { z->ScanSubject(noSubject); });
  PeerSummaries pScan = MeasurePeers(runs, openRefPeer, [&](Peer& p) { p.ScanSubject(noSubject); });
  Reference grep{
      "grep -c DAT",
      MedianProgram(runs, [] {}, {"/usr/bin/grep", "-c", noSubject, layout.refBase + ".DAT"},
                    layout.dir, {1})};
  PrintRow("3 sequential search", n, zScan, pScan, grep);

  // 3a. the reader's text search over the whole base, finding nothing: it reads every
  // text, and is held to at most twice the header scan of 3.
  const std::string noWord = "xylophonequartet";
  Summary zText = Median(
      runs, [&] { z = std::make_unique<ZephyrinSide>(layout.refBase), z->Open(); },
      [&] { z->SearchText(noWord); });
  PeerSummaries pText = MeasurePeers(runs, openRefPeer, [&](Peer& p) { p.SearchText(noWord); });
  PrintRow("3a text search", n, zText, pText);
  if (zText.Ok() && zScan.Ok() && zScan.seconds > 0)
    std::printf("%-22s %7d  %.2f x the sequential search of 3 (target: at most 2)\n",
                "  text search / 3", n, zText.seconds / zScan.seconds);

  // 4. a keyed walk over one BBS and conference, headers only.
  const std::string bbs = SyntheticMessages::BbsIds()[0];
  const std::string conference = SyntheticMessages::Conferences()[0];
  Summary zWalk = Median(
      runs, [&] { z = std::make_unique<ZephyrinSide>(layout.refBase), z->Open(); },
      [&] { z->WalkConference(bbs, conference); });
  PeerSummaries pWalk =
      MeasurePeers(runs, openRefPeer, [&](Peer& p) { p.WalkConference(bbs, conference); });
  PrintRow("4 keyed walk", n, zWalk, pWalk);

  // 5. a read-flag rewrite of every tenth message.
  std::vector<store::RecordRef> refs;
  Summary zRewrite = Median(
      runs,
      [&] {
        workCopy();
        z = std::make_unique<ZephyrinSide>(layout.workBase);
        z->Open();
        refs = z->EveryTenthRecord();
      },
      [&] { z->RewriteReadFlags(refs); });
  PeerSummaries pRewrite =
      MeasurePeers(runs, peerWorkCopy, [&](Peer& p) { p.RewriteEveryTenth(); });
  PrintRow("5 flag rewrite 10%", n, zRewrite, pRewrite);

  // 6. pack: reorganise the whole base and rebuild every index.
  Summary zPack = Median(
      runs,
      [&] {
        workCopy();
        z = std::make_unique<ZephyrinSide>(layout.workBase);
        z->Open();
      },
      [&] { z->Pack(); });
  PeerSummaries pPack = MeasurePeers(runs, peerWorkCopy, [&](Peer& p) { p.Pack(); });
  Reference copy{"copy DAT+IX",
                 Median(
                     runs, [&] { removeBase(layout.workBase); }, [&] { workCopy(); })};
  PrintRow("6 pack", n, zPack, pPack, copy);

  // 7. open an existing base and make the first keyed search.
  base::MessageRecord probe;
  probe.BbsId = bbs;
  const std::string firstKey = base::BuildKey(probe, 1).substr(0, 4);
  Summary zOpen = Median(
      runs, [] {}, [&] { ZephyrinSide(layout.refBase).FirstKeyed(bbs); });
  PeerSummaries pOpen = MeasurePeers(
      runs, [&](PeerKind kind) { return layout.MakePeer(kind, false); },
      [&](Peer& p) {
        p.Open();
        p.FirstKeyed(firstKey);
      });
  PrintRow("7 open + first search", n, zOpen, pOpen);

  // 8. end to end: the program's own batch import of the zipped packet (unzip, listing,
  // mail file, base, flush), against unzip alone and the peers' import of the mail file.
  // 8q. the same messages as a QWK packet with HEADERS.DAT.
  try {
    const ReaderDirectory reader = MakeReaderDirectory(layout.dir);
    const std::string unzipped = layout.dir + "/unzipped";
    MeasurePacketRow("8 packet import", "  packet vs bound", n, runs, reader,
                     MakeDoorPacket(layout.dir, layout.mailFile), unzipped, pMail);
    MeasurePacketRow("8q QWK packet import", "  QWK vs bound", n, runs, reader,
                     MakeQwkPacket(layout.dir, messages), unzipped, pMail);
  } catch (const std::exception& e) {
    std::printf("%-22s %7d  failed: %s\n", "8 packet import", n, e.what());
  }

  // 9. the reader's Next, from the key to the finished screen: the time of many steps less
  // the time of a few, so that opening the reader does not count.
  constexpr int kFewSteps = 10, kManySteps = 1010;
  Summary few = Median(
      runs, [] {}, [&] { ReadWithNextSteps(layout.refBase, kFewSteps); });
  Summary many = Median(
      runs, [] {}, [&] { ReadWithNextSteps(layout.refBase, kManySteps); });
  if (few.Ok() && many.Ok())
    std::printf("%-22s %7d %9.3f ms per message (no peer counterpart)\n", "9 reader Next", n,
                (many.seconds - few.seconds) * 1000.0 / (kManySteps - kFewSteps));
  else
    std::printf("%-22s %7d  failed: %s%s\n", "9 reader Next", n, few.error.c_str(),
                many.error.c_str());

  // 10. the program's packet import without the archiver (mail file and report,
  // duplicates checked, durable points) in normal and in safe mode: the safe mode's price.
  const std::string packetDir = layout.dir + "/packet";
  platform::MakeDirectory(packetDir);
  auto preparePacket = [&] {
    removeBase(layout.workBase);
    CopyFile(layout.mailFile, packetDir + "/BENCH.ml");
  };
  Summary normalImport = Median(runs, preparePacket, [&] {
    ImportPacketWithoutArchiver(layout.workBase, packetDir, "BENCH", false);
  });
  Summary safeImport = Median(runs, preparePacket, [&] {
    ImportPacketWithoutArchiver(layout.workBase, packetDir, "BENCH", true);
  });
  if (normalImport.Ok() && safeImport.Ok())
    std::printf("%-22s %7d  normal %.3f s, safe %.3f s, safe/normal %.2f\n", "10 safe mode", n,
                normalImport.seconds, safeImport.seconds,
                safeImport.seconds / normalImport.seconds);
  else
    std::printf("%-22s %7d  failed: %s%s\n", "10 safe mode", n, normalImport.error.c_str(),
                safeImport.error.c_str());

  std::printf("%-22s %7d  zephyrin %lld, sqlite %lld, sqlite tuned %lld, lmdb %lld\n",
              "  bytes on disk", n, static_cast<long long>(zBytes),
              static_cast<long long>(layout.MakePeer(kSqlite, false)->FileBytes()),
              static_cast<long long>(layout.MakePeer(kSqliteTuned, false)->FileBytes()),
              static_cast<long long>(layout.MakePeer(kLmdb, false)->FileBytes()));
  std::fflush(stdout);
  RemoveTree(layout.dir);
}

// Time per message at the largest size over that at 100,000 (or the smallest size).
void PrintGrowth(const std::vector<int>& sizes) {
  if (sizes.size() < 2) return;
  const int largest = *std::max_element(sizes.begin(), sizes.end());
  const bool has100k = std::find(sizes.begin(), sizes.end(), 100000) != sizes.end();
  const int base =
      has100k && largest != 100000 ? 100000 : *std::min_element(sizes.begin(), sizes.end());
  if (base == largest) return;
  std::printf("\ngrowth: zephyrin's time per message at N = %d over that at N = %d\n", largest,
              base);
  for (const auto& [workload, times] : PerMessage()) {
    auto big = times.find(largest), small = times.find(base);
    if (big != times.end() && small != times.end())
      std::printf("  %-22s %6.2f\n", workload.c_str(), Ratio(big->second, small->second));
  }
}

}  // namespace
}  // namespace zr::bench

int main(int argc, char** argv) {
  zr::bench::Options options = zr::bench::ParseOptions(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "zephyrin_bench: %s\n%s", options.error.c_str(), zr::bench::kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(zr::bench::kUsage, stdout);
    return 0;
  }
  std::printf("cores: %u, runs per figure: %d (median); seconds; ratios are zephyrin / peer\n",
              std::thread::hardware_concurrency(), options.runs);
  zr::bench::PrintHeader();
  for (int n : options.sizes) zr::bench::RunSize(n, options.runs);
  zr::bench::PrintEditorRow(options.runs);
  zr::bench::PrintGrowth(options.sizes);
  return 0;
}
