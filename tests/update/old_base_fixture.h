// A version 1.0 message base written straight from the byte layouts, without the store:
// the 163-byte records of the old table, placed by hand into 512-byte slots (first slots,
// continuation slots, freed slots) of a data file with its 26-byte header, and an index
// file of junk that no conversion may read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/message_record.h"
#include "base_support/record_printer.h"

namespace zr::update::test {

// The fields of a version 1.0 record.
struct OldMessage {
  int32_t Deleted = 0;
  std::string Conference, To, From, Subject, Number, Reference;
  int32_t Date = 0, Time = 0;
  uint8_t Security = 0, ReadFlag = 0, Outgoing = 0;
  int32_t ImportDate = 0;
  std::string BbsId;
  uint8_t PersonalRead = 0;
  uint8_t Reserved = 0;
  std::vector<uint8_t> Text;
};

// The record's bytes in the 1.0 layout: 163 header bytes, then the text.
std::vector<uint8_t> OldRecordBytes(const OldMessage& message);
// The message as the current layout holds it after the conversion (EchoFlag 1).
base::MessageRecord CurrentRecordOf(const OldMessage& message);

// A data file of 512-byte slots being laid out by hand.
class OldDataFile {
 public:
  // Puts the record into `slots`, in chain order (the first is the record's reference);
  // their number must be what the record needs.
  void PlaceRecord(const std::vector<uint8_t>& record, const std::vector<int32_t>& slots);
  // A freed slot whose link is `next` (-1 at the end of the chain).
  void PlaceFreedSlot(int32_t slot, int32_t next);
  // The file: header (first free, free count, highest, 512, 7 indexes, not in use), slots.
  std::vector<uint8_t> Bytes(int32_t firstFree, int32_t freeCount) const;

 private:
  std::vector<uint8_t>& Slot(int32_t slot);
  std::vector<std::vector<uint8_t>> slots_;
};

}  // namespace zr::update::test
