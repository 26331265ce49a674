#include <algorithm>
#include <array>

#include "base/keys.h"
#include "base/message_base.h"

namespace zr::base {

namespace {

bool SameHeader(const MessageRecord& stored, const MessageRecord& incoming,
                MessageIdentity identity) {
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
  const std::string wanted = BuildKey(incoming, 1).substr(0, DeclaredKeyLength(1));
  store::RecordRef ref = 0;
  std::string key;
  bool found = false;
  store::KeyCursor cursor(*store_, 1);
  for (bool more = cursor.Search(wanted, ref, key); more && key == wanted && !found;
       more = cursor.Next(ref, key)) {
    std::array<uint8_t, kRecordHeaderSize> header{};
    if (store_->ReadRecord(ref, header) < header.size()) continue;
    if (!SameHeader(DecodeHeader(std::span<const uint8_t, kRecordHeaderSize>(header)), incoming,
                    identity))
      continue;
    std::vector<uint8_t> bytes(encoded.size());
    found = store_->ReadRecord(ref, bytes) == encoded.size() &&
            std::equal(encoded.begin() + kRecordHeaderSize, encoded.end(),
                       bytes.begin() + kRecordHeaderSize);
  }
  return found;
}

}  // namespace zr::base
