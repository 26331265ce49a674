/*
 * Passes store calls on to a StoreEngine and turns its int codes into the status a caller reads.
 * An operation on a handle that can fail clears the status, runs the engine and gives its code to
 * FinishStoreOperation, which yields false on failure; calls returning a reference or a pointer
 * signal failure by 0 or nullptr. Create and Open make the handles and need the page buffer
 * allowance, kept here for the whole program, to be set first.
 */
#include "store/keyed_store.h"

#include "store/store_engine.h"
#include "store/store_status.h"

namespace zr::store {
namespace {

int gPageBuffers = 0;
std::vector<uint8_t> gRecordBuffer;

}  // namespace

int PageBufferAllowance() {
  return gPageBuffers;
}

bool AllocatePageBuffers(int count) {
  ClearStoreStatus();
  if (count < kMinPageBuffers) {
    // A refused count also drops the earlier allowance: 50 followed by 3 leaves 0, not 50, and
    // opening a store fails until a valid count is set.
    gPageBuffers = 0;
    return FinishStoreOperation(store_code::kTooFewPageBuffers);
  }
  gPageBuffers = count;
  return true;
}

void FreePageBuffers() {
  ClearStoreStatus();
  gPageBuffers = 0;
}

int PageBufferCount() {
  return gPageBuffers;
}

bool AllocateRecordBuffer(size_t size) {
  ClearStoreStatus();
  gRecordBuffer.assign(size, 0);
  return true;
}

void FreeRecordBuffer() {
  ClearStoreStatus();
  gRecordBuffer = {};
}

std::string StoreFileName(const std::string& baseName, const char* extension) {
  return baseName + "." + extension;
}

KeyedStore::KeyedStore(std::unique_ptr<StoreEngine> engine) : engine_(std::move(engine)) {}

KeyedStore::~KeyedStore() {
  // Close clears the status first, so skipping it for a store already closed keeps the result of
  // the earlier Close readable.
  if (IsOpen()) Close();
}

std::unique_ptr<KeyedStore> KeyedStore::Create(const std::string& baseName, int slotLength,
                                               const std::vector<IndexDescription>& indexes) {
  ClearStoreStatus();
  std::unique_ptr<StoreEngine> engine;
  if (!FinishStoreOperation(StoreEngine::Create(baseName, slotLength, indexes, engine)))
    return nullptr;
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<KeyedStore>(new KeyedStore(std::move(engine)));
}

std::unique_ptr<KeyedStore> KeyedStore::Open(const std::string& baseName, StoreMode mode) {
  ClearStoreStatus();
  std::unique_ptr<StoreEngine> engine;
  if (!FinishStoreOperation(StoreEngine::Open(baseName, mode, engine))) return nullptr;
  return std::unique_ptr<KeyedStore>(new KeyedStore(std::move(engine)));
}

bool KeyedStore::IsOpen() const {
  return engine_ && engine_->IsOpen();
}

bool KeyedStore::Close() {
  ClearStoreStatus();
  return FinishStoreOperation(engine_->Close());
}

bool KeyedStore::Flush() {
  ClearStoreStatus();
  return FinishStoreOperation(engine_->Flush());
}

void KeyedStore::BeginGroup() {
  engine_->BeginGroup();
}

bool KeyedStore::EndGroup() {
  ClearStoreStatus();
  return FinishStoreOperation(engine_->EndGroup());
}

bool KeyedStore::GroupLost() const {
  return engine_->GroupLost();
}

StoreMode KeyedStore::Mode() const {
  return engine_->Mode();
}
int KeyedStore::SlotLength() const {
  return engine_->Slots().Header().slotLength;
}
int KeyedStore::IndexCount() const {
  return engine_->Indexes().IndexCount();
}
int KeyedStore::KeyLength(int index) const {
  return engine_->ValidIndex(index) ? engine_->Indexes().Header(index).keyLength : 0;
}
int32_t KeyedStore::HighestSlot() const {
  return engine_->Slots().Header().highest;
}
int32_t KeyedStore::KeyCount(int index) const {
  // The bad index gets -1 because 0 is the true count of an empty index.
  return engine_->ValidIndex(index) ? engine_->Indexes().Header(index).keyCount : -1;
}

RecordRef KeyedStore::AddRecord(std::span<const uint8_t> data) {
  ClearStoreStatus();
  // Slot numbers of records start at 1, so 0 names no record and can stand for failure.
  RecordRef ref = 0;
  FinishStoreOperation(engine_->AddRecord(data, ref));
  return ref;
}

size_t KeyedStore::ReadRecord(RecordRef ref, std::span<uint8_t> buffer) {
  ClearStoreStatus();
  size_t copied = 0;
  FinishStoreOperation(engine_->ReadRecord(ref, buffer, copied));
  return copied;
}

RecordRef KeyedStore::FindRecordHead(RecordRef from, int32_t step, const RecordHeadVisitor& visit) {
  ClearStoreStatus();
  // A result of 0 means no hit or an error, and only the status tells them apart. The scan tests
  // the starting slot too, so going on after a hit at 7 with step 1 must start at 8.
  RecordRef found = 0;
  FinishStoreOperation(engine_->FindRecordHead(from, step, visit, found));
  return found;
}

RecordRef KeyedStore::FindRecord(RecordRef from, int32_t step, std::span<uint8_t> buffer,
                                 const RecordHeadVisitor& visit) {
  ClearStoreStatus();
  RecordRef found = 0;
  // The buffer is refilled for each live record, so the bytes shown to visit last only for that
  // call; after a hit it still holds the found record.
  FinishStoreOperation(engine_->FindRecord(from, step, buffer, visit, found));
  return found;
}

bool KeyedStore::UpdateRecord(RecordRef ref, std::span<const uint8_t> data) {
  ClearStoreStatus();
  return FinishStoreOperation(engine_->UpdateRecord(ref, data));
}

bool KeyedStore::DeleteRecord(RecordRef ref) {
  ClearStoreStatus();
  // Freed slots are handed out again before the file grows, so a reference kept after this may
  // come to name another record.
  return FinishStoreOperation(engine_->DeleteRecord(ref));
}

bool KeyedStore::AddKey(int index, RecordRef ref, std::string_view key) {
  ClearStoreStatus();
  return FinishStoreOperation(engine_->AddKey(index, ref, key));
}

bool KeyedStore::DeleteKey(int index, RecordRef ref, std::string_view key) {
  ClearStoreStatus();
  return FinishStoreOperation(engine_->DeleteKey(index, ref, key));
}

bool KeyedStore::LoadEmptyIndex(int index, KeyEntries& pairs) {
  ClearStoreStatus();
  return FinishStoreOperation(engine_->LoadEmptyIndex(index, pairs));
}

std::string KeyedStore::Audit() {
  return engine_->Audit();
}

bool FlushAllStores() {
  ClearStoreStatus();
  int first = 0;
  for (StoreEngine* engine : OpenStoreEngines()) {
    int rc = engine->Flush();
    // A failure does not end the loop, so the remaining stores are still flushed; codes 0, 10075
    // and 10160 in turn report 10075.
    if (first == 0) first = rc;
  }
  return FinishStoreOperation(first);
}

}  // namespace zr::store
