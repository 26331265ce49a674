#include "base/thread_index.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <system_error>
#include <utility>

#include "base/kludge_lines.h"
#include "platform/file.h"
#include "store/key_cursor.h"
#include "store/store_io.h"

namespace zr::base {

namespace {

constexpr int kThreadSlotLength = 48;
// The base's index 1 holds a key of every message, killed or not.
constexpr int kMessageKeyIndex = 1;
constexpr store::RecordRef kStampRef = 1;
constexpr std::array<uint8_t, 4> kMagic = {'Z', 'T', 'H', 'R'};
constexpr uint8_t kVersion = 1;
constexpr size_t kStampSize = 17;
constexpr size_t kEntryHead = 6;
// The bytes of a message read to find its kludge lines while rebuilding.
constexpr size_t kRebuildReadSize = 8192;
// The messages whose keys a worker works out at a time.
constexpr size_t kKeysBatch = 4096;

std::vector<store::IndexDescription> ThreadIndexDescriptions() {
  return {{static_cast<int>(kThreadKeyLength), true}, {static_cast<int>(kThreadKeyLength), true}};
}

void PutInt32(std::vector<uint8_t>& out, size_t at, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

int32_t GetInt32(std::span<const uint8_t> in, size_t at) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) bits |= uint32_t{in[at + i]} << (8 * i);
  return static_cast<int32_t>(bits);
}

std::vector<uint8_t> EncodeStamp(const BaseStamp& stamp) {
  std::vector<uint8_t> bytes(kStampSize, 0);
  std::copy(kMagic.begin(), kMagic.end(), bytes.begin() + 4);
  bytes[8] = kVersion;
  PutInt32(bytes, 9, stamp.highestSlot);
  PutInt32(bytes, 13, stamp.messageCount);
  return bytes;
}

// A stamp no base has: written while the index does not match its base.
constexpr BaseStamp kNeverMatches{-1, -1};

size_t EntrySize(size_t own, size_t answers) {
  return kEntryHead + kThreadKeyLength * (own + answers);
}

// Appends the entry record of the message to `bytes`.
void AppendEntry(std::vector<uint8_t>& bytes, store::RecordRef message, const ThreadKeys& keys) {
  const size_t start = bytes.size();
  bytes.resize(start + EntrySize(keys.own.size(), keys.answers.size()));
  PutInt32(bytes, start, message);
  bytes[start + 4] = static_cast<uint8_t>(keys.own.size());
  bytes[start + 5] = static_cast<uint8_t>(keys.answers.size());
  auto at = bytes.begin() + static_cast<ptrdiff_t>(start + kEntryHead);
  for (const std::vector<ThreadKey>* list : {&keys.own, &keys.answers}) {
    for (const ThreadKey& key : *list) at = std::copy(key.begin(), key.end(), at);
  }
}

std::vector<uint8_t> EncodeEntry(store::RecordRef message, const ThreadKeys& keys) {
  std::vector<uint8_t> bytes;
  AppendEntry(bytes, message, keys);
  return bytes;
}

bool DecodeEntry(std::span<const uint8_t> bytes, ThreadEntry& entry) {
  if (bytes.size() < kEntryHead) return false;
  const size_t own = bytes[4];
  const size_t answers = bytes[5];
  if (own > kMaxThreadKeys || answers > kMaxThreadKeys) return false;
  if (bytes.size() < EntrySize(own, answers)) return false;
  entry.message = GetInt32(bytes, 0);
  if (entry.message <= 0) return false;
  entry.keys = {};
  const auto keyAt = [&bytes](size_t i) {
    const auto* at =
        reinterpret_cast<const char*>(bytes.data() + kEntryHead + i * kThreadKeyLength);
    return ThreadKeyOfBytes(std::string_view(at, kThreadKeyLength));
  };
  for (size_t i = 0; i < own; ++i) entry.keys.own.push_back(keyAt(i));
  for (size_t i = 0; i < answers; ++i) entry.keys.answers.push_back(keyAt(own + i));
  return true;
}

// The length of the leading lines of `text` that begin as kludge lines do (byte 1 or
// "@"), each with its line end (CR LF, LF or CR): all that its kludge block can hold.
size_t KludgeReach(std::span<const uint8_t> text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == static_cast<uint8_t>(KludgeForm::kControlA) ||
                              text[at] == static_cast<uint8_t>(KludgeForm::kAtSign))) {
    const auto end = std::find_if(text.begin() + static_cast<ptrdiff_t>(at), text.end(),
                                  [](uint8_t b) { return b == '\r' || b == '\n'; });
    if (end == text.end()) return text.size();
    at = static_cast<size_t>(end - text.begin()) + 1;
    if (*end == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return at;
}

// True when the kludge block at the top of the text bytes read so far reaches their end
// while the text goes on: more of the message is needed to know its identities.
bool KludgesMayGoOn(const MessageRecord& header, std::span<const uint8_t> text) {
  if (text.size() >= header.TextLength) return false;
  const std::string_view read(reinterpret_cast<const char*>(text.data()), text.size());
  return ReadKludges(read).bodyStart >= read.size();
}

}  // namespace

