/*
 * Runs a store made of a data file, an index file and, in safe mode, a journal, from creation or
 * opening to close. Create and Open lock the data file before they alter either file, then list
 * the engine so that cursors can find it by serial number. Each change checks its arguments,
 * passes through BeginChange, calls the slot or index layer and ends in EndChange, which decides
 * between commit, restore and marking damage. Cursor steps keep their position in the caller's
 * CursorPlace and use the engine just for tree lookups. In normal mode the in-use mark stays on
 * disk from the first change until a Flush or Close that succeeds.
 */
#include "store/store_engine.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "store/store_audit.h"
#include "store/store_io.h"
#include "store/store_status.h"

namespace zr::store {
namespace {

// Separates real failures from the two ordinary answers of an index operation, a duplicate key and
// a missing pair. EndChange neither marks the store damaged nor reloads it for those two.
bool RestorableFailure(int rc) {
  return rc != 0 && rc != store_code::kDuplicateKey && rc != store_code::kKeyNotFound;
}

int OpenFile(const std::string& path, platform::OpenMode mode, std::unique_ptr<StoreFile>& out) {
  return StoreCodeFromErrno(CurrentStoreFileSystem().Open(path, mode, out));
}

// Opens `path` for a new store without truncating it before the lock is held, so that a
// base another process has open is never emptied under it.
int OpenForCreate(const std::string& path, std::unique_ptr<StoreFile>& out, bool lock) {
  StoreFileSystem& fs = CurrentStoreFileSystem();
  bool exists = fs.Exists(path);
  int rc = fs.Open(
      path, exists ? platform::OpenMode::ReadWrite : platform::OpenMode::CreateExclusive, out);
  if (rc != 0) return StoreCodeFromErrno(rc);
  // Create asks for the lock on the DAT alone and opens the IX after it is held, so that one lock
  // covers both files.
  if (lock) {
    rc = out->TryLockExclusive();
    if (rc == EWOULDBLOCK) return store_code::kAlreadyOpen;
    if (rc != 0) return StoreCodeFromErrno(rc);
  }
  return exists ? StoreCodeFromErrno(out->Truncate(0)) : 0;
}

}  // namespace

// The list holds plain pointers and owns nothing: Create and Open add an engine once it is fully
// set up, and Close takes it out before the object can go away.
std::vector<StoreEngine*>& OpenStoreEngines() {
  static std::vector<StoreEngine*> engines;
  return engines;
}

// Compares serial numbers and not addresses, because a new engine may be allocated where a closed
// one used to be.
StoreEngine* OpenStoreEngine(uint64_t serial) {
  for (StoreEngine* engine : OpenStoreEngines())
    if (engine->Serial() == serial) return engine;
  return nullptr;
}

StoreEngine::StoreEngine(std::string baseName, StoreMode mode, std::unique_ptr<StorePager> pager)
    : baseName_(std::move(baseName)), mode_(mode), pager_(std::move(pager)) {
  static uint64_t lastSerial = 0;
  // Counting up before the assignment makes the first serial 1, so 0 belongs to no engine.
  serial_ = ++lastSerial;
  slots_ = std::make_unique<SlotFile>(*pager_);
  indexes_ = std::make_unique<IndexFile>(*pager_, static_cast<size_t>(PageBufferAllowance()));
}

StoreEngine::~StoreEngine() {
  // An engine that failed inside Create or Open still has open_ false, so destroying it writes no
  // headers and leaves the list of engines alone. A caller that needs the result of closing must
  // call Close itself, as it is dropped here.
  if (open_) Close();
}

// Checks every argument before it touches a file, so a refused call leaves an existing store of
// that name as it was. The engine reaches `out` after all writes have succeeded; on an earlier
// error `out` is not assigned.
int StoreEngine::Create(const std::string& baseName, int slotLength,
                        const std::vector<IndexDescription>& indexes,
                        std::unique_ptr<StoreEngine>& out) {
  if (slotLength < kMinSlotLength || slotLength > kMaxSlotLength) return store_code::kSlotTooShort;
  if (indexes.size() > static_cast<size_t>(kMaxIndexes)) return store_code::kBadIndexCount;
  for (const IndexDescription& d : indexes)
    if (d.KeyLength < 1 || d.KeyLength > kMaxStoreKeyLength) return store_code::kBadKeyLength;
  if (PageBufferAllowance() < kMinPageBuffers) return store_code::kTooFewPageBuffers;
  StoreFileSystem& fs = CurrentStoreFileSystem();
  std::string journal = StoreFileName(baseName, "DIA");
  // A journal left by a former store of this name has to go, since Open would replay it into the
  // new files.
  if (fs.Exists(journal)) {
    if (int rc = fs.Remove(journal); rc != 0) return StoreCodeFromErrno(rc);
  }
  std::unique_ptr<StoreFile> dat, ix;
  if (int rc = OpenForCreate(StoreFileName(baseName, "DAT"), dat, true); rc != 0) return rc;
  if (int rc = OpenForCreate(StoreFileName(baseName, "IX"), ix, false); rc != 0) return rc;
  auto engine = std::unique_ptr<StoreEngine>(new StoreEngine(
      baseName, StoreMode::Normal, std::make_unique<StorePager>(std::move(dat), std::move(ix))));
  DataHeader header;
  header.slotLength = slotLength;
  header.indexCount = static_cast<int32_t>(indexes.size());
  engine->slots_->Reset(header);
  engine->indexes_->Reset(indexes);
  // Slot 0 and row 0 are written whole, their reserved bytes as 0.
  std::vector<uint8_t> zeros(
      static_cast<size_t>(std::max<int64_t>(slotLength, engine->indexes_->RowSize())));
  // The zeros go out before the header, which lies inside slot 0; in the other order they would
  // wipe it. The same holds for row 0 and the index headers below. One buffer of the larger size
  // serves both writes.
  if (int rc =
          engine->pager_->Write(StoreFileId::Dat, 0, zeros.data(), static_cast<size_t>(slotLength));
      rc != 0)
    return rc;
  if (int rc = engine->slots_->WriteHeader(0, true); rc != 0) return rc;
  if (int rc = engine->pager_->Write(StoreFileId::Ix, 0, zeros.data(),
                                     static_cast<size_t>(engine->indexes_->RowSize()));
      rc != 0)
    return rc;
  if (int rc = engine->indexes_->WriteBack(); rc != 0) return rc;
  if (int rc = engine->pager_->WriteGathered(); rc != 0) return rc;  // a new store opens at once
  engine->open_ = true;
  OpenStoreEngines().push_back(engine.get());
  out = std::move(engine);
  return 0;
}

// The order matters: lock the DAT, open the IX, replay a leftover journal, and only then build the
// pager and load the headers, so that nothing is read from files the replay is about to change.
int StoreEngine::Open(const std::string& baseName, StoreMode mode,
                      std::unique_ptr<StoreEngine>& out) {
  if (mode != StoreMode::Normal && mode != StoreMode::Safe) return store_code::kBadAccessMode;
  if (PageBufferAllowance() < kMinPageBuffers) return store_code::kTooFewPageBuffers;
  StoreFileSystem& fs = CurrentStoreFileSystem();
  std::unique_ptr<StoreFile> dat, ix, journal;
  if (int rc = OpenFile(StoreFileName(baseName, "DAT"), platform::OpenMode::ReadWrite, dat);
      rc != 0)
    return rc;
  if (int rc = dat->TryLockExclusive(); rc != 0)
    return rc == EWOULDBLOCK ? Failure(store_code::kAlreadyOpen, "another process holds the lock")
                             : StoreCodeFromErrno(rc);
  if (OpenFile(StoreFileName(baseName, "IX"), platform::OpenMode::ReadWrite, ix) != 0)
    return Failure(store_code::kInconsistent, "the index file cannot be opened");
  std::string journalName = StoreFileName(baseName, "DIA");
  if (fs.Exists(journalName)) {
    if (OpenFile(journalName, platform::OpenMode::ReadWrite, journal) != 0)
      return Failure(store_code::kJournalBad, "the journal cannot be opened");
    // When the replay fails, the journal stays where it is and the next Open meets it again.
    if (int rc = ReplayJournalFile(*journal, *dat, *ix); rc != 0) return rc;
    // Normal mode removes the replayed journal so that it cannot be applied again over later
    // changes. Safe mode keeps the open file and hands it to the pager.
    if (mode == StoreMode::Normal) {
      journal->Close();
      journal.reset();
      if (int rc = fs.Remove(journalName); rc != 0) return StoreCodeFromErrno(rc);
    }
  } else if (mode == StoreMode::Safe) {
    if (int rc = OpenFile(journalName, platform::OpenMode::Create, journal); rc != 0) return rc;
  }
  auto pager = std::make_unique<StorePager>(std::move(dat), std::move(ix));
  if (journal) pager->UseJournal(std::move(journal));
  auto engine = std::unique_ptr<StoreEngine>(new StoreEngine(baseName, mode, std::move(pager)));
  if (int rc = engine->Load(); rc != 0) return rc;
  engine->open_ = true;
  OpenStoreEngines().push_back(engine.get());
  out = std::move(engine);
  return 0;
}

// The data header comes first because it holds the number of indexes the index layer must load. A
// set in-use mark refuses the store here, before any index is looked at.
int StoreEngine::Load() {
  if (int rc = slots_->Load(); rc != 0) return rc;
  if (slots_->Header().inUse != 0)
    return Failure(store_code::kInconsistent, "the in-use mark is set: not closed properly");
  if (int rc = indexes_->Load(slots_->Header().indexCount); rc != 0) return rc;
  return 0;
}

// Takes the store back to its last committed state: pending writes and cached pages are dropped
// first, so that both headers are read afresh from the files. Only safe-mode paths call it.
int StoreEngine::Reload() {
  pager_->Discard();
  indexes_->DropCache();
  if (int rc = slots_->Load(); rc != 0) return rc;
  return indexes_->Load(slots_->Header().indexCount);
}

int StoreEngine::Close() {
  if (!open_) return store_code::kNotOpen;
  int rc = EndGroup();
  // In safe mode EndGroup or the last EndChange has committed everything, so headers are left to
  // write in normal mode alone.
  if (!pager_->Safe()) {
    rc = indexes_->WriteBack();
    // The mark is cleared only if the indexes went out and nothing is damaged; otherwise it is
    // written as 1 and the next Open refuses the store. Forcing the write when marked_ is set
    // clears the mark even if no other header field changed.
    int rcHeader = slots_->WriteHeader(rc == 0 && !Damaged() ? 0 : 1, marked_);
    if (rc == 0) rc = rcHeader;
  }
  int rcClose = pager_->CloseFiles();
  // From here the engine counts as closed even when a write failed, so a second Close returns
  // kNotOpen and the destructor does nothing more.
  open_ = false;
  auto& engines = OpenStoreEngines();
  engines.erase(std::remove(engines.begin(), engines.end(), this), engines.end());
  return rc != 0 || rcClose != 0 ? store_code::kCloseWriteError : 0;
}

int StoreEngine::Flush() {
  if (!open_) return store_code::kNotOpen;
  if (int rc = EndGroup(); rc != 0) return rc;
  // With no mark on disk there is none to clear, and in safe mode each commit has already written
  // the headers, so a sync is enough.
  if (pager_->Safe() || !marked_) return pager_->SyncFiles();
  if (Damaged()) return store_code::kWriteShort;
  // Pages and headers are on the disk before the mark is cleared.
  if (int rc = indexes_->WriteBack(); rc != 0) return rc;
  // The header goes out with the mark still 1 and is synced, then again with 0 and synced. An
  // interruption between the two leaves a store that Open refuses.
  if (int rc = slots_->WriteHeader(1, true); rc != 0) return rc;
  if (int rc = pager_->SyncFiles(); rc != 0) return rc;
  if (int rc = slots_->WriteHeader(0, true); rc != 0) return rc;
  if (int rc = pager_->SyncFiles(); rc != 0) return rc;
  // The next change finds marked_ false and sets the mark on disk again.
  marked_ = false;
  return 0;
}

void StoreEngine::BeginGroup() {
  // Groups don't nest: a second BeginGroup changes nothing, and the first EndGroup closes the
  // group for all callers.
  if (!pager_->Safe() || grouping_) return;
  grouping_ = true;
  groupLost_ = false;
}

int StoreEngine::EndGroup() {
  if (!grouping_) return 0;
  grouping_ = false;
  // The changes were already taken back when the failing one ended; this reports the loss once and
  // lets new changes through again.
  if (groupLost_) {
    groupLost_ = false;
    return store_code::kSafeAddRecordRestored;
  }
  int rc = slots_->WriteHeader(0, false);
  if (rc == 0) rc = indexes_->WriteBack();
  if (rc == 0) rc = pager_->Commit();
  if (rc == 0) return 0;
  Reload();
  return store_code::kSafeAddRecordRestored;
}

int StoreEngine::BeginChange() {
  indexes_->BeginOperation();
  if (groupLost_) return store_code::kSafeAddRecordRestored;
  // EndChange compares the pager's count with this value to tell whether a failed change had
  // written anything.
  modificationsBefore_ = pager_->Modifications();
  if (pager_->Safe() || marked_) return 0;
  // The mark reaches the file before anything of the change can.
  const uint8_t one = 1;
  // The five 32-bit fields ahead of the mark in DataHeader take 5 × 4 = 20 bytes, so the mark is
  // byte 20. Writing that one byte leaves the rest of the header on disk alone.
  if (int rc = pager_->Write(StoreFileId::Dat, 20, &one, 1); rc != 0) return rc;
  if (int rc = pager_->WriteGathered(); rc != 0) return rc;
  marked_ = true;
  return 0;
}

// Callers come here even when BeginChange failed, passing its code as `rc`. In safe mode a real
// failure is reported as `restoredCode`, which tells the caller that the change was undone but not
// the cause.
int StoreEngine::EndChange(int rc, int restoredCode) {
  if (!pager_->Safe()) {
    // A change that failed after writing part of itself leaves the files out of step.
    if (RestorableFailure(rc) && pager_->Modifications() != modificationsBefore_) damaged_ = true;
    return rc;
  }
  if (groupLost_) return rc;
  // Inside a group a successful change stays pending until EndGroup commits it with the others.
  if (rc == 0 && grouping_) return 0;
  if (rc == 0) {
    // A failure in these steps falls through to the restore below, so a change whose commit fails
    // is undone like one that failed itself.
    rc = slots_->WriteHeader(0, false);
    if (rc == 0) rc = indexes_->WriteBack();
    if (rc == 0) rc = pager_->Commit();
    if (rc == 0) return 0;
  }
  // A duplicate or a missing pair is found before anything changes: nothing to restore.
  if (!RestorableFailure(rc)) {
    pager_->Discard();
    return rc;
  }
  Reload();
  // The group's earlier changes were pending too: they are gone with this one.
  groupLost_ = grouping_;
  return restoredCode;
}

// Keys count only up to the index's key length: with length 4, "ABCDEF" becomes "ABCD" and "AB"
// stays "AB". The result points into the caller's text, and `index` must have passed ValidIndex.
std::string_view StoreEngine::Cut(int index, std::string_view key) const {
  return key.substr(0, static_cast<size_t>(indexes_->Header(index).keyLength));
}

int StoreEngine::AddRecord(std::span<const uint8_t> data, RecordRef& ref) {
  ref = 0;
  if (!open_) return store_code::kNotOpen;
  int rc = BeginChange();
  if (rc == 0) rc = slots_->Add(data, ref);
  rc = EndChange(rc, store_code::kSafeAddRecordRestored);
  // Add may have set `ref` before the commit failed, and the record it names is then gone.
  if (rc != 0) ref = 0;
  return rc;
}

int StoreEngine::ReadRecord(RecordRef ref, std::span<uint8_t> buffer, size_t& copied) {
  copied = 0;
  if (!open_) return store_code::kNotOpen;
  int rc = slots_->Read(ref, buffer, copied);
  if (rc != 0) copied = 0;
  return rc;
}

int StoreEngine::FindRecordHead(RecordRef from, int32_t step, const RecordHeadVisitor& visit,
                                RecordRef& found) {
  found = 0;
  if (!open_) return store_code::kNotOpen;
  return slots_->FindHead(from, step, visit, found);
}

int StoreEngine::FindRecord(RecordRef from, int32_t step, std::span<uint8_t> buffer,
                            const RecordHeadVisitor& visit, RecordRef& found) {
  found = 0;
  if (!open_) return store_code::kNotOpen;
  return slots_->FindWhole(from, step, buffer, visit, found);
}

int StoreEngine::UpdateRecord(RecordRef ref, std::span<const uint8_t> data) {
  if (!open_) return store_code::kNotOpen;
  // Refused before BeginChange, so this mistake does not set the in-use mark.
  if (ref == 0) return store_code::kUpdateRefZero;
  int rc = BeginChange();
  if (rc == 0) rc = slots_->Update(ref, data);
  return EndChange(rc, store_code::kSafeAddRecordRestored);
}

// Works on the data file alone; pairs that refer to the record stay in the indexes until DeleteKey
// removes them.
int StoreEngine::DeleteRecord(RecordRef ref) {
  if (!open_) return store_code::kNotOpen;
  int rc = BeginChange();
  if (rc == 0) rc = slots_->Delete(ref);
  return EndChange(rc, store_code::kSafeDeleteRecordRestored);
}

int StoreEngine::AddKey(int index, RecordRef ref, std::string_view key) {
  if (!open_) return store_code::kNotOpen;
  if (!ValidIndex(index)) return store_code::kBadIndexAddKey;
  int rc = BeginChange();
  if (rc == 0) rc = indexes_->Insert(index, ref, Cut(index, key));
  return EndChange(rc, store_code::kSafeAddKeyRestored);
}

// The tree goes to the file whole, past the page cache and the journal: only an empty
// index of a normal-mode store takes it, inside one change (the in-use mark set first).
int StoreEngine::LoadEmptyIndex(int index, KeyEntries& pairs) {
  if (!open_) return store_code::kNotOpen;
  if (!ValidIndex(index)) return store_code::kBadIndexAddKey;
  if (pager_->Safe()) return store_code::kBadAccessMode;
  const IndexHeader& header = indexes_->Header(index);
  // An index whose keys were all deleted has keyCount 0 but may still own pages, so `highest` is
  // checked as well.
  if (header.duplicates == 0 || header.keyCount != 0 || header.highest != 0)
    return store_code::kBadIndexAddKey;
  // Keys are not cut on this path, so the pairs must have been gathered with exactly the index's
  // key length.
  if (pairs.KeyLength() != header.keyLength) return store_code::kBadKeyLength;
  // While no other index has pages, the rows can go out whole.
  bool alone = true;
  for (int k = 1; k <= indexes_->IndexCount(); ++k)
    alone = alone && (k == index || indexes_->Header(k).highest == 0);
  int rc = BeginChange();
  if (rc == 0) {
    pairs.Sort();
    std::vector<KeyEntries> one;
    // WriteBulkTrees takes a vector of pair sets, so the caller's set is moved in and then moved
    // back, sorted, whether or not the load succeeded.
    one.push_back(std::move(pairs));
    rc = WriteBulkTrees(*indexes_, index, one, alone);
    pairs = std::move(one.front());
  }
  return EndChange(rc, store_code::kSafeAddKeyRestored);
}

int StoreEngine::DeleteKey(int index, RecordRef ref, std::string_view key) {
  if (!open_) return store_code::kNotOpen;
  if (!ValidIndex(index)) return store_code::kBadIndexDeleteKey;
  int rc = BeginChange();
  if (rc == 0) rc = indexes_->Remove(index, ref, Cut(index, key));
  return EndChange(rc, store_code::kSafeDeleteKeyRestored);
}

// Pairs are ordered by key, then reference, and the smallest possible reference lands on the first
// of equal keys: with (B,3) and (B,9) stored, a search for A or B stops at (B,3). With no such
// pair the cursor stands past the end, from where PrevKey goes to the last pair.
int StoreEngine::SearchKey(int index, std::string_view key, CursorPlace& c) {
  if (!open_) return store_code::kNotOpen;
  if (!ValidIndex(index)) return store_code::kBadIndexSearchKey;
  indexes_->BeginOperation();
  bool any = false;
  if (int rc =
          indexes_->LowerBound(index, Cut(index, key), INT32_MIN, false, c.found, any, &c.hint);
      rc != 0)
    return rc;
  if (!any) {
    c.state = CursorPlace::State::PastEnd;
    return store_code::kNoKeyGreaterOrEqual;
  }
  c.state = CursorPlace::State::At;
  c.Take();
  return 0;
}

int StoreEngine::FindKeyAndRef(int index, RecordRef ref, std::string_view key, CursorPlace& c) {
  if (!open_) return store_code::kNotOpen;
  if (!ValidIndex(index)) return store_code::kBadIndexFindKey;
  indexes_->BeginOperation();
  bool any = false;
  std::string_view cut = Cut(index, key);
  if (int rc = indexes_->LowerBound(index, cut, ref, false, c.found, any, &c.hint); rc != 0)
    return rc;
  // The cursor takes the requested pair even when it is missing. With (A,1) and (C,2) stored,
  // looking for (B,5) returns kKeyNotFound, yet NextKey then moves to (C,2) and PrevKey to (A,1).
  c.state = CursorPlace::State::At;
  c.pair.key.assign(cut);
  c.pair.ref = ref;
  return any && c.found.key == cut && c.found.ref == ref ? 0 : store_code::kKeyNotFound;
}

int StoreEngine::NextKey(int index, CursorPlace& c) {
  if (!open_) return store_code::kNotOpen;
  if (!ValidIndex(index)) return store_code::kBadIndexNextKey;
  if (c.state == CursorPlace::State::None) return store_code::kNextNoCursor;
  if (c.state == CursorPlace::State::PastEnd) return store_code::kNextAtEnd;
  indexes_->BeginOperation();
  bool any = false;
  bool fromStart = c.state == CursorPlace::State::BeforeFirst;
  // The hint can spare a descent of the tree; when it no longer serves, the lookup below starts
  // from the pair itself, which works even if that pair was deleted meanwhile.
  if (!fromStart && indexes_->NextFromHint(index, c.pair, c.hint)) return 0;
  int rc =
      indexes_->LowerBound(index, fromStart ? std::string_view{} : c.pair.key,
                           fromStart ? INT32_MIN : c.pair.ref, !fromStart, c.found, any, &c.hint);
  if (rc != 0) return rc;
  if (!any) {
    c.state = CursorPlace::State::PastEnd;
    return store_code::kNextAtEnd;
  }
  c.state = CursorPlace::State::At;
  c.Take();
  return 0;
}

int StoreEngine::PrevKey(int index, CursorPlace& c) {
  if (!open_) return store_code::kNotOpen;
  if (!ValidIndex(index)) return store_code::kBadIndexPrevKey;
  if (c.state == CursorPlace::State::None) return store_code::kPrevNoCursor;
  if (c.state == CursorPlace::State::BeforeFirst) return store_code::kPrevAtStart;
  indexes_->BeginOperation();
  bool any = false;
  bool fromEnd = c.state == CursorPlace::State::PastEnd;
  if (int rc = indexes_->Predecessor(index, c.pair.key, c.pair.ref, fromEnd, c.found, any); rc != 0)
    return rc;
  // Predecessor is given no hint to fill, and the old one belongs to the pair just left, so it is
  // cleared and the next step searches the tree.
  c.hint.page = 0;
  if (!any) {
    c.state = CursorPlace::State::BeforeFirst;
    return store_code::kPrevAtStart;
  }
  c.state = CursorPlace::State::At;
  c.Take();
  return 0;
}

// Leaves the cursor's pair and state alone, so after kKeyNotFound the caller can still step on
// from the deleted pair's place.
int StoreEngine::CheckCurrent(int index, CursorPlace& c) {
  if (!open_) return store_code::kNotOpen;
  if (!ValidIndex(index)) return store_code::kBadIndexFindKey;
  if (c.state == CursorPlace::State::None) return store_code::kNextNoCursor;
  if (c.state == CursorPlace::State::PastEnd) return store_code::kNextAtEnd;
  if (c.state == CursorPlace::State::BeforeFirst) return store_code::kPrevAtStart;
  indexes_->BeginOperation();
  if (indexes_->HintHolds(index, c.hint, c.pair.key, c.pair.ref)) return 0;
  bool any = false;
  if (int rc = indexes_->LowerBound(index, c.pair.key, c.pair.ref, false, c.found, any, &c.hint);
      rc != 0)
    return rc;
  // The search returns the next pair when the wanted one is gone, so only an exact match of key
  // and reference counts.
  return any && c.found == c.pair ? 0 : store_code::kKeyNotFound;
}

std::string StoreEngine::Audit() {
  if (!open_) return "store not open";
  return AuditStore(*slots_, *indexes_);
}

}  // namespace zr::store
