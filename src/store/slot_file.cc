#include "store/slot_file.h"

#include <algorithm>
#include <cstring>

#include "fields/byte_fields.h"
#include "store/store_status.h"

namespace zr::store {
namespace {

constexpr int kFreedSlotCount = 4;
// The longest single write of freed slots: the size a journal image may have.
constexpr size_t kMaxRunBytes = 65536;
// The bytes a scan over the slots reads at a time: the first run is small, so that a scan
// that stops soon (the next message of a walk) reads little, and each run doubles up to
// the largest, so that a long scan reads in large blocks.
constexpr size_t kFirstScanBytes = size_t{1} << 12;
constexpr size_t kScanBytes = size_t{1} << 20;

bool Consecutive(const std::vector<SlotNumber>& slots, size_t from, size_t to) {
  for (size_t i = from + 1; i < to; ++i)
    if (Value(slots[i]) != Value(slots[i - 1]) + 1) return false;
  return true;
}

}  // namespace

void EncodeDataHeader(const DataHeader& h, uint8_t* out) {
  std::memset(out, 0, kDataHeaderSize);
  fields::PutInt32(out + 0, h.firstFree);
  fields::PutInt32(out + 4, h.freeCount);
  fields::PutInt32(out + 8, h.highest);
  fields::PutInt32(out + 12, h.slotLength);
  fields::PutInt32(out + 16, h.indexCount);
  out[20] = h.inUse;
}

int DecodeDataHeader(const uint8_t* in, DataHeader& h) {
  h.firstFree = fields::GetInt32(in + 0);
  h.freeCount = fields::GetInt32(in + 4);
  h.highest = fields::GetInt32(in + 8);
  h.slotLength = fields::GetInt32(in + 12);
  h.indexCount = fields::GetInt32(in + 16);
  h.inUse = in[20];
  if (h.indexCount < 0 || h.indexCount > kMaxIndexes)
    return Failure(store_code::kTooManyIndexes, "data header: index count outside 0 to 10");
  if (h.slotLength < kMinSlotLength || h.slotLength > kMaxSlotLength || h.highest < 0 ||
      h.freeCount < 0 || h.freeCount > h.highest ||
      (h.firstFree != -1 && (h.firstFree < 1 || h.firstFree > h.highest)) ||
      ((h.firstFree == -1) != (h.freeCount == 0)))
    return Failure(store_code::kOtherIoError, "data header: counts or slot numbers impossible");
  return 0;
}

bool RecordSlotFits(size_t count, bool first, uint8_t marker, size_t slotLength) {
  if (first) return count <= slotLength - 6;
  return marker == kContinuationMarker && count >= 1 && count <= slotLength - 7;
}

int32_t SlotsForRecord(size_t size, int slotLength) {
  size_t first = static_cast<size_t>(slotLength) - 6, more = static_cast<size_t>(slotLength) - 7;
  if (size <= first) return 1;
  return static_cast<int32_t>(1 + (size - first + more - 1) / more);
}

int SlotFile::Load() {
  uint8_t bytes[kDataHeaderSize];
  size_t got = 0;
  if (int rc = pager_.Read(StoreFileId::Dat, 0, bytes, sizeof bytes, got); rc != 0) return rc;
  if (got < sizeof bytes)
    return Failure(store_code::kReadShort, "data file shorter than its header");
  changed_ = false;
  if (int rc = DecodeDataHeader(bytes, header_); rc != 0) return rc;
  // Every slot up to the highest lies in the file: no count read from disk can point past it.
  // A file marked in use was left in the middle of a change and is refused as inconsistent
  // by the store's open whatever its size says.
  int64_t size = 0;
  if (int rc = pager_.FileSize(StoreFileId::Dat, size); rc != 0) return rc;
  if (header_.inUse == 0 && (static_cast<int64_t>(header_.highest) + 1) * header_.slotLength > size)
    return Failure(store_code::kReadShort, "data file shorter than its highest slot");
  return 0;
}

int SlotFile::WriteHeader(uint8_t inUse, bool force) {
  if (!changed_ && !force && header_.inUse == inUse) return 0;
  header_.inUse = inUse;
  uint8_t bytes[kDataHeaderSize];
  EncodeDataHeader(header_, bytes);
  if (int rc = pager_.Write(StoreFileId::Dat, 0, bytes, sizeof bytes); rc != 0) return rc;
  changed_ = false;
  return 0;
}

int SlotFile::ReadSlot(SlotNumber slot, std::vector<uint8_t>& bytes) {
  if (!InRange(Value(slot)))
    return Failure(store_code::kReadShort, "slot number outside the data file");
  bytes.resize(static_cast<size_t>(header_.slotLength));
  size_t got = 0;
  if (int rc = pager_.Read(StoreFileId::Dat, OffsetOf(slot), bytes.data(), bytes.size(), got);
      rc != 0)
    return rc;
  return got == bytes.size()
             ? 0
             : Failure(store_code::kReadShort, "slot cut off by the end of the file");
}

// Reads each slot's trailer, then only the record bytes the buffer still wants, straight
// into the buffer: a header read of a long record touches no more than it needs.
int SlotFile::Read(RecordRef ref, std::span<uint8_t> buffer, size_t& copied) {
  return ReadChain(ref, buffer, SlotRun{}, copied);
}

int SlotFile::ReadChain(RecordRef ref, std::span<uint8_t> buffer, const SlotRun& run,
                        size_t& copied) {
  copied = 0;
  const size_t l = static_cast<size_t>(header_.slotLength);
  int32_t at = ref;
  bool first = true;
  while (at != 0 && (first || copied < buffer.size())) {
    if (!InRange(at)) return Failure(store_code::kReadShort, "record chain leaves the data file");
    uint8_t trailer[6];
    if (int rc = SlotBytes(run, at, l - 6, trailer, 6); rc != 0) return rc;
    size_t count = fields::GetInt16(trailer);
    int32_t next = fields::GetInt32(trailer + 2);
    uint8_t marker = 0;
    if (!first) {
      if (int rc = SlotBytes(run, at, 0, &marker, 1); rc != 0) return rc;
    }
    if (!RecordSlotFits(count, first, marker, l))
      return Failure(store_code::kReadShort, "record slot count or marker impossible");
    size_t n = std::min(count, buffer.size() - copied);
    if (n > 0) {
      if (int rc = SlotBytes(run, at, first ? 0 : 1, buffer.data() + copied, n); rc != 0) return rc;
    }
    copied += n;
    at = next;
    first = false;
  }
  return 0;
}

int SlotFile::SlotBytes(const SlotRun& run, int32_t slot, size_t offset, uint8_t* data,
                        size_t size) {
  if (slot >= run.low && slot <= run.high) {
    std::memcpy(data, run.bytes + static_cast<size_t>(slot - run.low) * header_.slotLength + offset,
                size);
    return 0;
  }
  return ReadExactly(OffsetOf(SlotNumber{slot}) + static_cast<int64_t>(offset), data, size);
}

int SlotFile::ReadExactly(int64_t offset, uint8_t* data, size_t size) {
  size_t got = 0;
  if (int rc = pager_.Read(StoreFileId::Dat, offset, data, size, got); rc != 0) return rc;
  return got == size ? 0 : Failure(store_code::kReadShort, "record cut off by the end of the file");
}

// A chain longer than the data file has slots passes some slot twice: that bounds the walk
// of a looping chain without remembering every slot passed.
int SlotFile::Chain(RecordRef ref, std::vector<SlotNumber>& slots, std::vector<uint8_t>* images) {
  slots.clear();
  if (images) images->clear();
  const size_t l = static_cast<size_t>(header_.slotLength);
  std::vector<uint8_t> slot;
  for (int32_t at = ref; at != 0;) {
    if (slots.size() >= static_cast<size_t>(header_.highest))
      return Failure(store_code::kReadShort, "record chain loops");
    if (int rc = ReadSlot(SlotNumber{at}, slot); rc != 0) return rc;
    bool first = slots.empty();
    if (!RecordSlotFits(fields::GetInt16(&slot[l - 6]), first, slot[0], l))
      return Failure(store_code::kReadShort, "record slot count or marker impossible");
    slots.push_back(SlotNumber{at});
    if (images) images->insert(images->end(), slot.begin(), slot.end());
    at = fields::GetInt32(&slot[l - 4]);
  }
  return 0;
}

int SlotFile::Allocate(int32_t count, std::vector<SlotNumber>& slots) {
  slots.clear();
  for (int32_t i = 0; i < count; ++i) {
    if (header_.firstFree == -1) {
      if (header_.highest == INT32_MAX) return store_code::kWriteShort;
      slots.push_back(SlotNumber{++header_.highest});
      changed_ = true;
      continue;
    }
    int32_t take = header_.firstFree;
    if (!InRange(take) || header_.freeCount <= 0)
      return Failure(store_code::kReadShort, "free slot chain longer than its count");
    uint8_t link[4];
    size_t got = 0;
    if (int rc = pager_.Read(StoreFileId::Dat, OffsetOf(SlotNumber{take}), link, 4, got); rc != 0)
      return rc;
    int32_t next = fields::GetInt32(link);
    if (got < 4 || (next != -1 && !InRange(next)))
      return Failure(store_code::kReadShort, "free slot chain leaves the data file");
    for (SlotNumber s : slots)
      if (Value(s) == take) return Failure(store_code::kReadShort, "free slot chain loops");
    header_.firstFree = next;
    --header_.freeCount;
    changed_ = true;
    slots.push_back(SlotNumber{take});
  }
  return 0;
}

// Puts the slots on the free chain, the last one first, so that the chain ends up in the
// slots' order in front of the old head. A run of consecutive slots goes in one write
// (bounded like a journal image), written after the runs behind it.
int SlotFile::Free(const std::vector<SlotNumber>& slots) {
  const size_t l = static_cast<size_t>(header_.slotLength);
  const size_t maxRun = std::max<size_t>(1, kMaxRunBytes / l);
  std::vector<uint8_t> images;
  for (size_t to = slots.size(); to > 0;) {
    size_t from = to - 1;
    while (from > 0 && to - from < maxRun && Value(slots[from - 1]) + 1 == Value(slots[from]))
      --from;
    images.assign((to - from) * l, 0);
    for (size_t i = from; i < to; ++i) {
      uint8_t* image = &images[(i - from) * l];
      fields::PutInt32(image, i + 1 < to ? Value(slots[i + 1]) : header_.firstFree);
      fields::PutInt16(image + l - 6, kFreedSlotCount);
    }
    if (int rc =
            pager_.Write(StoreFileId::Dat, OffsetOf(slots[from]), images.data(), images.size());
        rc != 0)
      return rc;
    header_.firstFree = Value(slots[from]);
    header_.freeCount += static_cast<int32_t>(to - from);
    changed_ = true;
    to = from;
  }
  return 0;
}

void SlotFile::FillSlot(std::span<const uint8_t> data, size_t& from, bool first, SlotNumber next,
                        uint8_t* slot) const {
  const size_t l = static_cast<size_t>(header_.slotLength);
  std::memset(slot, 0, l);
  size_t offset = first ? 0 : 1;
  size_t n = std::min(data.size() - from, l - 6 - offset);
  if (!first) slot[0] = kContinuationMarker;
  if (n > 0) std::memcpy(slot + offset, data.data() + from, n);
  from += n;
  fields::PutInt16(slot + l - 6, static_cast<uint16_t>(n));
  fields::PutInt32(slot + l - 4, Value(next));
}

std::vector<uint8_t> SlotFile::BuildImages(std::span<const uint8_t> data,
                                           const std::vector<SlotNumber>& slots) const {
  std::vector<uint8_t> images;
  BuildImagesInto(data, slots, images);
  return images;
}

void SlotFile::BuildImagesInto(std::span<const uint8_t> data, const std::vector<SlotNumber>& slots,
                               std::vector<uint8_t>& images) const {
  const size_t l = static_cast<size_t>(header_.slotLength);
  images.resize(slots.size() * l);  // FillSlot writes every byte
  size_t from = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    SlotNumber next = i + 1 < slots.size() ? slots[i + 1] : SlotNumber{0};
    FillSlot(data, from, i == 0, next, &images[i * l]);
  }
}