BaseStamp StampOf(store::KeyedStore& base) {
  return {base.HighestSlot(), base.KeyCount(kMessageKeyIndex)};
}

std::string ThreadIndexName(const std::string& baseName) {
  return baseName + ".THR";
}

ThreadIndex::~ThreadIndex() {
  Detach();
}

void ThreadIndex::Detach() {
  if (store_) store_->Close();
  store_.reset();
  current_ = false;
  written_ = kUnknownStamp;
}

void ThreadIndex::Attach(const std::string& baseName, store::KeyedStore& base,
                         store::StoreMode mode) {
  Detach();
  name_ = ThreadIndexName(baseName);
  mode_ = mode;
  const BaseStamp stamp = StampOf(base);
  const bool present = platform::IsRegularFile(store::StoreFileName(name_, "DAT")) &&
                       platform::IsRegularFile(store::StoreFileName(name_, "IX"));
  if (stamp.highestSlot == 0) {
    // An empty base: its index starts empty and current.
    auto fresh = store::KeyedStore::Create(name_, kThreadSlotLength, ThreadIndexDescriptions());
    if (!fresh || fresh->AddRecord(EncodeStamp(stamp)) != kStampRef || !fresh->Flush()) return;
    store_ = std::move(fresh);
    current_ = Reopen(mode);
    written_ = stamp;
    return;
  }
  if (!present) return;
  store_ = store::KeyedStore::Open(name_, mode);
  if (!store_) return;
  if (store_->IndexCount() != 2 || store_->KeyLength(1) != kThreadKeyLength ||
      store_->KeyLength(2) != kThreadKeyLength) {
    Detach();
    return;
  }
  std::array<uint8_t, kStampSize> bytes{};
  current_ = store_->ReadRecord(kStampRef, bytes) == kStampSize &&
             std::equal(bytes.begin(), bytes.end(), EncodeStamp(stamp).begin());
  if (current_) written_ = stamp;
}

bool ThreadIndex::Reopen(store::StoreMode mode) {
  if (store_->Mode() == mode) return true;
  store_->Close();
  store_ = store::KeyedStore::Open(name_, mode);
  return store_ != nullptr;
}

bool ThreadIndex::MakeCurrent(store::KeyedStore& base, Reporter& report) {
  return Current() || Rebuild(base, report);
}

