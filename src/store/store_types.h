// Owns the vocabulary of the keyed file store that its callers and its parts share: the
// layout of its files, the invariants it keeps, record references, the error codes and
// status, the limits, the open modes and index descriptions. Relies on nothing but the
// standard library; the operations are in keyed_store.h.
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

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace zr::store {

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
// The code is the number callers show and test; the reason is a short text for logs and
// tests that tells apart the kinds of damage one code stands for ("" when OK).
struct StoreStatus {
  bool Ok = true;
  int Code = 0;
  const char* Reason = "";
};
// Status left behind by the last store operation of any handle.
const StoreStatus& LastStoreStatus();
inline bool StoreOk() {
  return LastStoreStatus().Ok;
}
inline int StoreErrorCode() {
  return LastStoreStatus().Code;
}
inline const char* StoreErrorReason() {
  return LastStoreStatus().Reason;
}

constexpr int kMaxIndexes = 10;
constexpr int kMaxStoreKeyLength = 45;
constexpr int kMinSlotLength = 21;
constexpr int kItemsPerPage = 62;
// Page buffers: the store keeps at most this many index pages of each open store in
// memory. Fewer than four is error 10000. The default suits 100,000 messages.
constexpr int kMinPageBuffers = 4;
constexpr int kDefaultPageBuffers = 8192;

enum class StoreMode { Normal, Safe };

// Told, in a scan over the data file, of each slot that starts a live record, with the
// record bytes that slot holds; true stops the scan there.
using RecordHeadVisitor = std::function<bool(RecordRef ref, std::span<const uint8_t> head)>;

struct IndexDescription {
  int KeyLength = 1;  // 1 to 45
  bool AllowDuplicates = true;
};

// File names of a store: base name + "." + extension.
std::string StoreFileName(const std::string& baseName, const char* extension);

}  // namespace zr::store
