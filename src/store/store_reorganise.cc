#include "store/store_reorganise.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "fields/byte_fields.h"
#include "store/keyed_store.h"
#include "store/slot_file.h"
#include "store/store_bulk_keys.h"
#include "store/store_engine.h"
#include "store/store_status.h"

namespace zr::store {
namespace {

// The old data file is read this many bytes of slots at a time.
constexpr size_t kOldBlockBytes = size_t{1} << 20;
// The slots of a chain are remembered in a list up to this many, then in a set.
constexpr size_t kListedSlots = 64;

// The slots a chain has visited, to tell a loop.
class VisitedSlots {
 public:
  void Reset(int64_t first) {
    listed_.assign(1, first);
    set_.clear();
  }
  // False when `slot` was visited before.
  bool Insert(int64_t slot) {
    if (!set_.empty()) return set_.insert(slot).second;
    if (std::find(listed_.begin(), listed_.end(), slot) != listed_.end()) return false;
    listed_.push_back(slot);
    if (listed_.size() > kListedSlots) set_.insert(listed_.begin(), listed_.end());
    return true;
  }

 private:
  std::vector<int64_t> listed_;
  std::unordered_set<int64_t> set_;
};

// Reads the old data file a block of slots at a time; a record's slots are taken from the
// block where they lie in it and read one by one where its chain leaves it.
class OldFileReader {
 public:
  OldFileReader(StoreFile& file, size_t slotLength, int64_t slotCount)
      : file_(file),
        l_(slotLength),
        slotCount_(slotCount),
        perBlock_(static_cast<int64_t>(std::max<size_t>(1, kOldBlockBytes / slotLength))),
        block_(static_cast<size_t>(perBlock_) * slotLength),
        slot_(slotLength) {}

  // Reads the block from `first` on; `loaded` is the whole slots the file still had, and
  // `cut` tells that the file ended before the slots its size gave.
  int Load(int64_t first, int64_t& loaded, bool& cut) {
    const int64_t want = std::min(perBlock_, slotCount_ - first);
    size_t got = 0;
    if (int rc = file_.ReadAt(first * static_cast<int64_t>(l_), block_.data(),
                              static_cast<size_t>(want) * l_, got);
        rc != 0)
      return StoreCodeFromErrno(rc);
    first_ = first;
    loaded_ = loaded = static_cast<int64_t>(got / l_);
    cut = loaded < want;
    return 0;
  }
  const uint8_t* BlockSlot(int64_t s) const {
    return &block_[static_cast<size_t>(s - first_) * l_];
  }

  // Reads the record starting at slot `first` of the block through its chain; false when
  // the chain is damaged.
  bool ReadRecord(int64_t first, std::vector<uint8_t>& record) {
    record.clear();
    visited_.Reset(first);
    const uint8_t* slot = BlockSlot(first);
    for (bool isFirst = true;; isFirst = false) {
      size_t count = fields::GetInt16(slot + l_ - 6);
      int32_t next = fields::GetInt32(slot + l_ - 4);
      if (!RecordSlotFits(count, isFirst, slot[0], l_)) return false;
      const uint8_t* from = slot + (isFirst ? 0 : 1);
      record.insert(record.end(), from, from + count);
      if (next == 0) return true;
      if (next < 1 || next >= slotCount_ || !visited_.Insert(next)) return false;
      if (next >= first_ && next < first_ + loaded_) {
        slot = BlockSlot(next);
        continue;
      }
      size_t got = 0;
      if (file_.ReadAt(next * static_cast<int64_t>(l_), slot_.data(), l_, got) != 0 || got != l_)
        return false;
      slot = slot_.data();
    }
  }