bool ThreadIndex::Rebuild(store::KeyedStore& base, Reporter& report, bool showBusy) {
  if (showBusy) report.ShowBusy(kThreadBusyText);
  Detach();
  ThreadIndexBuild entries;
  if (!entries.Start(name_)) {
    if (showBusy) report.CloseBusy();
    report.ShowStatus("Unable to build the Thread Index! -> Error Code = " +
                      std::to_string(entries.Failure()));
    return false;
  }
  std::vector<uint8_t> buffer(kRebuildReadSize);
  MessageRecord header;
  const int32_t highest = base.HighestSlot();
  std::vector<bool> seen(static_cast<size_t>(std::max(highest, 0)) + 1);
  int64_t found = 0;
  // Gathers the entry of the message at `ref` whose header is in `header` (its bytes read
  // so far in `bytes`).
  const auto addEntry = [&](store::RecordRef ref, std::span<const uint8_t> bytes) {
    if (KludgesMayGoOn(header, bytes.subspan(kRecordHeaderSize))) {
      const size_t length = base.ReadRecord(ref, buffer);
      if (length < kRecordHeaderSize) return;  // a damaged chain: not a message
      bytes = std::span<const uint8_t>(buffer.data(), length);
    }
    entries.AddMessage(ref, bytes);
  };
  // Only the first slot of each message is read, unless its kludge lines run on beyond.
  base.FindRecordHead(1, 1, [&](store::RecordRef ref, std::span<const uint8_t> bytes) {
    if (bytes.size() < kRecordHeaderSize || ref > highest) return false;  // not a message
    DecodeHeaderInto(bytes.first<kRecordHeaderSize>(), header);
    seen[static_cast<size_t>(ref)] = true;
    ++found;
    addEntry(ref, bytes);
    return false;
  });
  // The scan sees live messages only, but killed ones keep their place in their threads.
  // Every message has a key in the base's first index: when it holds more keys than the
  // scan found messages, the killed ones are read through it.
  store::RecordRef ref = 0;
  std::string key;
  store::KeyCursor walk(base, kMessageKeyIndex);
  bool more = found < base.KeyCount(kMessageKeyIndex) && walk.Search("", ref, key);
  for (; more; more = walk.Next(ref, key)) {
    if (ref <= 0 || ref > highest || seen[static_cast<size_t>(ref)]) continue;
    seen[static_cast<size_t>(ref)] = true;
    const size_t length = base.ReadRecord(ref, buffer);
    if (length < kRecordHeaderSize) continue;
    DecodeHeaderInto(std::span(buffer).first<kRecordHeaderSize>(), header);
    if (header.Deleted != 0) addEntry(ref, std::span(buffer.data(), length));
  }
  const BaseStamp stamp = StampOf(base);
  store_ = entries.Finish(stamp, true);
  int code = entries.Failure();
  const bool written = store_ != nullptr && Reopen(mode_);
  if (store_ && !written) code = store::StoreErrorCode();
  current_ = written;
  if (written) written_ = stamp;
  if (showBusy) report.CloseBusy();
  if (!written) {
    store_.reset();
    report.ShowStatus("Unable to build the Thread Index! -> Error Code = " + std::to_string(code));
  }
  return written;
}

void ThreadIndex::Add(store::RecordRef message, const MessageRecord& header,
                      std::span<const uint8_t> text) {
  if (!Current()) return;
  const ThreadKeys keys = ThreadKeysOf(header, text);
  const store::RecordRef entry = store_->AddRecord(EncodeEntry(message, keys));
  bool added = entry != 0;
  for (ThreadKey key : keys.own)
    added = added && store_->AddKey(kOwnIndex, entry, ThreadKeyBytes(key));
  for (ThreadKey key : keys.answers) {
    added = added && store_->AddKey(kAnswerIndex, entry, ThreadKeyBytes(key));
  }
  if (!added) Failed();
}

void ThreadIndex::Failed() {
  current_ = false;
  if (failure_ == 0) failure_ = store::StoreErrorCode();
  if (failure_ == 0) failure_ = store::store_code::kWriteShort;
}

void ThreadIndex::Discard() {
  Detach();
  // Best effort: files that stay are out of step with the base and rebuilt when used.
  for (const char* extension : {"DAT", "IX", "DIA"}) {
    store::CurrentStoreFileSystem().Remove(store::StoreFileName(name_, extension));
  }
}

