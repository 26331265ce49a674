// The thread index's rows of the benchmark: a base of synthetic mail of realistic thread
// shape (a third of the messages are replies, each to one of the 5,000 messages before it,
// the nearer the likelier, so that a busy thread keeps drawing replies and grows to hundreds;
// half of the messages carry a Message-ID, replies to them an In-Reply-To, every reply its
// Reference), then
//   import  the adds of every message (flushed every 10,000) with the thread index and
//           without it (its files blocked, so the base keeps none)
//   pack    a pack of the same base with and without the index (the rebuild included)
//   size    the thread files against MESSAGES.DAT
//   rebuild the index rebuilt from the base, against the pack without it
//   tree    the thread window's tree for 1,000 messages picked at random: median, worst
// Usage:
//   zephyrin_thread_bench [--sizes 100000,1000000] [--runs 1]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/kludge_lines.h"
#include "base/message_base.h"
#include "base/pack.h"
#include "base/thread_tree.h"
#include "bench/measure.h"
#include "bench/sizes_and_runs.h"
#include "bench/synthetic_messages.h"
#include "platform/file.h"

namespace zr::bench {
namespace {

constexpr int kFlushEvery = 10000;
constexpr int kTreeSamples = 1000;
constexpr size_t kReplyWindow = 5000;

class QuietReporter : public base::Reporter {
 public:
  void ShowStatus(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowBusy(const std::string&) override {}
  void CloseBusy() override {}
  [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }
};

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes `count` threaded messages, encoded as stored, to `path` (length-prefixed), so
// that the timed adds read them back instead of making them.
void WriteThreadedMail(const std::string& path, int count) {
  SyntheticMessages synthetic(27);
  std::mt19937_64 random(2027);
  struct Known {
    std::string bbs, conference, number;
    bool hasId;
  };
  std::vector<Known> known;
  known.reserve(static_cast<size_t>(count));
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  for (int i = 0; i < count; ++i) {
    base::MessageRecord r = synthetic.Next();
    std::string kludges;
    const bool hasId = random() % 2 == 0;
    if (hasId) kludges += base::MakeKludgeLine("Message-ID", "<" + std::to_string(i) + "@bench>");
    if (i > 0 && random() % 3 == 0) {
      // Log-uniform over the window: most replies answer what came just before, so that
      // busy conversations grow to hundreds of messages.
      const double u = std::uniform_real_distribution<double>(0, 1)(random);
      const size_t back = static_cast<size_t>(std::exp(u * std::log(double{kReplyWindow}))) - 1;
      const size_t parent = known.size() - 1 - std::min(back, known.size() - 1);
      const Known& p = known[parent];
      r.BbsId = p.bbs;
      r.Conference = p.conference;
      r.Reference = p.number;
      if (p.hasId) {
        kludges += base::MakeKludgeLine("In-Reply-To", "<" + std::to_string(parent) + "@bench>");
      }
    } else {
      r.Reference = "0";
    }
    std::vector<uint8_t> text(kludges.begin(), kludges.end());
    text.insert(text.end(), r.Text.begin(), r.Text.end());
    if (text.size() > base::kMaxTextLength) {
      text.resize(base::kMaxTextLength);
      text.back() = base::kEndOfText;
    }
    r.SetText(std::move(text));
    known.push_back({r.BbsId, r.Conference, r.Number, hasId});
    const std::vector<uint8_t> bytes = base::EncodeRecord(r);
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    std::fwrite(&size, sizeof size, 1, out);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
  }
  std::fclose(out);
}

void ForEachMail(const std::string& path,
                 const std::function<void(const base::MessageRecord&)>& f) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<uint8_t> bytes;
  base::MessageRecord record;
  uint32_t size = 0;
  while (std::fread(&size, sizeof size, 1, in) == 1) {
    bytes.resize(size);
    if (std::fread(bytes.data(), 1, size, in) != size) break;
    if (base::DecodeRecord(bytes, record)) f(record);
  }
  std::fclose(in);
}

// A directory in the place of the thread index's data file: the base cannot keep one.
void BlockThreadIndex(const std::string& baseName) {
  ::mkdir(store::StoreFileName(base::ThreadIndexName(baseName), "DAT").c_str(), 0700);
}

void Import(const std::string& baseName, const std::string& mail, QuietReporter& reporter) {
  base::MessageBase base(&reporter);
  base.Init({"/BASENAME", baseName});
  base.Open();
  int added = 0;
  ForEachMail(mail, [&](const base::MessageRecord& r) {
    if (base.Add(r) == 0) throw std::runtime_error("add failed");
    if (++added % kFlushEvery == 0) base.Flush();
  });
  base.Close();
}

void CopyBase(const std::string& from, const std::string& to, bool withThreads) {
  for (const char* ext : {"DAT", "IX"}) {
    CopyFile(store::StoreFileName(from, ext), store::StoreFileName(to, ext));
    if (withThreads) {
      CopyFile(store::StoreFileName(base::ThreadIndexName(from), ext),
               store::StoreFileName(base::ThreadIndexName(to), ext));
    }
  }
}

void RemoveBase(const std::string& name) {
  for (const std::string& base : {name, base::ThreadIndexName(name)}) {
    for (const char* ext : {"DAT", "IX", "DIA", "SAV", "MSG"}) {
      std::filesystem::remove_all(store::StoreFileName(base, ext));
    }
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The median time of `runs` measured children; negative on failure (reported).
double Timed(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Measurement m = MeasureInChild(prepare, work);
    if (!m.ok) {
      std::fprintf(stderr, "measurement failed: %s\n", m.error.c_str());
      return -1;
    }
    times.push_back(m.seconds);
  }
  return Median(times);
}

void RunSize(int count, int runs) {
  QuietReporter reporter;
  const std::string dir = MakeTempDirectory();
  const std::string mail = dir + "/THREADS.ml";
  const std::string ref = dir + "/REF";
  const std::string work = dir + "/WORK";
  WriteThreadedMail(mail, count);

  const double importWithout = Timed(
      runs, [&] { RemoveBase(work), BlockThreadIndex(work); },
      [&] { Import(work, mail, reporter); });
  const double importWith = Timed(
      runs, [&] { RemoveBase(ref); }, [&] { Import(ref, mail, reporter); });
  if (!std::filesystem::exists(store::StoreFileName(ref, "DAT"))) Import(ref, mail, reporter);
  std::printf("threads %8d  import without index %8.2f s  with %8.2f s  ratio %.3f (target 1.15)\n",
              count, importWithout, importWith, importWith / importWithout);

  const int64_t dat = FileSize(store::StoreFileName(ref, "DAT"));
  const std::string thr = base::ThreadIndexName(ref);
  const int64_t thrBytes =
      FileSize(store::StoreFileName(thr, "DAT")) + FileSize(store::StoreFileName(thr, "IX"));
  std::printf("threads %8d  thread files %10lld bytes  MESSAGES.DAT %11lld  %.1f%% (target 10%%)\n",
              count, static_cast<long long>(thrBytes), static_cast<long long>(dat),
              100.0 * static_cast<double>(thrBytes) / static_cast<double>(dat));

  const auto pack = [&] {
    base::MessageBase base(&reporter);
    base.Init({"/BASENAME", work});
    base.Open();
    if (!base::PackMessageBase(base, base::PurgeChoices{})) throw std::runtime_error("pack");
  };
  const double packWithout = Timed(
      runs, [&] { RemoveBase(work), CopyBase(ref, work, false), BlockThreadIndex(work); }, pack);
  const double packWith = Timed(
      runs, [&] { RemoveBase(work), CopyBase(ref, work, true); }, pack);
  std::printf("threads %8d  pack without index   %8.2f s  with %8.2f s  ratio %.3f (target 1.2)\n",
              count, packWithout, packWith, packWith / packWithout);

  const double rebuild = Timed(
      runs, [] {},
      [&] {
        base::MessageBase base(&reporter);
        base.Init({"/BASENAME", ref});
        base.Open();
        base::ThreadIndex* threads = base.Threads();
        if (!threads || !threads->Rebuild(*base.Store(), reporter))
          throw std::runtime_error("rebuild");
      });
  std::printf(
      "threads %8d  rebuild of the index %8.2f s  pack without it %8.2f s  ratio %.3f (target 1)\n",
      count, rebuild, packWithout, rebuild / packWithout);

  base::MessageBase base(&reporter);
  base.Init({"/BASENAME", ref});
  base.Open();
  base::ThreadIndex* threads = base.Threads();
  std::vector<store::RecordRef> refs;
  base.Store()->FindRecordHead(1, 1, [&refs](store::RecordRef r, std::span<const uint8_t>) {
    refs.push_back(r);
    return false;
  });
  std::mt19937_64 random(99);
  std::vector<double> millis;
  size_t largest = 0;
  base::MessageRecord message;
  for (int i = 0; i < kTreeSamples && threads && !refs.empty(); ++i) {
    const store::RecordRef r = refs[random() % refs.size()];
    if (base.Read(r, message) == 0) continue;
    const double start = Now();
    const base::ThreadTree tree = base::BuildThreadTree(*threads, *base.Store(), r, message);
    millis.push_back(1000 * (Now() - start));
    largest = std::max(largest, tree.lines.size());
  }
  base.Close();
  std::printf(
      "threads %8d  tree of %d random messages: median %.3f ms  worst %.3f ms  "
      "(largest thread %zu; target 10 ms)\n",
      count, kTreeSamples, Median(millis),
      millis.empty() ? 0 : *std::max_element(millis.begin(), millis.end()), largest);
  std::fflush(stdout);
  RemoveTree(dir);
}

}  // namespace
}  // namespace zr::bench

int main(int argc, char** argv) {
  const zr::bench::SizesAndRuns options =
      zr::bench::ReadSizesAndRuns(argc, argv, {{10000, 100000}, 1});
  zr::store::AllocatePageBuffers();
  for (int count : options.sizes) zr::bench::RunSize(count, options.runs);
  return 0;
}