// Writes the images of slots [from, to), the last one first, so that every slot written
// points only at slots already on disk; a run of consecutive slots goes in one write.
int SlotFile::WriteImages(const std::vector<uint8_t>& images, const std::vector<SlotNumber>& slots,
                          size_t from, size_t to) {
  const size_t l = static_cast<size_t>(header_.slotLength);
  if (from >= to) return 0;
  if (Consecutive(slots, from, to))
    return pager_.Write(StoreFileId::Dat, OffsetOf(slots[from]), &images[from * l],
                        (to - from) * l);
  for (size_t i = to; i-- > from;) {
    if (int rc = pager_.Write(StoreFileId::Dat, OffsetOf(slots[i]), &images[i * l], l); rc != 0)
      return rc;
  }
  return 0;
}

int SlotFile::Add(std::span<const uint8_t> data, RecordRef& ref) {
  ref = 0;
  std::vector<SlotNumber>& slots = addSlots_;
  if (int rc = Allocate(SlotsForRecord(data.size(), header_.slotLength), slots); rc != 0) return rc;
  std::vector<uint8_t>& images = addImages_;
  BuildImagesInto(data, slots, images);
  bool oneRun = Consecutive(slots, 0, slots.size());
  int rc = WriteImages(images, slots, oneRun ? 0 : 1, slots.size());
  if (rc == 0 && !oneRun) rc = WriteImages(images, slots, 0, 1);
  if (rc == 0) ref = Value(slots[0]);
  return rc;
}

