// What the reader's browsers need of the base: every pair of an index walked with a cursor
// of its own, the keyed walk placed where a browser left it, and a stored header.
#include <algorithm>
#include <array>

#include "base/message_base.h"

namespace zr::base {

std::vector<MessageBase::IndexEntry> MessageBase::IndexEntries(int index) {
  std::vector<IndexEntry> entries;
  if (!store_) return entries;
  // The index's count of pairs sizes the list once (a damaged header only costs regrowth).
  entries.reserve(static_cast<size_t>(std::clamp(store_->KeyCount(index), 0, 1 << 22)));
  store::KeyCursor cursor(*store_, index);
  IndexEntry entry;
  for (bool more = cursor.Search("", entry.ref, entry.key); more;
       more = cursor.Next(entry.ref, entry.key)) {
    entries.push_back(entry);
  }
  return entries;
}

void MessageBase::PlaceKeyedWalk(int index, RecordRef ref, const std::string& key) {
  if (store_ && position_.Cursor.IsOn(*store_, index)) position_.Cursor.Find(ref, key);
}

bool MessageBase::ReadHeader(RecordRef ref, MessageRecord& header) {
  std::array<uint8_t, kRecordHeaderSize> bytes{};
  if (!store_ || store_->ReadRecord(ref, bytes) < bytes.size()) return false;
  header = DecodeHeader(bytes);
  return true;
}

}  // namespace zr::base
