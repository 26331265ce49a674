// The benchmark program: for each base size, runs every workload on the Zephyrin side
// and the SQLite side on the same synthetic messages and prints the median times, their
// ratio, the files' sizes and the peak memory growth. Usage:
//   zephyrin_bench [--sizes 10000,100000] [--runs 3] [--keep DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/keys.h"
#include "bench/measure.h"
#include "bench/reader_next.h"
#include "bench/sqlite_side.h"
#include "bench/synthetic_messages.h"
#include "bench/zephyrin_side.h"
#include "door/door_message.h"
#include "platform/file.h"

namespace zr::bench {
namespace {

struct Options {
  std::vector<int> sizes = {10000, 100000};
  int runs = 3;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    std::string value = argv[i + 1];
    if (flag == "--sizes") {
      options.sizes.clear();
      for (size_t start = 0; start <= value.size();) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        options.sizes.push_back(std::atoi(value.substr(start, comma - start).c_str()));
        start = comma + 1;
      }
    } else if (flag == "--runs") {
      options.runs = std::max(1, std::atoi(value.c_str()));
    }
  }
  return options;
}

struct Summary {
  double seconds = 0;
  int64_t peakKiB = 0;
  std::string error;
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

std::string BuildKeyFor(const base::MessageRecord& record, int index) {
  return base::BuildKey(record, index);
}

void PrintRow(const char* workload, int n, const Summary& z, const Summary& q, int64_t zBytes,
              int64_t qBytes) {
  if (!z.error.empty() || !q.error.empty()) {
    std::printf("%-26s %7d  failed: %s%s\n", workload, n, z.error.c_str(), q.error.c_str());
    return;
  }
  double ratio = q.seconds > 0 ? z.seconds / q.seconds : 0;
  std::printf("%-26s %7d %10.4f %10.4f %7.2f %12lld %12lld %9lld %9lld\n", workload, n, z.seconds,
              q.seconds, ratio, static_cast<long long>(zBytes), static_cast<long long>(qBytes),
              static_cast<long long>(z.peakKiB), static_cast<long long>(q.peakKiB));
  std::fflush(stdout);
}

void RunSize(int n, int runs) {
  const std::string dir = MakeTempDirectory();
  const std::string refBase = dir + "/REF";
  const std::string refDb = dir + "/ref.db";
  const std::string workBase = dir + "/WORK";
  const std::string workDb = dir + "/work.db";
  const std::string mailFile = dir + "/BENCH.ml";

  std::vector<base::MessageRecord> messages;
  SyntheticMessages generator(42);
  int64_t textBytes = 0;
  for (int i = 0; i < n; ++i) {
    messages.push_back(generator.Next());
    textBytes += static_cast<int64_t>(messages.back().Text.size()) + 165;
  }
  std::vector<uint8_t> mail;
  for (const auto& m : messages) door::AppendDoorMessage(mail, m, door::HeaderForm::Long);
  platform::WriteWholeFile(mailFile, mail);

  auto removeBase = [](const std::string& name) {
    platform::RemoveFile(name + ".DAT");
    platform::RemoveFile(name + ".IX");
    platform::RemoveFile(name + ".DIA");
  };
  auto copyBase = [&] {
    removeBase(workBase);
    CopyFile(refBase + ".DAT", workBase + ".DAT");
    CopyFile(refBase + ".IX", workBase + ".IX");
    CopyFile(refDb, workDb);
  };

  // 1. import: add every message with its keys, then commit to disk.
  Summary zImport = Median(
      runs, [&] { removeBase(refBase); },
      [&] {
        ZephyrinSide z(refBase);
        z.Open();
        z.Import(messages);
        z.Close();
      });
  Summary qImport = Median(
      runs, [] {},
      [&] {
        SqliteSide q(refDb, BuildKeyFor);
        q.Create();
        q.Import(messages);
      });
  const int64_t zBytes = ZephyrinSide(refBase).FileBytes();
  const int64_t qBytes = FileSize(refDb);
  PrintRow("1 import", n, zImport, qImport, zBytes, qBytes);

  // 2. the whole import path from a door mail file on disk.
  Summary zMail = Median(
      runs, [&] { removeBase(workBase); },
      [&] {
        ZephyrinSide z(workBase);
        z.Open();
        z.ImportMailFile(mailFile, "BENCH");
        z.Close();
      });
  Summary qMail = Median(
      runs, [] {},
      [&] {
        std::vector<uint8_t> bytes;
        platform::ReadWholeFile(mailFile, bytes);
        door::DoorMessageReader reader(bytes, door::HeaderForm::Detect);
        std::vector<base::MessageRecord> batch;
        base::MessageRecord record;
        SqliteSide q(workDb, BuildKeyFor);
        q.Create();
        while (reader.Next(record) == door::ReadStatus::Message) {
          record.BbsId = "BENCH";
          batch.push_back(record);
        }
        q.Import(batch);
      });
  PrintRow("2 import mail file", n, zMail, qMail,
           FileSize(workBase + ".DAT") + FileSize(workBase + ".IX"), FileSize(workDb));

  // 3. a sequential search that matches nothing.
  const std::string noSubject = "NO SUCH SUBJECT ANYWHERE";
  std::unique_ptr<ZephyrinSide> z;
  std::unique_ptr<SqliteSide> q;
  Summary zScan = Median(
      runs, [&] { z = std::make_unique<ZephyrinSide>(refBase), z->Open(); },
      [&] { z->ScanSubject(noSubject); });
  Summary qScan = Median(
      runs, [&] { q = std::make_unique<SqliteSide>(refDb, BuildKeyFor), q->Open(); },
      [&] { q->ScanSubject(noSubject); });
  PrintRow("3 sequential search", n, zScan, qScan, zBytes, qBytes);

  // 3a. the reader's text search over the whole base, finding nothing: it reads every
  // text, and is held to at most twice the header scan of 3.
  const std::string noWord = "xylophonequartet";
  Summary zText = Median(
      runs, [&] { z = std::make_unique<ZephyrinSide>(refBase), z->Open(); },
      [&] { z->SearchText(noWord); });
  Summary qText = Median(
      runs, [&] { q = std::make_unique<SqliteSide>(refDb, BuildKeyFor), q->Open(); },
      [&] { q->SearchText(noWord); });
  PrintRow("3a text search, no match", n, zText, qText, zBytes, qBytes);
  if (zText.error.empty() && zScan.error.empty() && zScan.seconds > 0)
    std::printf("%-26s %7d %10.2f x the sequential search of 3 (target: at most 2)\n",
                "3a text search / 3", n, zText.seconds / zScan.seconds);

  // 4. a keyed walk over one BBS and conference, headers only.
  const std::string bbs = SyntheticMessages::BbsIds()[0];
  const std::string conference = SyntheticMessages::Conferences()[0];
  Summary zWalk = Median(
      runs, [&] { z = std::make_unique<ZephyrinSide>(refBase), z->Open(); },
      [&] { z->WalkConference(bbs, conference); });
  Summary qWalk = Median(
      runs, [&] { q = std::make_unique<SqliteSide>(refDb, BuildKeyFor), q->Open(); },
      [&] { q->WalkConference(bbs, conference); });
  PrintRow("4 keyed walk", n, zWalk, qWalk, zBytes, qBytes);

  // 5. a read-flag rewrite of every tenth message.
  std::vector<store::RecordRef> refs;
  Summary zRewrite = Median(
      runs,
      [&] {
        copyBase();
        z = std::make_unique<ZephyrinSide>(workBase);
        z->Open();
        refs = z->EveryTenthRecord();
      },
      [&] { z->RewriteReadFlags(refs); });
  Summary qRewrite = Median(
      runs,
      [&] {
        copyBase();
        q = std::make_unique<SqliteSide>(workDb, BuildKeyFor);
        q->Open();
      },
      [&] { q->RewriteEveryTenth(); });
  PrintRow("5 flag rewrite 10%", n, zRewrite, qRewrite, zBytes, qBytes);

  // 6. pack: reorganise the whole base and rebuild every index.
  Summary zPack = Median(
      runs,
      [&] {
        copyBase();
        z = std::make_unique<ZephyrinSide>(workBase);
        z->Open();
      },
      [&] { z->Pack(); });
  Summary qPack = Median(
      runs,
      [&] {
        copyBase();
        q = std::make_unique<SqliteSide>(workDb, BuildKeyFor);
        q->Open();
      },
      [&] { q->Pack(); });
  PrintRow("6 pack", n, zPack, qPack, zBytes, qBytes);

  // 7. open an existing base and make the first keyed search.
  Summary zOpen = Median(
      runs, [] {}, [&] { ZephyrinSide(refBase).FirstKeyed(bbs); });
  Summary qOpen = Median(
      runs, [] {},
      [&] {
        base::MessageRecord probe;
        probe.BbsId = bbs;
        SqliteSide side(refDb, BuildKeyFor);
        side.Open();
        side.FirstKeyed(base::BuildKey(probe, 1).substr(0, 4));
      });
  PrintRow("7 open + first search", n, zOpen, qOpen, zBytes, qBytes);

  // 8. the reader's Next, from the key to the finished screen: the time of many steps less
  // the time of a few, so that opening the reader does not count.
  constexpr int kFewSteps = 10, kManySteps = 1010;
  Summary few = Median(
      runs, [] {}, [&] { ReadWithNextSteps(refBase, kFewSteps); });
  Summary many = Median(
      runs, [] {}, [&] { ReadWithNextSteps(refBase, kManySteps); });
  if (few.error.empty() && many.error.empty())
    std::printf("%-26s %7d %10.3f ms per message (no SQLite counterpart)\n", "8 reader Next", n,
                (many.seconds - few.seconds) * 1000.0 / (kManySteps - kFewSteps));
  else
    std::printf("%-26s %7d  failed: %s%s\n", "8 reader Next", n, few.error.c_str(),
                many.error.c_str());

  DiskReference disk = MeasureDisk(dir, textBytes);
  std::printf("%-26s %7d  write %.4f s, read back %.4f s (%lld bytes)\n", "disk reference", n,
              disk.writeSeconds, disk.readSeconds, static_cast<long long>(textBytes));
  RemoveTree(dir);
}

}  // namespace
}  // namespace zr::bench

int main(int argc, char** argv) {
  zr::bench::Options options = zr::bench::ParseOptions(argc, argv);
  std::printf("cores: %u, runs per figure: %d (median)\n", std::thread::hardware_concurrency(),
              options.runs);
  std::printf("%-26s %7s %10s %10s %7s %12s %12s %9s %9s\n", "workload", "N", "zephyrin s",
              "sqlite s", "ratio", "zephyrin B", "sqlite B", "z peak KiB", "s peak KiB");
  for (int n : options.sizes) zr::bench::RunSize(n, options.runs);
  return 0;
}
