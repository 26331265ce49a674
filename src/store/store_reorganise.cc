#include "store/store_reorganise.h"

#include <cstring>
#include <unordered_set>

#include "fields/byte_fields.h"
#include "store/keyed_store.h"
#include "store/slot_file.h"
#include "store/store_engine.h"
#include "store/store_status.h"

namespace zr::store {
namespace {

// Reads the record starting at `first` (whose image is `slot`) through its chain.
bool ReadOldRecord(StoreFile& old, int64_t slotCount, size_t l, int64_t first,
                   std::vector<uint8_t> slot, std::vector<uint8_t>& record) {
  record.clear();
  std::unordered_set<int64_t> seen{first};
  for (bool isFirst = true;; isFirst = false) {
    size_t count = fields::GetInt16(&slot[l - 6]);
    int32_t next = fields::GetInt32(&slot[l - 4]);
    if (!RecordSlotFits(count, isFirst, slot[0], l)) return false;
    const uint8_t* from = slot.data() + (isFirst ? 0 : 1);
    record.insert(record.end(), from, from + count);
    if (next == 0) return true;
    if (next < 1 || next >= slotCount || !seen.insert(next).second) return false;
    size_t got = 0;
    if (old.ReadAt(next * static_cast<int64_t>(l), slot.data(), l, got) != 0 || got != l)
      return false;
  }
}

const char kCrLf[] = "\r\n";

}  // namespace

int ScanLiveRecords(StoreFile& old, int slotLength,
                    const std::function<int(std::span<const uint8_t>)>& visit) {
  const size_t l = static_cast<size_t>(slotLength);
  int64_t size = 0;
  if (int rc = old.Size(size); rc != 0) return StoreCodeFromErrno(rc);
  const int64_t slotCount = size / slotLength;
  std::vector<uint8_t> slot(l), record;
  for (int64_t s = 1; s < slotCount; ++s) {
    size_t got = 0;
    if (int rc = old.ReadAt(s * slotLength, slot.data(), l, got); rc != 0)
      return StoreCodeFromErrno(rc);
    if (got != l) break;
    if (fields::GetInt32(slot.data()) != 0) continue;
    if (!ReadOldRecord(old, slotCount, l, s, slot, record)) continue;
    if (int rc = visit(record); rc != 0) return rc;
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

int Rebuild(const std::string& baseName, int slotLength,
            const std::vector<IndexDescription>& indexes, const RecordMapping& map,
            const BuildKeyFn& buildKey) {
  std::unique_ptr<StoreFile> source;
  if (int rc = TakeSource(baseName, source); rc != 0) return rc;
  std::unique_ptr<StoreEngine> store;
  if (int rc = StoreEngine::Create(baseName, slotLength, indexes, store); rc != 0) return rc;
  std::vector<uint8_t> scratch;
  int rc = ScanLiveRecords(*source, slotLength, [&](std::span<const uint8_t> record) {
    RecordRef ref = 0;
    const std::span<const uint8_t> kept = map(record, scratch);
    return kept.empty() ? 0 : store->AddRecord(kept, ref);
  });
  source->Close();
  if (rc != 0) return rc;
  // The copied records reach the new data file before their only other copy goes.
  if (int written = store->WriteGathered(); written != 0) return written;
  if (int removed = CurrentStoreFileSystem().Remove(StoreFileName(baseName, "SAV")); removed != 0)
    return StoreCodeFromErrno(removed);
  std::string logName = StoreFileName(baseName, "MSG");
  std::vector<uint8_t> record, slot;
  std::vector<SlotNumber> chain;
  const int32_t highest = store->Slots().Header().highest;
  for (int32_t s = 1; s <= highest && rc == 0; ++s) {
    if (int read = store->Slots().ReadSlot(SlotNumber{s}, slot); read != 0) return read;
    if (fields::GetInt32(slot.data()) != 0) continue;
    if (int read = store->Slots().Chain(s, chain); read != 0) return read;
    record.resize(chain.size() * static_cast<size_t>(slotLength));
    size_t copied = 0;
    if (int read = store->ReadRecord(s, record, copied); read != 0) return read;
    rc = KeyRecord(*store, s, {record.data(), copied}, buildKey, logName);
  }
  int rcClose = store->Close();
  return rc != 0 ? rc : rcClose;
}

bool Reorganise(const std::string& baseName, int slotLength,
                const std::vector<IndexDescription>& indexes, bool routinesGiven,
                const RecordMapping& map, const BuildKeyFn& buildKey) {
  ClearStoreStatus();
  if (!routinesGiven || !buildKey || slotLength < kMinSlotLength || slotLength > kMaxSlotLength ||
      indexes.size() > static_cast<size_t>(kMaxIndexes))
    return FinishStoreOperation(store_code::kReorganiseBadArguments);
  return FinishStoreOperation(Rebuild(baseName, slotLength, indexes, map, buildKey));
}

}  // namespace

bool ReorganiseStore(const std::string& baseName, int slotLength,
                     const std::vector<IndexDescription>& indexes, const KeepRecordFn& keep,
                     const BuildKeyFn& buildKey) {
  return Reorganise(
      baseName, slotLength, indexes, static_cast<bool>(keep),
      [&keep](std::span<const uint8_t> record, std::vector<uint8_t>&) {
        return keep(record) ? record : std::span<const uint8_t>{};
      },
      buildKey);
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
