// Owns the keyed file store: a data file of fixed-length slots holding variable-length
// records and an index file of B-trees with duplicate keys, the safe-mode journal, the
// page cache and the reorganisation. Relies on platform::File through store_io.h only.
//
// Files of one store are the base name plus ".DAT", ".IX", ".DIA", ".SAV" and ".MSG".
// All integers are little-endian, signed 32-bit unless noted.
//
// Data file (DAT). Slot n lies at offset n * L (L = slot length, 512 for the message base).
// Slot 0 starts with the data header; its other bytes are written as 0.
//   offset size field
//   0      4    first free slot (head of the free chain), -1 when none
//   4      4    number of slots on the free chain
//   8      4    highest slot number ever allocated
//   12     4    slot length L
//   16     4    number of indexes (0 to 10)
//   20     1    in-use mark: 1 after the first change since the last flush or close
//   21     5    reserved (0)
// First slot of a record (its number is the record reference):
//   0      L-6  record bytes 0 .. L-7
//   L-6    2    uint16 count of record bytes in this slot (0 to L-6)
//   L-4    4    next slot of the record, 0 when none
// Continuation slot:
//   0      1    marker byte 1
//   1      L-7  record bytes
//   L-6    2    uint16 count of record bytes in this slot (1 to L-7)
//   L-4    4    next slot, 0 at the end of the record
// Freed slot (written whole by this store):
//   0      4    next freed slot, -1 at the end of the chain
//   4      L-10 zero
//   L-6    2    count 4 (so reading a freed slot as a record yields its link, never 0)
//   L-4    4    0
// A record of n bytes takes 1 slot when n <= L-6, else 1 + ceil((n - (L-6)) / (L-7)).
//
// Index file (IX). Index k (1-based) has key length K(k) and page size
// P(k) = 6 + 62 * (K(k) + 9). A row is R = P(1) + ... + P(n) bytes; page p (from 1) of
// index k lies at p * R + P(1) + ... + P(k-1). Row 0 holds each index's header at the
// start of that index's part (the rest of row 0 is 0):
//   0      4    first free page of this index, -1 when none
//   4      4    number of freed pages
//   8      4    highest page number allocated
//   12     4    page size P(k)
//   16     4    root page, 0 while the index is empty
//   20     1    duplicate keys allowed (1) or not (0)
//   21     1    reserved (0)
//   22     4    number of keys in the index
// Page:
//   0      2    uint16 item count (0 to 62)
//   2      4    leftmost child page, 0 in a leaf
//   6 + i*(K+9) item i: 4 record reference, 4 child page right of the item (0 in a leaf),
//               1 key length, K key bytes (bytes behind the key's length are 0)
// Bytes after the last item are not written. A freed page has count 0 and holds the next
// freed page (-1 at the end) in its leftmost-child field. The file always holds whole rows.
// Keys compare as unsigned bytes, a prefix sorts first; equal keys sort by reference.
//
// Journal (DIA), safe mode only: a sequence of before-images, each
//   0      2    tag: 1..62 an index page image with that many items, 1000 any other
//                 region (headers, slots, empty pages), 2000 the end record
//   2      1    file: 0 DAT, 1 IX                    (absent in the end record)
//   3      8    int64 offset in that file            (absent in the end record)
//   11     4    length of the image, at most 65536   (absent in the end record)
//   15     ...  the bytes the region held before the change
// The end record (tag 2000) is followed by 16 bytes: the DAT and IX sizes in bytes before
// the change (two int64). The journal is made durable before the files change and emptied
// once they are; a journal cut off before its end record never began its change and is
// discarded; any other malformation is error 10180.
//
// Invariants the store keeps (Audit() proves them):
//   1. Every slot 1..highest is the first slot of a record, a continuation slot of exactly
//      one record, or on the free chain, exactly once; the chain's length is its count.
//   2. Every page 1..highest of an index is reachable from the root exactly once or lies on
//      the free chain exactly once; the chain's length is its count.
//   3. Within an index, pairs (key, reference) strictly ascend in an in-order walk; every
//      leaf lies at the same depth; every page but the root holds at least 31 items.
//   4. The key count of each index header equals the pairs in its tree.
//   5. Every reference in an index names the first slot of a record.
// Files of another writer of this layout are read as they stand: reserved bytes, bytes
// behind a key's length or a page's last item, and a freed slot beyond its link are never
// read; a record's slots before the last may be partly filled (the counts hold); pages may
// hold any number of items and be numbered in any order. A free page chain not in this
// store's form is left alone and the index grows instead. Audit() checks this store's own
// invariants above, not those of every valid file.
// Every number read from disk is checked before use; damage is an error code, never a
// crash or a loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zr::base {

