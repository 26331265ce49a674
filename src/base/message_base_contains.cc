/*
 * Answers whether the base already holds a given message. Contains encodes and decodes the
 * incoming record first, so that both sides are compared in stored form, then reads in its key
 * group once through NoteStoredGroup. The identity hash picks candidates from duplicates_, and
 * each one is confirmed against its stored header and text.
 */
#include <algorithm>
#include <array>

#include "base/keys.h"
#include "base/message_base.h"

namespace zr::base {

namespace {

bool SameHeader(const MessageRecord& stored, const MessageRecord& incoming,
                MessageIdentity identity) {
  // Fields left out, such as ReadFlag or Reference, may differ and the two still count as one
  // message.
  return stored.BbsId == incoming.BbsId && stored.Conference == incoming.Conference &&
         stored.Number == incoming.Number && stored.Date == incoming.Date &&
         stored.From == incoming.From && stored.To == incoming.To &&
         stored.Subject == incoming.Subject && stored.TextLength == incoming.TextLength &&
         (identity == MessageIdentity::DoorReport || stored.Time == incoming.Time);
}

}  // namespace

bool MessageBase::Contains(const MessageRecord& record, MessageIdentity identity) {
  if (!store_) return false;
  // Compare with the record as it would be stored: its strings cut to their fields.
  const std::vector<uint8_t> encoded = EncodeRecord(record);
  const MessageRecord incoming = DecodeHeader(std::span(encoded).first<kRecordHeaderSize>());
  // Cut to the declared key length, because NoteStoredGroup compares it for equality with stored
  // keys.
  const std::string group = BuildKey(incoming, 1).substr(0, DeclaredKeyLength(1));
  if (!duplicates_.HasGroup(group)) NoteStoredGroup(group);
  return duplicates_.AnyCandidate(IdentityHash(incoming), [&](store::RecordRef ref) {
    if (recordBytes_.size() < encoded.size()) recordBytes_.resize(encoded.size());
    const std::span<uint8_t> bytes = std::span(recordBytes_).first(encoded.size());
    // A longer stored record can fill the span too; its different TextLength then fails in
    // SameHeader.
    if (store_->ReadRecord(ref, bytes) != bytes.size()) return false;
    const auto header = std::span<const uint8_t>(bytes).first<kRecordHeaderSize>();
    return SameHeader(DecodeHeader(header), incoming, identity) &&
           std::equal(encoded.begin() + kRecordHeaderSize, encoded.end(),
                      recordBytes_.begin() + kRecordHeaderSize);
  });
}

void MessageBase::NoteStoredGroup(const std::string& group) {
  // Noted before the walk, so a group without stored messages counts as read in too.
  duplicates_.AddGroup(group);
  store::RecordRef ref = 0;
  std::string key;
  std::array<uint8_t, kRecordHeaderSize> header{};
  store::KeyCursor cursor(*store_, 1);
  for (bool more = cursor.Search(group, ref, key); more && key == group;
       more = cursor.Next(ref, key)) {
    if (store_->ReadRecord(ref, header) < header.size()) continue;
    duplicates_.AddMessage(IdentityHash(DecodeHeader(header)), ref);
  }
}

}  // namespace zr::base
