// Owns the keyed file store's operations: a data file of fixed-length slots holding
// variable-length records and an index file of B-trees with duplicate keys, the safe-mode
// journal, the page cache and the reorganisation. Relies on store_types.h for the file
// layout and the codes, and on platform::File through store_io.h only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/index_bulk_load.h"
#include "store/key_cursor.h"
#include "store/store_types.h"

namespace zr::store {

// Sets the number of page buffers for stores opened or created afterwards; false with
// 10000 (and no buffers) when count < 4.
bool AllocatePageBuffers(int count = kDefaultPageBuffers);
// Releases the buffer allowance; stores opened later fail with 10000 until the next
// allocation. Open stores keep their caches until they are closed. Clears the status.
void FreePageBuffers();
int PageBufferCount();
// The variable record buffer: kept for callers that size one; the store itself needs
// none. True when `size` bytes could be had.
bool AllocateRecordBuffer(size_t size);
void FreeRecordBuffer();

class StoreEngine;  // the implementation behind a handle

// A handle of one open store. It keeps no position in its indexes: whoever walks one
// makes a KeyCursor on it (key_cursor.h). The browser over an index is not part of the
// store (it has no screen): a caller builds it from a cursor and ReadRecord.

class KeyedStore {
 public:
  ~KeyedStore();  // closes the store when it is still open (status as Close leaves it)
  KeyedStore(const KeyedStore&) = delete;
  KeyedStore& operator=(const KeyedStore&) = delete;

  // Writes new, empty DAT and IX files (an old DIA is deleted first) and returns the store
  // open in normal mode; nullptr on failure (10020, 10050, 10055, 10000, I/O codes).
  static std::unique_ptr<KeyedStore> Create(const std::string& baseName, int slotLength,
                                            const std::vector<IndexDescription>& indexes);
  // Opens DAT and IX, replaying a non-empty DIA journal first (deleted afterwards in
  // normal mode, kept and emptied in safe mode); nullptr on failure (10010 for the in-use
  // mark or a missing IX, 10011 when locked, 10180 for a bad journal, ...).
  static std::unique_ptr<KeyedStore> Open(const std::string& baseName, StoreMode mode);

  bool IsOpen() const;
  // Writes back all changed pages and headers, clears the in-use mark (it stays 1 when a
  // write-back failed: 10160), closes the files. The handle stays, closed.
  bool Close();
  // Writes back changed pages and headers, clears the in-use mark, commits to disk. A
  // normal-mode change that failed after writing part of itself leaves the mark set
  // (10075 here): the files need a reorganisation.
  bool Flush();
  // Safe mode: the changes from here to EndGroup (or the next Flush or Close) are made
  // durable together, as one journalled change, instead of one by one; a stop in between
  // loses all of them and never part of one. A change that fails inside the group takes
  // the whole group back: it and every later change of the group report 10001, and so
  // does EndGroup. Normal mode: nothing.
  void BeginGroup();
  bool EndGroup();
  // True while the open group has been taken back (the changes since BeginGroup are gone).
  bool GroupLost() const;

  StoreMode Mode() const;
  int SlotLength() const;
  int IndexCount() const;
  int KeyLength(int index) const;  // 0 for a bad index number
  // Highest slot number ever allocated: a sequential scan reads records 1 to this.
  int32_t HighestSlot() const;
  int32_t KeyCount(int index) const;  // -1 for a bad index number