// The number of a record's first slot; 0 means none.
using RecordRef = int32_t;

// Error codes left behind by the store's operations (0 when OK).
namespace store_code {
constexpr int kOk = 0;
constexpr int kPathNotFound = 9900;
constexpr int kTooManyOpenFiles = 9901;
constexpr int kFileNotFound = 9903;
constexpr int kInvalidHandle = 9904;
constexpr int kTooFewPageBuffers = 10000;
constexpr int kSafeAddRecordRestored = 10001;  // also an update of a record
constexpr int kSafeDeleteRecordRestored = 10002;
constexpr int kSafeAddKeyRestored = 10003;
constexpr int kSafeDeleteKeyRestored = 10004;
constexpr int kInconsistent = 10010;  // IX cannot be opened, or the in-use mark is set
constexpr int kAlreadyOpen = 10011;   // also: another process holds the base's lock
constexpr int kSlotTooShort = 10020;
constexpr int kOpenNoMemory = 10030;
constexpr int kCreateNoMemory = 10040;
constexpr int kBadIndexCount = 10050;
constexpr int kBadKeyLength = 10055;
constexpr int kTooManyIndexes = 10060;  // the data header names more than 10 (or < 0)
constexpr int kReadShort = 10070;       // read beyond the end, or a damaged slot chain
constexpr int kWriteShort = 10075;
constexpr int kNotOpen = 10080;
constexpr int kNoMemoryHandle = 10090;
constexpr int kNoMemoryList = 10100;
constexpr int kBadPageSize = 10120;   // also: an index header or page that is impossible
constexpr int kOtherIoError = 10140;  // also: a data header that is impossible
constexpr int kBadAccessMode = 10150;
constexpr int kCloseWriteError = 10160;
// 10170 + the operation: an index number outside 1 to the number of indexes.
constexpr int kBadIndexAddKey = 10170;
constexpr int kBadIndexDeleteKey = 10171;
constexpr int kBadIndexSearchKey = 10172;
constexpr int kBadIndexFindKey = 10173;
constexpr int kBadIndexNextKey = 10174;
constexpr int kBadIndexPrevKey = 10175;
constexpr int kJournalBad = 10180;
constexpr int kUpdateRefZero = 10193;
constexpr int kNoKeyGreaterOrEqual = 10210;
constexpr int kKeyNotFound = 10220;  // delete key, or find key and reference: no such pair
constexpr int kDuplicateKey = 10230;
constexpr int kNextAtEnd = 10250;
constexpr int kNextNoCursor = 10255;
constexpr int kPrevAtStart = 10260;
constexpr int kPrevNoCursor = 10265;
constexpr int kSavUnavailable = 10410;
constexpr int kReorganiseNoMemory = 10411;
constexpr int kReorganiseBadArguments = 10412;
}  // namespace store_code

// The two status values every operation sets: it starts by clearing them to OK and 0.
struct StoreStatus {
  bool Ok = true;
  int Code = 0;
};
// Status left behind by the last store operation of any handle.
const StoreStatus& LastStoreStatus();
inline bool StoreOk() {
  return LastStoreStatus().Ok;
}
inline int StoreErrorCode() {
  return LastStoreStatus().Code;
}

constexpr int kMaxIndexes = 10;
constexpr int kMaxStoreKeyLength = 45;
constexpr int kMinSlotLength = 21;
constexpr int kItemsPerPage = 62;
// Page buffers: the store keeps at most this many index pages of each open store in
// memory. Fewer than four is error 10000. The default suits 100,000 messages.
constexpr int kMinPageBuffers = 4;
constexpr int kDefaultPageBuffers = 8192;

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

