/*
 * Turns the bytes of a conference listing into a ConferenceListing and back. The first byte alone
 * decides whether a 3-byte header comes before the fixed 87-byte entries, so decoding settles that
 * first and counts whole entries from there; encoding writes the same layout.
 */
#include "door/conference_listing.h"

#include <algorithm>

#include "fields/byte_fields.h"

namespace zr::door {

ListingStatus DecodeConferenceListing(std::span<const uint8_t> bytes, ConferenceListing& listing,
                                      size_t limit) {
  listing = ConferenceListing{};
  size_t at = 0;
  std::optional<ListingHeader> header;
  if (!bytes.empty() && bytes[0] >= kFirstDoorFormat) {
    if (bytes.size() < kListingHeaderSize) return ListingStatus::Damaged;
    header = ListingHeader{bytes[0], fields::GetInt16(bytes.data() + 1)};
    at = kListingHeaderSize;
  }
  // A stray remainder after whole entries (an end-of-file byte, a cut last entry) is left
  // unread, as in the mail file; bytes that hold no whole entry at all are no listing.
  const size_t wholeEntries = (bytes.size() - at) / kListingEntrySize;
  // Bytes without a whole entry are Damaged, but no bytes at all are not: an empty file or a bare
  // 3-byte header gives Ok with no entries.
  if (wholeEntries == 0 && bytes.size() > at) return ListingStatus::Damaged;
  // For 180 bytes with a header, 177 / 87 gives 2 whole entries, so end is 3 + 174 = 177 and the
  // last 3 bytes stay unread.
  const size_t end = at + wholeEntries * kListingEntrySize;
  // Set only after the check, so that a Damaged result leaves the listing empty.
  listing.header = header;
  for (; at < end && listing.entries.size() < limit; at += kListingEntrySize) {
    bbs::ConferenceRecord entry;
    entry.Name = fields::GetString(bytes.data() + at, bbs::kConferenceNameWidth);
    entry.Description = fields::GetString(bytes.data() + at + bbs::kDescriptionOffset,
                                          bbs::kConferenceDescriptionWidth);
    listing.entries.push_back(std::move(entry));
  }
  return ListingStatus::Ok;
}

std::vector<uint8_t> EncodeConferenceListing(const ConferenceListing& listing) {
  std::vector<uint8_t> bytes;
  if (listing.header) {
    bytes.resize(kListingHeaderSize);
    bytes[0] = std::max(listing.header->DoorFormat, kFirstDoorFormat);
    fields::PutInt16(bytes.data() + 1, listing.header->MaxMessageLines);
  }
  for (const bbs::ConferenceRecord& entry : listing.entries) {
    size_t at = bytes.size();
    bytes.resize(at + kListingEntrySize);
    fields::PutString(bytes.data() + at, bbs::kConferenceNameWidth, entry.Name);
    fields::PutString(bytes.data() + at + bbs::kDescriptionOffset, bbs::kConferenceDescriptionWidth,
                      entry.Description);
  }
  return bytes;
}

}  // namespace zr::door