// A rewrite that changes bytes inside the first slot only (a flag change) writes that one
// slot in place: one aligned write of one slot, so a stop leaves either the old or the new
// record. Any other rewrite writes the new continuation slots first, frees the old chain
// and rewrites the first slot last.
int SlotFile::Update(RecordRef ref, std::span<const uint8_t> data) {
  std::vector<SlotNumber> old;
  std::vector<uint8_t> onDisk;
  if (int rc = Chain(ref, old, &onDisk); rc != 0) return rc;
  if (SlotsForRecord(data.size(), header_.slotLength) == static_cast<int32_t>(old.size())) {
    const std::vector<uint8_t> images = BuildImages(data, old);
    const size_t l = static_cast<size_t>(header_.slotLength);
    if (std::equal(images.begin() + static_cast<long>(l), images.end(),
                   onDisk.begin() + static_cast<long>(l)))
      return WriteImages(images, old, 0, 1);
  }
  std::vector<SlotNumber> slots;
  if (int rc = Allocate(SlotsForRecord(data.size(), header_.slotLength) - 1, slots); rc != 0)
    return rc;
  slots.insert(slots.begin(), SlotNumber{ref});
  std::vector<uint8_t> images = BuildImages(data, slots);
  if (int rc = WriteImages(images, slots, 1, slots.size()); rc != 0) return rc;
  if (int rc = Free({old.begin() + 1, old.end()}); rc != 0) return rc;
  return WriteImages(images, slots, 0, 1);
}