  // Adds a record of at least 1 byte and returns its reference, 0 on failure.
  RecordRef AddRecord(std::span<const uint8_t> data);
  // Copies at most buffer.size() bytes of the record into buffer and returns the number
  // copied (0 with an error code on failure: 10070 past the end or a damaged chain).
  // Only the slots needed for buffer.size() bytes are read.
  size_t ReadRecord(RecordRef ref, std::span<uint8_t> buffer);
  // Visits the slots from `from` on, in steps of `step` (1 or -1) while they lie between 1
  // and the highest slot, and tells `visit` of each that starts a live record (its first
  // four bytes 0); returns the slot `visit` stopped at, 0 when none. The data file is read
  // in large blocks and continuation and freed slots are passed over undecoded.
  RecordRef FindRecordHead(RecordRef from, int32_t step, const RecordHeadVisitor& visit);
  // The same scan with each live record read whole into `buffer` (at most its size, as
  // ReadRecord reads it) and `visit` told of the bytes read: none for a damaged chain.
  // The slots of a record that lie in the block the scan read are taken from it, the
  // others read through the chain.
  RecordRef FindRecord(RecordRef from, int32_t step, std::span<uint8_t> buffer,
                       const RecordHeadVisitor& visit);
  // Rewrites the record in place; the reference stays (10193 for reference 0).
  bool UpdateRecord(RecordRef ref, std::span<const uint8_t> data);
  bool DeleteRecord(RecordRef ref);

  // Keys longer than the index's key length are cut to it first, in all key operations.
  bool AddKey(int index, RecordRef ref, std::string_view key);     // 10230 when present
  bool DeleteKey(int index, RecordRef ref, std::string_view key);  // 10220 when absent
  // Normal mode: fills the empty index `index`, which allows duplicates, with `pairs` at
  // once (sorted here and written as a B-tree built bottom-up, exactly the tree the bulk
  // load of a reorganisation writes); afterwards the index takes adds and deletes as any.
  // 10170 for an index that is not empty or refuses duplicates, 10150 in safe mode.
  bool LoadEmptyIndex(int index, KeyEntries& pairs);
  // Proves the invariants listed in store_types.h. Returns "" when they hold, else
  // a description of the first violation. Reads everything; for tests and repair checks.
  std::string Audit();

 private:
  friend class KeyCursor;
  explicit KeyedStore(std::unique_ptr<StoreEngine> engine);
  std::unique_ptr<StoreEngine> engine_;
};

// Flushes every open store (see KeyedStore::Flush); false when any failed.
bool FlushAllStores();

// Routines of a reorganisation: keep-record decides whether a live record of the old
// data file goes into the new one; build-key gives a record's key for index 1..n.
using KeepRecordFn = std::function<bool(std::span<const uint8_t> record)>;
using BuildKeyFn = std::function<std::string(std::span<const uint8_t> record, int index)>;

// Told of each record right after it was copied into the new store: its new reference
// and its bytes there.
using CopiedRecordFn = std::function<void(RecordRef ref, std::span<const uint8_t> record)>;

// Rebuilds the store named baseName in place: DAT becomes SAV (or a SAV left by an
// interrupted run is taken), live records (first four bytes 0) the keep routine keeps are
// copied in order into a new store, then every index is rebuilt through build-key. A key
// refused as duplicate is logged to the MSG file and its record taken out (only an index
// that refuses duplicates refuses a key: a record `copied` was told of may then be gone).
// The store is closed afterwards. False with the error code on failure (10410, 10412, ...).
bool ReorganiseStore(const std::string& baseName, int slotLength,
                     const std::vector<IndexDescription>& indexes, const KeepRecordFn& keep,
                     const BuildKeyFn& buildKey, const CopiedRecordFn& copied = {});

// The routine of a converting reorganisation: puts into `converted` the bytes that go
// into the new data file for a live record of the old one; false drops the record.
using ConvertRecordFn =
    std::function<bool(std::span<const uint8_t> record, std::vector<uint8_t>& converted)>;
// ReorganiseStore with each kept record replaced by what `convert` makes of it, for a
// change of record layout; the keys are built from the converted records.
bool ReorganiseStoreConverting(const std::string& baseName, int slotLength,
                               const std::vector<IndexDescription>& indexes,
                               const ConvertRecordFn& convert, const BuildKeyFn& buildKey);

}  // namespace zr::store