 private:
  StoreFile& file_;
  const size_t l_;
  const int64_t slotCount_;
  const int64_t perBlock_;
  std::vector<uint8_t> block_;
  std::vector<uint8_t> slot_;  // a slot read outside the block
  int64_t first_ = 0;
  int64_t loaded_ = 0;
  VisitedSlots visited_;
};

const char kCrLf[] = "\r\n";

}  // namespace

int ScanLiveRecords(StoreFile& old, int slotLength,
                    const std::function<int(std::span<const uint8_t>)>& visit) {
  const size_t l = static_cast<size_t>(slotLength);
  int64_t size = 0;
  if (int rc = old.Size(size); rc != 0) return StoreCodeFromErrno(rc);
  const int64_t slotCount = size / slotLength;
  OldFileReader reader(old, l, slotCount);
  std::vector<uint8_t> record;
  for (int64_t first = 1; first < slotCount;) {
    int64_t loaded = 0;
    bool cut = false;
    if (int rc = reader.Load(first, loaded, cut); rc != 0) return rc;
    for (int64_t s = first; s < first + loaded; ++s) {
      if (fields::GetInt32(reader.BlockSlot(s)) != 0) continue;
      if (!reader.ReadRecord(s, record)) continue;
      if (int rc = visit(record); rc != 0) return rc;
    }
    if (cut) break;
    first += loaded;
  }
  return 0;
}

std::vector<uint8_t> DuplicateKeyReport(const std::string& key, int index,
                                        std::span<const uint8_t> record) {
  std::string text = "Key " + key + kCrLf + "with the number " + std::to_string(index) +
                     " duplicate!" + kCrLf + "Data record - Dump follows" + kCrLf;
  std::vector<uint8_t> out(text.begin(), text.end());
  out.insert(out.end(), record.begin(), record.end());
  out.insert(out.end(), kCrLf, kCrLf + 2);
  return out;
}

namespace {

int AppendToLog(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::unique_ptr<StoreFile> log;
  if (int rc = CurrentStoreFileSystem().Open(path, platform::OpenMode::Append, log); rc != 0)
    return StoreCodeFromErrno(rc);
  int64_t size = 0;
  int rc = log->Size(size);
  if (rc == 0) rc = log->WriteAt(size, bytes.data(), bytes.size());
  int rcClose = log->Close();
  return StoreCodeFromErrno(rc != 0 ? rc : rcClose);
}

// Takes the source of the rebuild: a SAV file left by an interrupted run, else the data
// file renamed to SAV.
int TakeSource(const std::string& baseName, std::unique_ptr<StoreFile>& source) {
  StoreFileSystem& fs = CurrentStoreFileSystem();
  std::string sav = StoreFileName(baseName, "SAV");
  if (!fs.Exists(sav) && fs.Rename(StoreFileName(baseName, "DAT"), sav) != 0)
    return store_code::kSavUnavailable;
  if (fs.Open(sav, platform::OpenMode::Read, source) != 0) return store_code::kSavUnavailable;
  return 0;
}

// Adds the keys of one record to every index; a duplicate is logged and the record taken
// out again with the keys it already got.
int KeyRecord(StoreEngine& store, RecordRef ref, std::span<const uint8_t> record,
              const BuildKeyFn& buildKey, const std::string& logName) {
  int count = store.Indexes().IndexCount();
  for (int k = 1; k <= count; ++k) {
    std::string key = buildKey(record, k);
    int rc = store.AddKey(k, ref, key);
    if (rc == 0) continue;
    if (rc != store_code::kDuplicateKey) return rc;
    if (int logRc = AppendToLog(logName, DuplicateKeyReport(key, k, record)); logRc != 0)
      return logRc;
    for (int j = 1; j < k; ++j) {
      if (int undo = store.DeleteKey(j, ref, buildKey(record, j)); undo != 0) return undo;
    }
    return store.DeleteRecord(ref);
  }
  return 0;
}

// What a live record of the old data file becomes in the new one: the bytes to store
// (the record itself, or what `scratch` holds) or an empty span to drop it.
using RecordMapping = std::function<std::span<const uint8_t>(std::span<const uint8_t> record,
                                                             std::vector<uint8_t>& scratch)>;

bool AllAllowDuplicates(const std::vector<IndexDescription>& indexes) {
  return std::all_of(indexes.begin(), indexes.end(),
                     [](const IndexDescription& d) { return d.AllowDuplicates; });
}

// Copies the kept live records of the old data file into the new store, and then builds
// every index: in bulk when no key can be refused, else record by record in slot order,
// so that of two records with one key in an index without duplicates the earlier stays.
int Rebuild(const std::string& baseName, int slotLength,
            const std::vector<IndexDescription>& indexes, const RecordMapping& map,
            const BuildKeyFn& buildKey, const CopiedRecordFn& copied) {
  std::unique_ptr<StoreFile> source;
  if (int rc = TakeSource(baseName, source); rc != 0) return rc;
  std::unique_ptr<StoreEngine> store;
  if (int rc = StoreEngine::Create(baseName, slotLength, indexes, store); rc != 0) return rc;
  std::optional<BulkKeyBuild> bulk;
  if (AllAllowDuplicates(indexes)) bulk.emplace(*store, buildKey);
  std::vector<uint8_t> scratch;
  int rc = ScanLiveRecords(*source, slotLength, [&](std::span<const uint8_t> record) {
    RecordRef ref = 0;
    const std::span<const uint8_t> kept = map(record, scratch);
    if (kept.empty()) return 0;
    if (int added = store->AddRecord(kept, ref); added != 0) return added;
    if (bulk) bulk->AddCopied(kept, ref);
    if (copied) copied(ref, kept);
    return 0;
  });
  source->Close();
  if (rc != 0) return rc;
  // The copied records reach the new data file before their only other copy goes.
  if (int written = store->WriteGathered(); written != 0) return written;
  if (int removed = CurrentStoreFileSystem().Remove(StoreFileName(baseName, "SAV")); removed != 0)
    return StoreCodeFromErrno(removed);
  const std::string logName = StoreFileName(baseName, "MSG");
  rc = bulk ? bulk->Finish()
            : ForEachStoredRecord(*store, [&](RecordRef ref, std::span<const uint8_t> record) {
                return KeyRecord(*store, ref, record, buildKey, logName);
              });
  int rcClose = store->Close();
  return rc != 0 ? rc : rcClose;
}

bool Reorganise(const std::string& baseName, int slotLength,
                const std::vector<IndexDescription>& indexes, bool routinesGiven,
                const RecordMapping& map, const BuildKeyFn& buildKey,
                const CopiedRecordFn& copied = {}) {
  ClearStoreStatus();
  if (!routinesGiven || !buildKey || slotLength < kMinSlotLength || slotLength > kMaxSlotLength ||
      indexes.size() > static_cast<size_t>(kMaxIndexes))
    return FinishStoreOperation(store_code::kReorganiseBadArguments);
  return FinishStoreOperation(Rebuild(baseName, slotLength, indexes, map, buildKey, copied));
}

}  // namespace

bool ReorganiseStore(const std::string& baseName, int slotLength,
                     const std::vector<IndexDescription>& indexes, const KeepRecordFn& keep,
                     const BuildKeyFn& buildKey, const CopiedRecordFn& copied) {
  return Reorganise(
      baseName, slotLength, indexes, static_cast<bool>(keep),
      [&keep](std::span<const uint8_t> record, std::vector<uint8_t>&) {
        return keep(record) ? record : std::span<const uint8_t>{};
      },
      buildKey, copied);
}

bool ReorganiseStoreConverting(const std::string& baseName, int slotLength,
                               const std::vector<IndexDescription>& indexes,
                               const ConvertRecordFn& convert, const BuildKeyFn& buildKey) {
  return Reorganise(
      baseName, slotLength, indexes, static_cast<bool>(convert),
      [&convert](std::span<const uint8_t> record, std::vector<uint8_t>& scratch) {
        scratch.clear();
        return convert(record, scratch) ? std::span<const uint8_t>(scratch)
                                        : std::span<const uint8_t>{};
      },
      buildKey);
}

}  // namespace zr::store