// Reads the slots in runs growing from kFirstScanBytes to kScanBytes, each run ahead of the
// scan's direction.
int SlotFile::ScanHeads(RecordRef from, int32_t step, const RunHeadVisitor& visit,
                        RecordRef& found) {
  found = 0;
  const size_t l = static_cast<size_t>(header_.slotLength);
  const int32_t largestRun = static_cast<int32_t>(std::max<size_t>(1, kScanBytes / l));
  int32_t perRun = static_cast<int32_t>(std::max<size_t>(1, kFirstScanBytes / l));
  std::vector<uint8_t> bytes;
  for (int32_t at = from; InRange(at); perRun = std::min(largestRun, perRun * 2)) {
    SlotRun run;
    run.low = step > 0 ? at : std::max(1, at - perRun + 1);
    run.high = step > 0 ? std::min(header_.highest, at + perRun - 1) : at;
    bytes.resize(static_cast<size_t>(run.high - run.low + 1) * l);
    if (int rc = pager_.ReadBulk(StoreFileId::Dat, OffsetOf(SlotNumber{run.low}), bytes.data(),
                                 bytes.size());
        rc != 0)
      return rc;
    run.bytes = bytes.data();
    for (; at >= run.low && at <= run.high; at += step) {
      const uint8_t* slot = &bytes[static_cast<size_t>(at - run.low) * l];
      // Only a live record's first slot starts with four zero bytes: a plain load of them
      // tells, in any byte order, without a call per slot.
      uint32_t head = 0;
      std::memcpy(&head, slot, sizeof head);
      if (head != 0) continue;
      const size_t count = fields::GetInt16(slot + l - 6);
      if (!RecordSlotFits(count, true, 0, l)) continue;
      if (visit(at, std::span(slot, count), run)) {
        found = at;
        return 0;
      }
    }
  }
  return 0;
}

int SlotFile::FindHead(RecordRef from, int32_t step, const RecordHeadVisitor& visit,
                       RecordRef& found) {
  return ScanHeads(
      from, step,
      [&](RecordRef ref, std::span<const uint8_t> head, const SlotRun&) {
        return visit(ref, head);
      },
      found);
}

// Each record is read as Read reads it, its slots taken from the run that holds them
// where they lie in it. Writes still waiting for a safe-mode commit are seen only by the
// chain read, so then the whole record is read from there. A damaged chain reads
// as Read leaves it: nothing.
int SlotFile::FindWhole(RecordRef from, int32_t step, std::span<uint8_t> buffer,
                        const RecordHeadVisitor& visit, RecordRef& found) {
  return ScanHeads(
      from, step,
      [&](RecordRef ref, std::span<const uint8_t>, const SlotRun& run) {
        size_t copied = 0;
        if (ReadChain(ref, buffer, pager_.HasPending() ? SlotRun{} : run, copied) != 0) copied = 0;
        return visit(ref, buffer.first(copied));
      },
      found);
}

int SlotFile::Delete(RecordRef ref) {
  std::vector<SlotNumber> old;
  if (int rc = Chain(ref, old); rc != 0) return rc;
  return Free(old);
}

}  // namespace zr::store
