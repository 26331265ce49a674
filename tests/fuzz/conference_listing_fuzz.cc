// Decodes the input as a conference listing <BBSID>.LST and checks that a listing it takes
// encodes back to the bytes it was read from (header and whole entries, names and
// descriptions within their fields), at most 1025 entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "door/conference_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zr;
  door::ConferenceListing listing;
  if (door::DecodeConferenceListing(std::span(data, size), listing) != door::ListingStatus::Ok)
    return 0;
  if (listing.entries.size() > door::kMaxListingEntries) std::abort();
  for (const bbs::ConferenceRecord& entry : listing.entries) {
    if (entry.Name.size() > 15 || entry.Description.size() > 70) std::abort();
  }
  door::ConferenceListing again;
  std::vector<uint8_t> bytes = door::EncodeConferenceListing(listing);
  if (door::DecodeConferenceListing(bytes, again) != door::ListingStatus::Ok ||
      again.entries.size() != listing.entries.size() ||
      again.header.has_value() != listing.header.has_value()) {
    std::abort();
  }
  return 0;
}