int ThreadIndex::TakeFailure() {
  return std::exchange(failure_, 0);
}

void ThreadIndex::BeginGroup() {
  if (store_) store_->BeginGroup();
}

void ThreadIndex::WriteStamp(const BaseStamp& stamp) {
  if (!store_) return;
  // Unchanged since it was written, it is not written again: a close after a flush with
  // nothing added writes nothing.
  const BaseStamp wanted = current_ ? stamp : kNeverMatches;
  if (wanted == written_) return;
  if (!store_->UpdateRecord(kStampRef, EncodeStamp(wanted))) {
    Failed();
    return;
  }
  written_ = wanted;
}

void ThreadIndex::Flush() {
  if (!store_) return;
  if (failure_ == 0 && store_->Flush()) return;
  if (failure_ == 0) Failed();
  Discard();
}

void ThreadIndex::Close() {
  if (!store_) return;
  if (failure_ == 0 && store_->Close()) {
    Detach();
    return;
  }
  if (failure_ == 0) Failed();
  Discard();
}

std::vector<ThreadEntry> ThreadIndex::Lookup(int index, ThreadKey key) {
  std::vector<ThreadEntry> entries;
  if (!store_) return entries;
  const std::string wanted = ThreadKeyBytes(key);
  store::RecordRef ref = 0;
  std::string found;
  store::KeyCursor cursor(*store_, index);
  if (!cursor.Search(wanted, ref, found)) return entries;
  while (found == wanted) {
    ThreadEntry entry;
    if (ReadEntry(ref, entry)) entries.push_back(std::move(entry));
    if (!cursor.Next(ref, found)) break;
  }
  return entries;
}

bool ThreadIndex::ReadEntry(store::RecordRef ref, ThreadEntry& entry) {
  std::array<uint8_t, kEntryHead + 2 * kMaxThreadKeys * kThreadKeyLength> bytes{};
  const size_t length = store_->ReadRecord(ref, bytes);
  return DecodeEntry(std::span(bytes.data(), length), entry);
}

bool RebuildThreadIndexOf(const std::string& baseName, Reporter& report) {
  auto base = store::KeyedStore::Open(baseName, store::StoreMode::Normal);
  if (!base) {
    report.ShowStatus("Unable to build the Thread Index! -> Error Code = " +
                      std::to_string(store::StoreErrorCode()));
    return false;
  }
  ThreadIndex threads;
  threads.Attach(baseName, *base, store::StoreMode::Normal);
  const bool built = threads.Rebuild(*base, report, false);
  threads.Detach();
  base->Close();
  return built;
}

bool ThreadIndexBuild::Start(const std::string& indexName) {
  store_ = store::KeyedStore::Create(indexName, kThreadSlotLength, ThreadIndexDescriptions());
  if (store_ && store_->AddRecord(EncodeStamp(kNeverMatches)) == kStampRef) return true;
  failure_ = store::StoreErrorCode();
  store_.reset();
  return false;
}

ThreadIndexBuild::~ThreadIndexBuild() {
  if (worker_.joinable()) worker_.join();
}

void ThreadIndexBuild::Gather(store::RecordRef message, const ThreadKeys& keys) {
  AppendEntry(entries_, message, keys);
  for (const ThreadKey& key : keys.own) own_.Add(ThreadKeyBytes(key), count_);
  for (const ThreadKey& key : keys.answers) answers_.Add(ThreadKeyBytes(key), count_);
  ++count_;
}

void ThreadIndexBuild::Batch::Clear() {
  refs.clear();
  ends.clear();
  bytes.clear();
}

void ThreadIndexBuild::AddMessage(store::RecordRef message, std::span<const uint8_t> bytes) {
  if (bytes.size() < kRecordHeaderSize) return;
  const size_t reach = KludgeReach(bytes.subspan(kRecordHeaderSize));
  filling_.refs.push_back(message);
  filling_.bytes.insert(filling_.bytes.end(), bytes.begin(),
                        bytes.begin() + static_cast<ptrdiff_t>(kRecordHeaderSize + reach));
  filling_.ends.push_back(filling_.bytes.size());
  if (filling_.refs.size() == kKeysBatch) HandOver();
}

