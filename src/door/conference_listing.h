// Owns the door's conference listing <BBSID>.LST: reading and writing its bytes. Pure
// functions over bytes, shared by import and the packet tool.
//
//   optional ListingHeader, present when the first byte is 16 or more:
//   offset size field            meaning
//   0      1    DoorFormat       16 or more, becomes BbsRecord.DoorFormat
//   1      2    MaxMessageLines  uint16, becomes BbsRecord.MaxMessageLines
//
//   then conference entries of 87 bytes each, to the end of the file:
//   0      16   name             string of at most 15
//   16     71   description      string of at most 70
//
// An entry begins with a length byte of 15 or less, so a first byte of 16 or more can
// only be the header. Without a header the BBS gets DoorFormat 0 and 99 lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bbs/conference_file.h"

namespace zr::door {

constexpr size_t kListingHeaderSize = 3;
constexpr size_t kListingEntrySize = 87;
constexpr uint8_t kFirstDoorFormat = 16;
constexpr size_t kMaxListingEntries = 1025;

struct ListingHeader {
  uint8_t DoorFormat = kFirstDoorFormat;
  uint16_t MaxMessageLines = 99;
  bool operator==(const ListingHeader&) const = default;
};

struct ConferenceListing {
  std::optional<ListingHeader> header;
  // Entries become ConferenceRecords with the defaults of a new conference (No Mail,
  // count 0, pointer update on).
  std::vector<bbs::ConferenceRecord> entries;
};

enum class ListingStatus {
  Ok,
  // The header is cut short, or bytes follow it that hold no whole 87-byte entry: nothing
  // in the file can be trusted. (A remainder after one or more whole entries is ignored.)
  Damaged,
};

// Reads a listing; at most `limit` entries are kept (the rest are read past). On Damaged
// `listing` is left empty.
ListingStatus DecodeConferenceListing(std::span<const uint8_t> bytes, ConferenceListing& listing,
                                      size_t limit = kMaxListingEntries);

// The listing's bytes: the header when present, then every entry's name and description.
// A header's DoorFormat below 16 would be read back as an entry, so it is written as 16.
std::vector<uint8_t> EncodeConferenceListing(const ConferenceListing& listing);

}  // namespace zr::door
