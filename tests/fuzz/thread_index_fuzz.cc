// Uses a thread index made of the input's bytes beside a small threaded base: the index is
// opened (or rebuilt when it cannot be), and the tree of every message and the message each
// answers are built from it. Input: 4-byte little-endian length of the index's DAT file,
// its bytes, and the rest as its IX file. The DAT bytes get the stamp of the base at their
// first record's place, so that damaged indexes are used as current ones, not rebuilt.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/kludge_lines.h"
#include "base/message_base.h"
#include "base/thread_tree.h"
#include "platform/file.h"

namespace {

using namespace zr;

class NoReporter : public base::Reporter {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowBusy(const std::string&) override {}
  void CloseBusy() override {}
  [[noreturn]] void FatalError(const std::string& text) override { throw std::runtime_error(text); }
};

base::MessageRecord Mail(const std::string& number, const std::string& reference,
                         const std::string& kludges) {
  base::MessageRecord r;
  r.BbsId = "FUZZ";
  r.Conference = "General";
  r.Number = number;
  r.Reference = reference;
  r.From = "A";
  r.Subject = "S" + number;
  const std::string text = kludges + "x\r\n\x1a";
  r.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  return r;
}

struct Fixture {
  std::string name;
  std::vector<store::RecordRef> refs;
  std::vector<uint8_t> stamp;
};

// The base, made once; its thread index files are the ones each input replaces.
const Fixture& TheFixture() {
  static const Fixture fixture = [] {
    char pattern[] = "/tmp/zr-fuzz-threads-XXXXXX";
    Fixture f;
    f.name = std::string(::mkdtemp(pattern)) + "/MESSAGES";
    NoReporter reporter;
    base::MessageBase b(&reporter);
    b.Init({"/BASENAME", f.name});
    b.Open();
    const std::string id = base::MakeKludgeLine("Message-ID", "<1@fuzz>");
    f.refs.push_back(b.Add(Mail("1", "0", id)));
    f.refs.push_back(b.Add(Mail("2", "1", "")));
    f.refs.push_back(b.Add(Mail("3", "2", base::MakeKludgeLine("In-Reply-To", "<1@fuzz>"))));
    f.refs.push_back(b.Add(Mail("4", "4", id)));
    const base::BaseStamp stamp = base::StampOf(*b.Store());
    b.Close();
    f.stamp = {0, 0, 0, 0, 'Z', 'T', 'H', 'R', 1};
    for (int32_t value : {stamp.highestSlot, stamp.messageCount}) {
      for (int i = 0; i < 4; ++i) f.stamp.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    return f;
  }();
  return fixture;
}

uint32_t Length(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fixture& fixture = TheFixture();
  if (size < 4) return 0;
  const size_t datLength = Length(data);
  if (datLength > size - 4) return 0;
  std::vector<uint8_t> dat(data + 4, data + 4 + datLength);
  std::vector<uint8_t> ix(data + 4 + datLength, data + size);
  // Slot 1 of a 48-byte slot file: the stamp record.
  constexpr size_t kStampAt = 48;
  if (dat.size() >= kStampAt + fixture.stamp.size()) {
    std::copy(fixture.stamp.begin(), fixture.stamp.end(), dat.begin() + kStampAt);
  }
  const std::string thr = base::ThreadIndexName(fixture.name);
  platform::WriteWholeFile(store::StoreFileName(thr, "DAT"), dat);
  platform::WriteWholeFile(store::StoreFileName(thr, "IX"), ix);
  platform::RemoveFile(store::StoreFileName(thr, "DIA"));
  NoReporter reporter;
  base::MessageBase b(&reporter);
  b.Init({"/BASENAME", fixture.name});
  b.Open();
  base::ThreadIndex* threads = b.Threads();
  base::MessageRecord message;
  for (store::RecordRef ref : fixture.refs) {
    if (!threads || b.Read(ref, message) == 0) continue;
    base::BuildThreadTree(*threads, *b.Store(), ref, message);
    base::FindAnsweredMessage(*threads, *b.Store(), ref, message);
  }
  b.Close();
  return 0;
}