void ThreadIndexBuild::AddBatch(Batch& batch) {
  MessageRecord header;
  size_t start = 0;
  for (size_t i = 0; i < batch.refs.size(); ++i) {
    const auto bytes = std::span(batch.bytes).subspan(start, batch.ends[i] - start);
    DecodeHeaderInto(bytes.first<kRecordHeaderSize>(), header);
    Gather(batch.refs[i], ThreadKeysOf(header, bytes.subspan(kRecordHeaderSize)));
    start = batch.ends[i];
  }
  batch.Clear();
}

void ThreadIndexBuild::HandOver() {
  if (worker_.joinable()) worker_.join();
  std::swap(filling_, working_);
  try {
    worker_ = std::thread([this] {
      try {
        AddBatch(working_);
      } catch (const std::bad_alloc&) {
        lost_ = true;  // told by Finish
      }
    });
  } catch (const std::system_error&) {
    AddBatch(working_);  // no thread to be had: worked out here instead
  }
}

// Every message handed over is in the entries.
void ThreadIndexBuild::Settle() {
  if (worker_.joinable()) worker_.join();
  AddBatch(filling_);
}

std::unique_ptr<store::KeyedStore> ThreadIndexBuild::Finish(const BaseStamp& stamp, bool durable) {
  Settle();
  if (lost_) {
    failure_ = store::store_code::kNoMemoryList;
    store_.reset();
  }
  if (!store_) return nullptr;
  // The pairs are sorted while the entries go to the data file.
  std::thread sortOwn;
  try {
    sortOwn = std::thread([this] { own_.Sort(); });
  } catch (const std::system_error&) {
    own_.Sort();  // no thread to be had: sorted here instead
  }
  answers_.Sort();
  std::vector<store::RecordRef> refs;
  refs.reserve(static_cast<size_t>(count_));
  for (size_t at = 0; at < entries_.size();) {
    const size_t size = EntrySize(entries_[at + 4], entries_[at + 5]);
    const store::RecordRef entry = store_->AddRecord(std::span(entries_).subspan(at, size));
    if (entry == 0) break;
    refs.push_back(entry);
    at += size;
  }
  if (sortOwn.joinable()) sortOwn.join();
  entries_ = {};
  // The stamp that matches goes in last, so that the index is current only once whole.
  const bool written = refs.size() == static_cast<size_t>(count_) && own_.Renumber(refs) &&
                       answers_.Renumber(refs) &&
                       store_->LoadEmptyIndex(ThreadIndex::kOwnIndex, own_) &&
                       store_->LoadEmptyIndex(ThreadIndex::kAnswerIndex, answers_) &&
                       store_->UpdateRecord(kStampRef, EncodeStamp(stamp)) &&
                       (durable ? store_->Flush() : store_->Close());
  own_ = store::KeyEntries(static_cast<int>(kThreadKeyLength));
  answers_ = store::KeyEntries(static_cast<int>(kThreadKeyLength));
  if (written) return std::move(store_);
  failure_ = store::StoreErrorCode();
  store_.reset();
  return nullptr;
}

bool WriteThreadIndexOf(const std::string& baseName, ThreadIndexBuild& entries, Reporter& report) {
  int code = entries.Failure();
  if (entries.Started()) {
    if (auto base = store::KeyedStore::Open(baseName, store::StoreMode::Normal)) {
      const BaseStamp stamp = StampOf(*base);
      base->Close();
      // The packed base was closed, not synced: its index is written the same way.
      if (entries.Finish(stamp, false)) return true;
      code = entries.Failure();
    } else {
      code = store::StoreErrorCode();
    }
  }
  report.ShowStatus("Unable to build the Thread Index! -> Error Code = " + std::to_string(code));
  return false;
}

}  // namespace zr::base
