/*
 * Builds byte images of an old message data file, so that tests can have input without a stored
 * sample. A message is first laid out as one run of bytes, then cut into linked slots of 512
 * bytes, and at last the slots are joined behind a header. CurrentRecordOf gives the same message
 * as a current record, ready for comparison. Records and freed slots must be placed before Bytes()
 * is called.
 */
#include "old_base_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zr::update::test {

namespace {

constexpr size_t kSlot = 512;
// A slot ends with a 2-byte count at 506 and the 4-byte number of the next slot at 508, which
// leaves 506 bytes in front.
constexpr size_t kCountAt = kSlot - 6;
constexpr size_t kNextAt = kSlot - 4;

// Low byte first, whatever the byte order of the machine running the test.
void Int16At(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Int32At(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// A string of at most `width` characters: the length byte, the text, zeros.
void StringAt(std::vector<uint8_t>& bytes, size_t at, size_t width, const std::string& text) {
  // A longer text would run into the next field. The assertion ends this function alone; the
  // caller goes on and the test is marked as failed.
  ASSERT_LE(text.size(), width);
  bytes[at] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<long>(at + 1));
}

}  // namespace

std::vector<uint8_t> OldRecordBytes(const OldMessage& m) {
  // The fixed part takes 163 bytes. A string field needs its width plus the length byte, so
  // Conference at 4 with width 15 ends where To begins, at 20.
  std::vector<uint8_t> bytes(163 + m.Text.size(), 0);
  Int32At(bytes, 0, m.Deleted);
  StringAt(bytes, 4, 15, m.Conference);
  StringAt(bytes, 20, 30, m.To);
  StringAt(bytes, 51, 30, m.From);
  StringAt(bytes, 82, 30, m.Subject);
  StringAt(bytes, 113, 10, m.Number);
  StringAt(bytes, 124, 10, m.Reference);
  Int32At(bytes, 135, m.Date);
  Int32At(bytes, 139, m.Time);
  bytes[143] = m.Security;
  bytes[144] = m.ReadFlag;
  // The length field has 16 bits, so the text may have at most 65535 bytes.
  Int16At(bytes, 145, static_cast<uint16_t>(m.Text.size()));
  bytes[147] = m.Outgoing;
  Int32At(bytes, 148, m.ImportDate);
  StringAt(bytes, 152, 8, m.BbsId);
  bytes[161] = m.PersonalRead;
  bytes[162] = m.Reserved;
  std::copy(m.Text.begin(), m.Text.end(), bytes.begin() + 163);
  return bytes;
}

base::MessageRecord CurrentRecordOf(const OldMessage& m) {
  base::MessageRecord r;
  r.Conference = m.Conference;
  r.To = m.To;
  r.From = m.From;
  r.Subject = m.Subject;
  r.Number = m.Number;
  r.Reference = m.Reference;
  r.Date = m.Date;
  r.Time = m.Time;
  r.Security = m.Security;
  r.ReadFlag = m.ReadFlag;
  // Set to a fixed 1 and not taken from the message; Deleted and Reserved are not carried over.
  r.EchoFlag = 1;
  r.Outgoing = m.Outgoing;
  r.ImportDate = m.ImportDate;
  r.BbsId = m.BbsId;
  r.PersonalRead = m.PersonalRead;
  r.SetText(m.Text);
  return r;
}

std::vector<uint8_t>& OldDataFile::Slot(int32_t slot) {
  // Grows the list as needed and clears the slot, so placing a slot twice discards its first
  // content. Growing can move the slots, so a returned reference should be used before the next
  // call.
  if (slots_.size() <= static_cast<size_t>(slot)) slots_.resize(static_cast<size_t>(slot) + 1);
  auto& bytes = slots_[static_cast<size_t>(slot)];
  bytes.assign(kSlot, 0);
  return bytes;
}

void OldDataFile::PlaceRecord(const std::vector<uint8_t>& record,
                              const std::vector<int32_t>& slots) {
  size_t from = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    std::vector<uint8_t>& slot = Slot(slots[i]);
    // Continuation slots lose byte 0 to the marker and hold 505 bytes. A record of 663 bytes puts
    // 506 in the first slot and 157 in the second.
    const size_t start = i == 0 ? 0 : 1;
    if (i > 0) slot[0] = 1;  // continuation marker
    const size_t count = std::min(kCountAt - start, record.size() - from);
    std::copy_n(record.begin() + static_cast<long>(from), count,
                slot.begin() + static_cast<long>(start));
    from += count;
    Int16At(slot, kCountAt, static_cast<uint16_t>(count));
    // Slots are linked in the order given, which need not be ascending; 0 ends the chain.
    Int32At(slot, kNextAt, i + 1 < slots.size() ? slots[i + 1] : 0);
  }
  ASSERT_EQ(from, record.size()) << "the record needs more slots";
}

void OldDataFile::PlaceFreedSlot(int32_t slot, int32_t next) {
  std::vector<uint8_t>& bytes = Slot(slot);
  Int32At(bytes, 0, next);
  // The count of 4 covers just the link to the next free slot, stored at the start.
  Int16At(bytes, kCountAt, 4);
}

std::vector<uint8_t> OldDataFile::Bytes(int32_t firstFree, int32_t freeCount) const {
  std::vector<uint8_t> header(kSlot, 0);
  const auto highest = static_cast<int32_t>(slots_.size()) - 1;
  // Both free-list values are written as passed, so the caller must keep them in step with the
  // freed slots it placed.
  Int32At(header, 0, firstFree);
  Int32At(header, 4, freeCount);
  Int32At(header, 8, highest);
  Int32At(header, 12, static_cast<int32_t>(kSlot));
  Int32At(header, 16, 7);
  std::vector<uint8_t> file = header;
  // The header takes the place of slot 0, so slot s starts at byte s * 512. A number skipped while
  // placing leaves an empty entry, which would shift the slots behind it; the check reports that.
  for (size_t s = 1; s < slots_.size(); ++s) {
    EXPECT_EQ(slots_[s].size(), kSlot) << "slot " << s << " was never placed";
    file.insert(file.end(), slots_[s].begin(), slots_[s].end());
  }
  return file;
}

}  // namespace zr::update::test
