/*
 * Drives one message base through the benchmark's workloads and turns every failure it detects
 * into an exception, so that a broken run yields no figure. The constructor only names the base;
 * Open must come before the workloads, except FirstKeyed, which opens it itself. The imports and
 * RewriteReadFlags end in a flush, which puts the cost of writing inside the call.
 * EveryTenthRecord picks the references that RewriteReadFlags can then take, and the searches
 * return the number of matches.
 */
#include "bench/zephyrin_side.h"

#include <array>
#include <stdexcept>

#include "base/day_number.h"
#include "base/keys.h"
#include "base/pack.h"
#include "base/search_example.h"
#include "base/text_match.h"
#include "bench/measure.h"
#include "door/mail_stream.h"
#include "fields/byte_fields.h"

namespace zr::bench {
namespace {

// Status texts are dropped; anything fatal stops the measurement.
class BenchReporter : public base::Reporter {
 public:
  void ShowStatus(const std::string& text) override { last_ = text; }
  void ShowBusy(const std::string&) override {}
  void CloseBusy() override {}
  [[noreturn]] void FatalError(const std::string& text) override {
    // The last status gives the cause: status "disk full" before fatal "cannot write" yields
    // "fatal: cannot write (disk full)".
    throw std::runtime_error("fatal: " + text + (last_.empty() ? "" : " (" + last_ + ")"));
  }

 private:
  std::string last_;
};

}  // namespace

// The base holds a raw pointer to the reporter, so reporter_ has to stay declared before base_: it
// is then built first and destroyed last.
ZephyrinSide::ZephyrinSide(std::string baseName)
    : baseName_(std::move(baseName)),
      reporter_(std::make_unique<BenchReporter>()),
      base_(std::make_unique<base::MessageBase>(reporter_.get())) {
  base_->Init({"/BASENAME", baseName_});
}

ZephyrinSide::~ZephyrinSide() {
  Close();
}

void ZephyrinSide::Open() {
  base_->Open();
  if (!base_->IsOpen()) throw std::runtime_error("the message base did not open");
}

void ZephyrinSide::Close() {
  if (base_->IsOpen()) base_->Close();
}

void ZephyrinSide::Import(const std::vector<base::MessageRecord>& messages) {
  for (const auto& m : messages)
    if (base_->Add(m) == 0) throw std::runtime_error("add failed");
  base_->Flush();
}

void ZephyrinSide::ImportMailFile(const std::string& path, const std::string& bbsId) {
  door::DoorMailStream reader;
  if (reader.Open(path) != 0) throw std::runtime_error("cannot read " + path);
  // Taken once, so that all records of one import carry the same day even when it runs past
  // midnight.
  const int32_t today = base::Today();
  base::MessageRecord record;
  while (reader.Next(record) == door::ReadStatus::Message) {
    if (record.HasEmptyText()) continue;
    // One record object serves the whole loop; these fields are set anew for each message,
    // whatever the reader left in them.
    record.Deleted = 0;
    record.Outgoing = 0;
    record.ImportDate = today;
    record.BbsId = bbsId;
    record.PersonalRead = 0;
    if (base_->Add(record) == 0) throw std::runtime_error("add failed");
  }
  base_->Flush();
}

int64_t ZephyrinSide::ScanSubject(const std::string& subject) {
  base::SearchExample example = base::ClearedExample();
  example.Subject = subject;
  base::MessageRecord buffer;
  store::RecordRef ref = 0;
  int64_t found = 0;
  // Only the first call starts the search; later ones continue it, with the same buffer and ref
  // passed back in.
  for (bool first = true; base_->FindNext(first, example, buffer, ref); first = false) ++found;
  return found;
}

int64_t ZephyrinSide::SearchText(const std::string& word) {
  const base::TextMatch match({word});
  const base::MessageBase::RecordTest test = [&match](const base::MessageRecord& header,
                                                      std::span<const uint8_t> record) {
    return match.InMessage(header, record);
  };
  const base::SearchExample example = base::ClearedExample();
  base::MessageRecord buffer;
  store::RecordRef ref = 0;
  int64_t found = 0;
  for (bool first = true; base_->FindWhere(true, first, example, test, buffer, ref); first = false)
    ++found;
  return found;
}

int64_t ZephyrinSide::WalkConference(const std::string& bbsId, const std::string& conference) {
  store::KeyedStore& store = *base_->Store();
  base::MessageRecord probe;
  probe.BbsId = bbsId;
  probe.Conference = conference;
  // Key 1 of a probe holding just the two fields, cut to 11 characters, is the part compared
  // below.
  const std::string prefix = base::BuildKey(probe, 1).substr(0, 11);
  std::array<uint8_t, base::kRecordHeaderSize> header{};
  store::RecordRef ref = 0;
  std::string key;
  int64_t count = 0;
  store::KeyCursor cursor(store, 1);
  bool ok = cursor.Search(prefix, ref, key);
  // Keys come in order, so the first one without the prefix ends the walk.
  while (ok && key.compare(0, prefix.size(), prefix) == 0) {
    if (store.ReadRecord(ref, header) == header.size()) {
      base::MessageRecord h = base::DecodeHeader(header);
      // The key match is not enough: the header's full BbsId must agree too, and deleted records
      // are left out.
      if (h.Deleted == 0 && h.BbsId == bbsId) ++count;
    }
    ok = cursor.Next(ref, key);
  }
  return count;
}

std::vector<store::RecordRef> ZephyrinSide::EveryTenthRecord() {
  store::KeyedStore& store = *base_->Store();
  std::array<uint8_t, 4> head{};
  std::vector<store::RecordRef> refs;
  int64_t live = 0;
  for (store::RecordRef slot = 1; slot <= store.HighestSlot(); ++slot) {
    if (store.ReadRecord(slot, head) != head.size()) continue;
    // The record's first four bytes are read as a number, and anything but zero means the record
    // is not live.
    if (fields::GetInt32(head.data()) != 0) continue;
    // Live records 0, 10, 20 and so on are taken, so 25 live records give three references.
    if (live++ % 10 == 0) refs.push_back(slot);
  }
  return refs;
}

void ZephyrinSide::RewriteReadFlags(const std::vector<store::RecordRef>& refs) {
  base::MessageRecord message;
  for (store::RecordRef ref : refs) {
    if (base_->Read(ref, message) == 0) throw std::runtime_error("read failed");
    message.ReadFlag = 1;
    if (!base_->Rewrite(ref, message)) throw std::runtime_error("rewrite failed");
  }
  base_->Flush();
}

void ZephyrinSide::Pack() {
  base::PurgeChoices keepAll;
  if (!base::PackMessageBase(*base_, keepAll)) throw std::runtime_error("pack failed");
}

// Counts the opening as part of the work and leaves the base open; the caller closes it, or the
// destructor does.
bool ZephyrinSide::FirstKeyed(const std::string& bbsId) {
  Open();
  base::SearchExample example = base::ClearedExample();
  example.BbsId = bbsId;
  base::MessageRecord buffer;
  store::RecordRef ref = 0;
  return base_->FindNext(true, example, buffer, ref);
}

int64_t ZephyrinSide::FileBytes() const {
  return FileSize(baseName_ + ".DAT") + FileSize(baseName_ + ".IX");
}

}  // namespace zr::bench
