// Owns the data file (DAT) of a store: its 26-byte header, the chain of freed slots and
// variable-length records over chains of slots (layout and invariants in store_types.h).
// Relies on store_pager.h for every read and write.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "store/store_pager.h"
#include "store/store_types.h"

namespace zr::store {

// A slot of the data file; kept apart from page numbers and plain counts.
enum class SlotNumber : int32_t {};
constexpr int32_t Value(SlotNumber s) {
  return static_cast<int32_t>(s);
}

constexpr size_t kDataHeaderSize = 26;
constexpr uint8_t kContinuationMarker = 1;
constexpr int kMaxSlotLength = 65536;

struct DataHeader {
  int32_t firstFree = -1;
  int32_t freeCount = 0;
  int32_t highest = 0;
  int32_t slotLength = 512;
  int32_t indexCount = 0;
  uint8_t inUse = 0;
};

void EncodeDataHeader(const DataHeader& header, uint8_t* out /* 26 bytes */);
// Decodes and checks a header read from disk: 10060 for an index count outside 0 to 10,
// 10140 for an impossible slot length, chain or count.
int DecodeDataHeader(const uint8_t* in /* 26 bytes */, DataHeader& header);

// Whether a slot's trailer count and marker byte can belong to a record's slot: the count
// fits the slot, and a continuation slot carries the marker and at least one byte (which
// bounds every walk by the bytes it reads). A slot before the last may be partly filled:
// the count is what holds, however the writer filled the slots.
bool RecordSlotFits(size_t count, bool first, uint8_t marker, size_t slotLength);

// Number of slots a record of `size` bytes needs with slot length L.
int32_t SlotsForRecord(size_t size, int slotLength);

class SlotFile {
 public:
  explicit SlotFile(StorePager& pager) : pager_(pager) {}

  // Reads and checks the header; 10070 when the file is shorter than the header.
  int Load();
  void Reset(const DataHeader& header) {
    header_ = header;
    changed_ = true;
  }
  const DataHeader& Header() const { return header_; }
  bool Changed() const { return changed_; }
  // Writes the header (with the given in-use mark) when it changed or `force`.
  int WriteHeader(uint8_t inUse, bool force);

  int Add(std::span<const uint8_t> data, RecordRef& ref);
  int Read(RecordRef ref, std::span<uint8_t> buffer, size_t& copied);
  int Update(RecordRef ref, std::span<const uint8_t> data);
  int Delete(RecordRef ref);
  // The scans of KeyedStore::FindRecordHead and KeyedStore::FindRecord.
  int FindHead(RecordRef from, int32_t step, const RecordHeadVisitor& visit, RecordRef& found);
  int FindWhole(RecordRef from, int32_t step, std::span<uint8_t> buffer,
                const RecordHeadVisitor& visit, RecordRef& found);

  // One whole slot, for the audit and the reorganisation's scan.
  int ReadSlot(SlotNumber slot, std::vector<uint8_t>& bytes);
  // The chain of slots of the record starting at `ref`, checked (10070 when damaged), and
  // with `images` the bytes of those slots one after another.
  int Chain(RecordRef ref, std::vector<SlotNumber>& slots, std::vector<uint8_t>* images = nullptr);

 private:
  int64_t OffsetOf(SlotNumber slot) const {
    return static_cast<int64_t>(Value(slot)) * header_.slotLength;
  }
  bool InRange(int32_t slot) const { return slot >= 1 && slot <= header_.highest; }
  // Slots low to high of the DAT as a scan read them: slot `low` starts at bytes[0].
  struct SlotRun {
    int32_t low = 0;
    int32_t high = -1;
    const uint8_t* bytes = nullptr;
  };
  // Tells `visit` of each slot from `from` on that starts a live record, with the bytes
  // it holds and the run it was read in.
  using RunHeadVisitor =
      std::function<bool(RecordRef ref, std::span<const uint8_t> head, const SlotRun& run)>;
  int ScanHeads(RecordRef from, int32_t step, const RunHeadVisitor& visit, RecordRef& found);
  // Read, with the slots inside `run` taken from it instead of the file.
  int ReadChain(RecordRef ref, std::span<uint8_t> buffer, const SlotRun& run, size_t& copied);
  // `size` bytes at `offset` into slot `slot`: from the run when it holds the slot.
  int SlotBytes(const SlotRun& run, int32_t slot, size_t offset, uint8_t* data, size_t size);
  // `size` bytes at `offset` of the DAT; 10070 when the file ends before them.
  int ReadExactly(int64_t offset, uint8_t* data, size_t size);
  int Allocate(int32_t count, std::vector<SlotNumber>& slots);
  int Free(const std::vector<SlotNumber>& slots);
  std::vector<uint8_t> BuildImages(std::span<const uint8_t> data,
                                   const std::vector<SlotNumber>& slots) const;
  // BuildImages into `images`, whose memory is reused.
  void BuildImagesInto(std::span<const uint8_t> data, const std::vector<SlotNumber>& slots,
                       std::vector<uint8_t>& images) const;
  int WriteImages(const std::vector<uint8_t>& images, const std::vector<SlotNumber>& slots,
                  size_t from, size_t to);
  void FillSlot(std::span<const uint8_t> data, size_t& from, bool first, SlotNumber next,
                uint8_t* slot) const;

  StorePager& pager_;
  DataHeader header_;
  bool changed_ = false;
  // The slots and slot images of the record being added, kept from add to add so that an
  // add costs no allocation.
  std::vector<SlotNumber> addSlots_;
  std::vector<uint8_t> addImages_;
};

}  // namespace zr::store