enum class StoreMode { Normal, Safe };

struct IndexDescription {
  int KeyLength = 1;  // 1 to 45
  bool AllowDuplicates = true;
};

class StoreEngine;  // the implementation behind a handle

// A handle of one open store. The browser over an index is not part of the store (it has
// no screen): a caller builds it from SearchKey, NextKey, PrevKey and ReadRecord.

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
  // Writes back changed pages and headers, clears the in-use mark, commits to disk.
  bool Flush();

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
  // Rewrites the record in place; the reference stays (10193 for reference 0).
  bool UpdateRecord(RecordRef ref, std::span<const uint8_t> data);
  bool DeleteRecord(RecordRef ref);

  // Keys longer than the index's key length are cut to it first, in all key operations.
  bool AddKey(int index, RecordRef ref, std::string_view key);     // 10230 when present
  bool DeleteKey(int index, RecordRef ref, std::string_view key);  // 10220 when absent
  // Positions on the first pair whose key is >= key; 10210 when there is none (the
  // cursor is then past the end: NextKey gives 10250, PrevKey the last pair).
  bool SearchKey(int index, std::string_view key, RecordRef& ref, std::string& found);
  // Positions on exactly (key, ref); 10220 when absent (the cursor then stands where the
  // pair would be, so NextKey and PrevKey give its neighbours).
  bool FindKeyAndRef(int index, RecordRef ref, std::string_view key);
  // Move the index's cursor one pair on or back. 10250 past the last, 10260 before the
  // first (the cursor stays at that end), 10255 / 10265 when the index has no cursor yet.
  // A cursor stays meaningful across adds and deletes: it remembers its pair, so the next
  // step gives that pair's neighbour in the index as it is now.
  bool NextKey(int index, RecordRef& ref, std::string& key);
  bool PrevKey(int index, RecordRef& ref, std::string& key);

  // Proves the invariants listed at the top of this file. Returns "" when they hold, else
  // a description of the first violation. Reads everything; for tests and repair checks.
  std::string Audit();

 private:
  explicit KeyedStore(std::unique_ptr<StoreEngine> engine);
  std::unique_ptr<StoreEngine> engine_;
};

// Flushes every open store (see KeyedStore::Flush); false when any failed.
bool FlushAllStores();

// Routines of a reorganisation: keep-record decides whether a live record of the old
// data file goes into the new one; build-key gives a record's key for index 1..n.
using KeepRecordFn = std::function<bool(std::span<const uint8_t> record)>;
using BuildKeyFn = std::function<std::string(std::span<const uint8_t> record, int index)>;

// Rebuilds the store named baseName in place: DAT becomes SAV (or a SAV left by an
// interrupted run is taken), live records (first four bytes 0) the keep routine keeps are
// copied in order into a new store, then every index is rebuilt through build-key. A key
// refused as duplicate is logged to the MSG file and its record taken out. The store is
// closed afterwards. False with the error code on failure (10410, 10412, ...).
bool ReorganiseStore(const std::string& baseName, int slotLength,
                     const std::vector<IndexDescription>& indexes, const KeepRecordFn& keep,
                     const BuildKeyFn& buildKey);

// The routine of a converting reorganisation: puts into `converted` the bytes that go
// into the new data file for a live record of the old one; false drops the record.
using ConvertRecordFn =
    std::function<bool(std::span<const uint8_t> record, std::vector<uint8_t>& converted)>;
// ReorganiseStore with each kept record replaced by what `convert` makes of it, for a
// change of record layout; the keys are built from the converted records.
bool ReorganiseStoreConverting(const std::string& baseName, int slotLength,
                               const std::vector<IndexDescription>& indexes,
                               const ConvertRecordFn& convert, const BuildKeyFn& buildKey);

// File names of a store: base name + "." + extension.
std::string StoreFileName(const std::string& baseName, const char* extension);

}  // namespace zr::base
